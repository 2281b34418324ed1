// Kestrelon: start-up of the Qt program. The command line (qt/command_line.h)
// is read before the window system is opened, so --help and --version need
// no display. --screenshot saves a picture of the window once it is up and
// then ends the program the normal way, as --quit-after does after MS
// milliseconds.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/application.h"
#include "platform/clock.h"
#include "platform/programs.h"
#include "qt/command_line.h"
#ifdef KS_JOURNEY_UI
#include "qt/journey_ui.h"
#endif
#include "qt/main_window.h"
#include "qt/qt_edit_box.h"
#include "qt/qt_help_viewer.h"
#include "qt/qt_instance_lock.h"
#include "qt/qt_print_spooler.h"
#include "qt/qt_programs.h"
#include "qt/qt_secrets.h"
#include "qt/qt_sound.h"
#include "qt/qt_ui.h"
#include "shell/app.h"
#include "shell/handed_packet.h"
#include "shell/main_window_layout.h"
#include "transfer/mail_run_cli.h"

namespace {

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
    if (window.isVisible()) window.endWithoutQuestions();
}

void scheduleScreenshot(ks::qt::MainWindow& window, const QString& file) {
    QTimer::singleShot(1500, &window, [&window, file] {
        if (!window.grab().save(file))
            std::fprintf(stderr, "kestrelon: cannot write %s\n", qPrintable(file));
        endRun(window);
    });
}

// The icon of the build's own resources, for a program not installed.
QIcon builtInIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/kestrelon-%1.png").arg(size));
    return icon;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The start directory made current, made first when the desktop entry
// started the program; empty when that failed (and said why).
std::string enterStartDirectory(const ks::qt::CommandLine& line) {
    const std::string dir = ks::qt::chooseStartDirectory(
        line, environment("XDG_DATA_HOME"), environment("HOME"), QDir::currentPath().toStdString());
    if (dir.empty()) {
        std::fprintf(
            stderr, "kestrelon: neither XDG_DATA_HOME nor HOME is set; start it with --home DIR\n");
        return {};
    }
    const QString path = QString::fromStdString(dir);
    if (line.desktop && !QDir().mkpath(path)) {
        std::fprintf(stderr, "kestrelon: cannot make %s\n", qPrintable(path));
        return {};
    }
    if (!QDir::setCurrent(path)) {
        std::fprintf(stderr, "kestrelon: cannot change to %s\n", qPrintable(path));
        return {};
    }
    return QDir::currentPath().toStdString();
}

// --mail-run: no window; the keyring still answers over D-Bus, which wants
// an application object.
int mailRunWithoutWindow(int argc, char** argv, const ks::qt::CommandLine& line) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(ks::model::kApplicationName);
    const std::string startDirectory = enterStartDirectory(line);
    if (startDirectory.empty()) return ks::transfer::kRunFailed;
    ks::qt::QtSecrets secrets;
    ks::transfer::ProcessTerminal terminal;
    ks::platform::SystemClock clock;
    return ks::transfer::runFromCommandLine(line.mailRun, startDirectory, &secrets, terminal,
                                            clock);
}

} // namespace

int main(int argc, char** argv) {
    ks::qt::CommandLine line =
        ks::qt::parseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
    case ks::qt::CommandLine::Action::Help:
        std::fputs(ks::qt::usageText().c_str(), stdout);
        return 0;
    case ks::qt::CommandLine::Action::Version:
        std::fputs(ks::qt::versionText().c_str(), stdout);
        return 0;
    case ks::qt::CommandLine::Action::Usage:
        std::fprintf(stderr, "kestrelon: %s\n%s", line.error.c_str(), ks::qt::usageText().c_str());
        return 2;
    case ks::qt::CommandLine::Action::MailRun:
        return mailRunWithoutWindow(argc, argv, line);
    case ks::qt::CommandLine::Action::Run:
        break;
    }
    // Paths given relative to where the program was started.
    if (!line.packet.empty())
        line.packet =
            QFileInfo(QString::fromStdString(line.packet)).absoluteFilePath().toStdString();
    const QString screenshot =
        line.screenshot.empty()
            ? QString()
            : QFileInfo(QString::fromStdString(line.screenshot)).absoluteFilePath();

    QApplication application(argc, argv);
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(ks::model::kApplicationName);
    QApplication::setDesktopFileName("kestrelon");
    QApplication::setWindowIcon(QIcon::fromTheme("kestrelon", builtInIcon()));

    const std::string startDirectory = enterStartDirectory(line);
    if (startDirectory.empty()) return 1;

    ks::qt::MainWindow window;
    ks::qt::QtUi qtUi(&window);
#ifdef KS_JOURNEY_UI
    // The test program only: journeys under Xvfb log the message boxes
    // instead of waiting on them.
    std::unique_ptr<ks::qt::JourneyUi> journeyUi = ks::qt::journeyUiFromEnvironment(qtUi);
    ks::platform::Ui& ui = journeyUi ? static_cast<ks::platform::Ui&>(*journeyUi) : qtUi;
#else
    ks::platform::Ui& ui = qtUi;
#endif
    ks::qt::QtEditBox editBox(*window.editWidget());
    ks::qt::QtPrograms programs;
    // The exit question during a long step, as every other question is asked.
    programs.setQuestion([&ui](const std::string& text) {
        return ui.message(text, ks::model::kApplicationTitle, ks::platform::Icon::Question,
                          ks::platform::Buttons::YesNo) == ks::platform::Answer::Yes;
    });
    ks::platform::SystemClock clock;
    ks::qt::QtInstanceLock lock;
    ks::qt::QtHelpViewer helpViewer(ui, ks::qt::installedGuideDirectory());
    ks::shell::Services services{
        ui,         window,
        editBox,    programs,
        clock,      lock,
        helpViewer, ks::platform::defaultAliases(QApplication::applicationDirPath().toStdString())};
    ks::qt::QtPrintSpooler printSpooler;
    ks::qt::QtSound sound;
    services.printSpooler = &printSpooler;
    services.sound = &sound;
    services.soundsDirectory = ks::qt::installedSoundsDirectory();
    services.desktop = ks::platform::systemDesktop();
    ks::qt::QtSecrets secrets;
    services.secrets = &secrets;
    ks::shell::App app(services, startDirectory);
    window.attach(app);
    app.construct();

    // Set before start-up: its questions and dialogs run modal loops of their own.
    if (!screenshot.isEmpty()) scheduleScreenshot(window, screenshot);
    if (line.quitAfterMs > 0)
        QTimer::singleShot(line.quitAfterMs, &window, [&window] { endRun(window); });
    if (!app.startup(lock.acquire(startDirectory))) return 0;
    window.show();
    if (!line.packet.empty()) ks::shell::openHandedPacket(app, line.packet);
    int result = QApplication::exec();
    lock.release();
    return result;
}
