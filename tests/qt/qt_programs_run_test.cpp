// QtPrograms::run: the program runs to its end, the wait lets events through,
// and only a clean exit counts.

#include "qt/qt_programs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/files.h"
#include "support/temp_dir.h"

namespace ks::qt {
namespace {

TEST(QtProgramsRun, ReturnsOnlyWhenTheProgramHasEnded) {
    test::TempDir dir;
    QtPrograms programs;
    // A shell would split this name and run the rest.
    const std::string name = "a b;touch pwned $(id).qwk";
    ASSERT_TRUE(programs.run({"touch", dir.file(name)}, "", {}));
    // No polling: the file is there the moment run returns.
    EXPECT_TRUE(core::fileExists(dir.file(name)));
    EXPECT_FALSE(dir.exists("pwned"));
    EXPECT_FALSE(dir.exists("a"));
}

TEST(QtProgramsRun, TimersAndTheWaitingHookGoOnWhileItRuns) {
    QtPrograms programs;
    int slices = 0, ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(programs.run({"sleep", "0.4"}, "", [&slices] { ++slices; }));
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_GT(slices, 2);
    EXPECT_GT(ticks, 2);
}

TEST(QtProgramsRun, RunsInItsWorkingDirectory) {
    test::TempDir dir;
    QtPrograms programs;
    ASSERT_TRUE(programs.run({"touch", "here.txt"}, dir.path(), {}));
    EXPECT_TRUE(dir.exists("here.txt"));
}

TEST(QtProgramsRun, AFailedExitOrAMissingProgramIsFalse) {
    test::TempDir dir;
    QtPrograms programs;
    EXPECT_FALSE(programs.run({"false"}, "", {}));
    EXPECT_FALSE(programs.run({"ls", dir.file("no-such-file")}, "", {}));
    EXPECT_FALSE(programs.run({dir.file("no-such-program")}, "", {}));
    EXPECT_FALSE(programs.run({}, "", {}));
    EXPECT_TRUE(programs.run({"true"}, "", {}));
}

// The reason a failed program gives is kept for the message box; the next
// run starts afresh.
TEST(QtProgramsRun, KeepsTheErrorOutputOfTheLastRun) {
    test::TempDir dir;
    QtPrograms programs;
    EXPECT_FALSE(programs.run({"ls", dir.file("no-such-file")}, "", {}));
    EXPECT_NE(programs.lastErrorOutput().find("no-such-file"), std::string::npos)
        << programs.lastErrorOutput();
    EXPECT_TRUE(programs.run({"true"}, "", {}));
    EXPECT_EQ(programs.lastErrorOutput(), "");
    EXPECT_FALSE(programs.run({dir.file("no-such-program")}, "", {}));
    EXPECT_FALSE(programs.lastErrorOutput().empty());
}

// A program that says what it does and how far it is, then works on.
std::vector<std::string> slowTool(const char* seconds) {
    return {
        "/bin/sh", "-c",
        std::string("echo 'task Packing NODE.QWK'; echo 'progress 1000000 4000000'; exec sleep ") +
            seconds};
}

QProgressDialog* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The window that waits shows within 200 ms what the program does and how far
// it is; Cancel stops the program at once.
TEST(QtProgramsRun, AProgressWindowComesWithin200MsAndCancelStopsTheProgram) {
    QtPrograms programs;
    QElapsedTimer clock;
    qint64 seenAt = -1;
    QString label;
    clock.start();
    bool ran = programs.run(slowTool("30"), "", [&] {
        QProgressDialog* d = shownProgress();
        if (!d || seenAt >= 0) return;
        seenAt = clock.elapsed();
        label = d->labelText();
        d->findChild<QPushButton*>()->click();
    });
    EXPECT_FALSE(ran);
    EXPECT_GE(seenAt, 0);
    EXPECT_LE(seenAt, 200);
    EXPECT_LT(clock.elapsed(), 3000) << "the program was stopped";
    EXPECT_EQ(label.toStdString(), "Packing NODE.QWK\n1.0 of 4.0 MB");
    EXPECT_EQ(programs.lastErrorOutput(), "Cancelled.");
    EXPECT_EQ(shownProgress(), nullptr) << "the window goes with the run";
}

// A close request to the main window during the run asks first: No lets the
// program finish and the window stay; Yes stops it and closes the window once
// the run is over.
TEST(QtProgramsRun, ACloseRequestDuringARunAsksAndYesClosesAfterIt) {
    for (bool yes : {false, true}) {
        QWidget window;
        window.show();
        QtPrograms programs;
        std::string asked;
        programs.setQuestion([&](const std::string& text) {
            asked = text;
            return yes;
        });
        bool closeSent = false;
        QElapsedTimer clock;
        clock.start();
        bool ran = programs.run(slowTool(yes ? "30" : "0.6"), "", [&] {
            if (closeSent || !shownProgress()) return;
            closeSent = true;
            window.close();
            EXPECT_TRUE(window.isVisible()) << "not while the program runs";
        });
        EXPECT_EQ(asked, "Cancel packing NODE.QWK and exit?");
        EXPECT_EQ(ran, !yes);
        EXPECT_LT(clock.elapsed(), 3000);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(window.isVisible(), !yes) << (yes ? "Yes" : "No");
    }
}

// A program that says nothing of itself (an editor) is waited for: its window
// says so with Cancel grayed, and a close request is no question; the window
// closes after the program.
TEST(QtProgramsRun, AProgramThatTellsNothingIsWaitedForAndTheCloseComesAfter) {
    QWidget window;
    window.show();
    QtPrograms programs;
    bool asked = false;
    programs.setQuestion([&](const std::string&) { return asked = true; });
    QString title;
    bool cancelEnabled = true;
    ASSERT_TRUE(programs.run({"sleep", "0.5"}, "", [&] {
        QProgressDialog* d = shownProgress();
        if (!d || !title.isEmpty()) return;
        title = d->windowTitle();
        cancelEnabled = d->findChild<QPushButton*>()->isEnabled();
        d->findChild<QPushButton*>()->click();
        window.close();
    }));
    EXPECT_EQ(title.toStdString(), "Waiting for sleep");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(window.isVisible());
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace ks::qt
