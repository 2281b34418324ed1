/*
 * Turns an argument vector into a program and its arguments and hands them to QProcess without a
 * shell, so wildcards and quotes reach the program unchanged. start() lets the program go and
 * reports only whether it began, while run() polls until it ends and collects its error output on
 * the way. Both refuse an empty vector or an empty program name through command().
 */
#include "qt/qt_programs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <iostream>
#include <optional>

#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kWaitSliceMs = 50;

struct Command {
    QString program;
    QStringList args;
};

std::optional<Command> command(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return std::nullopt;
    Command c;
    c.program = toQPath(argv.front());
    // The child changes to workingDir first; "./ks-unpack" must still be ours.
    if (c.program.contains(QLatin1Char('/'))) c.program = QFileInfo(c.program).absoluteFilePath();
    for (std::size_t i = 1; i < argv.size(); ++i)
        c.args << toQPath(argv[i]);
    return c;
}

} // namespace

bool QtPrograms::start(const std::vector<std::string>& argv, const std::string& workingDir) {
    auto c = command(argv);
    if (!c) return false;
    return QProcess::startDetached(c->program, c->args, toQPath(workingDir));
}

bool QtPrograms::run(const std::vector<std::string>& argv, const std::string& workingDir,
                     const std::function<void()>& whileWaiting) {
    // Cleared before anything can fail, so a refused command does not show the reason of an
    // earlier one.
    lastErrorOutput_.clear();
    auto c = command(argv);
    if (!c) return false;
    QProcess process;
    process.setProgram(c->program);
    process.setArguments(c->args);
    if (!workingDir.empty()) process.setWorkingDirectory(toQPath(workingDir));
    // The error output is the program's reason when it fails: the user sees it.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.start();
    if (!process.waitForStarted()) {
        lastErrorOutput_ = fromQString(process.errorString());
        return false;
    }
    QByteArray errors;
    // The state is asked first because waitForFinished() also returns false for a process that has
    // already ended, which would keep the loop going.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs)) {
        errors += process.readAllStandardError();
        if (whileWaiting) whileWaiting();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Picks up what arrived during the last slice, after the loop body had run for the last time.
    errors += process.readAllStandardError();
    std::cerr << errors.toStdString();
    lastErrorOutput_ = fromQString(QString::fromLocal8Bit(errors));
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace ks::qt
