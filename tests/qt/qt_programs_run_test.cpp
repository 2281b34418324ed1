// QtPrograms::run: the program runs to its end, the wait lets events through,
// and only a clean exit counts.

#include "qt/qt_programs.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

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

} // namespace
} // namespace ks::qt
