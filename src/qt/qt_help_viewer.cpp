#include "qt/qt_help_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "core/files.h"
#include "model/application.h"
#include "model/message_box.h"

namespace ks::qt {

bool QtHelpViewer::showIndex(const std::string& helpFile) {
    auto path = core::findExisting(QDir::currentPath().toStdString(), helpFile);
    if (path && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*path))))
        return true;
    model::tell(ui_, "\r\nThe help file " + helpFile + " cannot be opened.",
                platform::Icon::Information);
    return false;
}

} // namespace ks::qt
