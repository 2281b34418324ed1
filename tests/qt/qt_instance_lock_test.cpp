/*
 * Checks that only one QtInstanceLock at a time can hold a directory, with KS.LCK present while it
 * is held. Both release and destruction must give the directory up for the next acquire. The death
 * test covers the remaining way out: a process that ends while holding the lock leaves KS.LCK
 * behind, and a later acquire must still succeed.
 */
#include "qt/qt_instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "core/files.h"
#include "support/temp_dir.h"

namespace ks::qt {
namespace {

TEST(QtInstanceLock, SecondCopyInTheSameDirectoryIsRefused) {
    test::TempDir dir;
    QtInstanceLock first, second;
    ASSERT_TRUE(first.acquire(dir.path()));
    EXPECT_TRUE(dir.exists("KS.LCK"));
    EXPECT_FALSE(second.acquire(dir.path()));
    first.release();
    EXPECT_FALSE(dir.exists("KS.LCK"));
    EXPECT_TRUE(second.acquire(dir.path()));
    EXPECT_TRUE(second.held());
}

TEST(QtInstanceLock, OtherDirectoriesDoNotMeet) {
    test::TempDir a, b;
    QtInstanceLock first, second;
    EXPECT_TRUE(first.acquire(a.path()));
    EXPECT_TRUE(second.acquire(b.path()));
}

TEST(QtInstanceLock, DestructionReleases) {
    test::TempDir dir;
    {
        QtInstanceLock first;
        ASSERT_TRUE(first.acquire(dir.path()));
    }
    QtInstanceLock second;
    EXPECT_TRUE(second.acquire(dir.path()));
}

TEST(QtInstanceLockDeathTest, LockOfACopyThatDiedIsTakenOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying copy runs this test again in a new process; it must use our directory.
    constexpr const char* kDirVariable = "KS_TEST_LOCK_DIR";
    const char* inherited = std::getenv(kDirVariable);
    std::optional<test::TempDir> own;
    // The threadsafe child finds the variable already set, so `own` stays empty there and both
    // processes lock the same path.
    if (!inherited) own.emplace();
    const std::string dir = inherited ? inherited : own->path();
    setenv(kDirVariable, dir.c_str(), 1);
    // A copy that takes the lock and dies without releasing it.
    EXPECT_EXIT(
        {
            QtInstanceLock lock;
            _exit(lock.acquire(dir) ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
    unsetenv(kDirVariable);
    // _exit runs no destructors, so the file outlives the child. Without this check the takeover
    // below could pass on an empty directory.
    ASSERT_TRUE(core::fileExists(dir + "/KS.LCK"));
    QtInstanceLock lock;
    EXPECT_TRUE(lock.acquire(dir));
}

} // namespace
} // namespace ks::qt
