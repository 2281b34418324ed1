/*
 * Opens guide pages in one help window, made on first use and reused afterwards, and finds the
 * directory the guide is in.
 */
#include "qt/qt_help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "model/help.h"
#include "model/message_box.h"
#include "qt/help_window.h"
#include "qt/qt_text.h"

namespace ks::qt {

QtHelpViewer::QtHelpViewer(platform::Ui& ui, std::string guideDirectory)
    : ui_(ui), guideDirectory_(std::move(guideDirectory)) {}

QtHelpViewer::~QtHelpViewer() = default;

bool QtHelpViewer::showIndex(const std::string& helpFile) {
    return showPage(helpFile, {});
}

bool QtHelpViewer::showPage(const std::string& helpFile, const std::string& page) {
    const QString index = QDir(toQPath(guideDirectory_)).filePath(toQPath(helpFile));
    // Checked even when another page is asked for, since this file is the fallback. On failure the
    // user is told and an open window is left as it is.
    if (!QFileInfo(index).isFile()) {
        model::tell(ui_,
                    "\r\nThe help file " + fromQPath(QDir::toNativeSeparators(index)) +
                        " cannot be opened.",
                    platform::Icon::Information);
        return false;
    }
    if (!window_) window_ = std::make_unique<HelpWindow>(toQPath(guideDirectory_));
    // A page the guide lacks opens the contents rather than nothing.
    if (page.empty() || !window_->openPage(toQPath(page))) window_->openPage(toQPath(helpFile));
    window_->present();
    return true;
}

// Looks beside the program first, then in the share directory: /usr/bin leads to
// /usr/share/kestrelon/help. The test is for the help file, as a directory alone proves nothing.
std::string installedGuideDirectory() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString built = programDir + "/help";
    const QString installed = QDir::cleanPath(programDir + "/../share/kestrelon/help");
    for (const QString& dir : {built, installed})
        if (QFileInfo(QDir(dir).filePath(model::kHelpFile)).isFile()) return fromQPath(dir);
    // Returned even though the help file was not found there, so callers still get a path to name.
    return fromQPath(installed);
}

} // namespace ks::qt
