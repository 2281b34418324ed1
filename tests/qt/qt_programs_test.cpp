#include "qt/qt_programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/files.h"
#include "support/temp_dir.h"

namespace ks::qt {
namespace {

// The started program runs beside the test; give it a while to do its work.
bool appears(const std::string& path) {
    for (int i = 0; i < 250 && !core::fileExists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return core::fileExists(path);
}

TEST(QtPrograms, ArgumentsReachTheProgramWholeInItsDirectory) {
    test::TempDir dir;
    QtPrograms programs;
    // A shell would split this name and run the rest.
    const std::string name = "a b;touch pwned $(id).qwk";
    ASSERT_TRUE(programs.start({"touch", name}, dir.path()));
    EXPECT_TRUE(appears(dir.file(name)));
    EXPECT_FALSE(dir.exists("pwned"));
    EXPECT_FALSE(dir.exists("a"));
}

TEST(QtPrograms, MissingProgramDoesNotStart) {
    test::TempDir dir;
    QtPrograms programs;
    EXPECT_FALSE(programs.start({dir.file("no-such-program")}, dir.path()));
    EXPECT_FALSE(programs.start({}, dir.path()));
    EXPECT_FALSE(programs.start({""}, dir.path()));
}

} // namespace
} // namespace ks::qt
