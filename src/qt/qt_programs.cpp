#include "qt/qt_programs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "qt/qt_text.h"

namespace ks::qt {

bool QtPrograms::start(const std::vector<std::string>& argv, const std::string& workingDir) {
    if (argv.empty() || argv.front().empty()) return false;
    QString program = toQPath(argv.front());
    // The child changes to workingDir first; "./ks-unpack" must still be ours.
    if (program.contains(QLatin1Char('/'))) program = QFileInfo(program).absoluteFilePath();
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << toQPath(argv[i]);
    return QProcess::startDetached(program, args, toQPath(workingDir));
}

} // namespace ks::qt
