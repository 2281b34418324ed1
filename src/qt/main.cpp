// Kestrelon: start-up of the Qt program.
//   kestrelon [--home DIR] [--screenshot FILE]
// --home makes DIR the start directory; --screenshot saves a picture of the
// window once it is up and then ends the program the normal way, as
// --quit-after does after MS milliseconds.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/clock.h"
#include "platform/programs.h"
#include "qt/journey_ui.h"
#include "qt/main_window.h"
#include "qt/qt_edit_box.h"
#include "qt/qt_help_viewer.h"
#include "qt/qt_instance_lock.h"
#include "qt/qt_print_spooler.h"
#include "qt/qt_programs.h"
#include "qt/qt_sound.h"
#include "qt/qt_ui.h"
#include "shell/app.h"
#include "shell/main_window_layout.h"

namespace {

struct Options {
    QString home;
    QString screenshot;
    int quitAfterMs = 0;
    bool ok = true;
};

Options parseOptions(const QStringList& args) {
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--home" && i + 1 < args.size()) {
            o.home = args[++i];
        } else if (args[i] == "--screenshot" && i + 1 < args.size()) {
            o.screenshot = QFileInfo(args[++i]).absoluteFilePath();
        } else if (args[i] == "--quit-after" && i + 1 < args.size()) {
            o.quitAfterMs = args[++i].toInt();
        } else {
            std::fprintf(stderr, "usage: kestrelon [--home DIR] [--screenshot FILE] [--quit-after MS]\n");
            o.ok = false;
        }
    }
    return o;
}

// Ends the run the normal way: an open dialog is cancelled first (its modal
// loop returns), then the main window closes and the shutdown runs. The
// shutdown may ask again (the reply export when outbox messages wait), so
// this goes on until the program has ended.
void endRun(ks::qt::MainWindow& window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &window && w->isVisible() && w->isModal()) {
            w->close();
            QTimer::singleShot(100, qApp, [&window] { endRun(window); });
            return;
        }
    }
    // Armed before the close, whose shutdown may run a modal loop of its own.
    QTimer::singleShot(200, qApp, [&window] { endRun(window); });
    if (window.isVisible()) window.close();
}

void scheduleScreenshot(ks::qt::MainWindow& window, const QString& file) {
    QTimer::singleShot(1500, &window, [&window, file] {
        if (!window.grab().save(file)) std::fprintf(stderr, "kestrelon: cannot write %s\n", qPrintable(file));
        endRun(window);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ks::model::kApplicationName);
    QApplication::setApplicationDisplayName(ks::model::kApplicationName);

    Options options = parseOptions(QApplication::arguments());
    if (!options.ok) return 2;
    if (!options.home.isEmpty() && !QDir::setCurrent(options.home)) {
        std::fprintf(stderr, "kestrelon: cannot change to %s\n", qPrintable(options.home));
        return 1;
    }
    const std::string startDirectory = QDir::currentPath().toStdString();

    ks::qt::MainWindow window;
    ks::qt::QtUi qtUi(&window);
    // Journeys under Xvfb log the message boxes instead of waiting on them.
    std::unique_ptr<ks::qt::JourneyUi> journeyUi;
    if (const char* log = std::getenv("KS_MESSAGE_LOG"))
        journeyUi = std::make_unique<ks::qt::JourneyUi>(qtUi, log, std::getenv("KS_ANSWERS") ? std::getenv("KS_ANSWERS") : "");
    ks::platform::Ui& ui = journeyUi ? static_cast<ks::platform::Ui&>(*journeyUi) : qtUi;
    ks::qt::QtEditBox editBox(*window.editWidget());
    ks::qt::QtPrograms programs;
    ks::platform::SystemClock clock;
    ks::qt::QtInstanceLock lock;
    ks::qt::QtHelpViewer helpViewer(ui);
    ks::shell::Services services{ui,    window, editBox,    programs,
                                 clock, lock,   helpViewer, ks::platform::defaultAliases(
                                                               QApplication::applicationDirPath().toStdString())};
    ks::qt::QtPrintSpooler printSpooler;
    ks::qt::QtSound sound;
    services.printSpooler = &printSpooler;
    services.sound = &sound;
    services.soundsDirectory = ks::qt::installedSoundsDirectory();
    ks::shell::App app(services, startDirectory);
    window.attach(app);
    app.construct();

    // Set before start-up: its questions and dialogs run modal loops of their own.
    if (!options.screenshot.isEmpty()) scheduleScreenshot(window, options.screenshot);
    if (options.quitAfterMs > 0) QTimer::singleShot(options.quitAfterMs, &window, [&window] { endRun(window); });
    if (!app.startup(lock.acquire(startDirectory))) return 0;
    window.show();
    int result = QApplication::exec();
    lock.release();
    return result;
}
