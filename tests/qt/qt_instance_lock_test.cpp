#include "qt/qt_instance_lock.h"

#include <gtest/gtest.h>

#include <QLockFile>

#include <cstdlib>
#include <filesystem>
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

// KS.LCK names the holder and its start directory; a lock file that names a
// running copy but is not held (copied in with another start directory's
// files, or left in the old format) does not stop this one.
TEST(QtInstanceLock, OnlyTheHolderOfThisDirectorysLockCounts) {
    test::TempDir a, b, c;
    QtInstanceLock first;
    ASSERT_TRUE(first.acquire(a.path()));
    const std::string content = a.read("KS.LCK");
    EXPECT_EQ(content, std::to_string(::getpid()) + "\n" +
                           std::filesystem::weakly_canonical(a.path()).string() + "\n");
    b.write("KS.LCK", content);
    QtInstanceLock second;
    EXPECT_TRUE(second.acquire(b.path()));
    EXPECT_EQ(b.read("KS.LCK"), std::to_string(::getpid()) + "\n" +
                                    std::filesystem::weakly_canonical(b.path()).string() + "\n");
    // The form an older copy wrote (QLockFile: its process, name and host),
    // of a copy running in another directory.
    test::TempDir d;
    QLockFile old(QString::fromStdString(d.file("KS.LCK")));
    ASSERT_TRUE(old.tryLock(0));
    c.write("KS.LCK", d.read("KS.LCK"));
    QtInstanceLock third;
    EXPECT_TRUE(third.acquire(c.path()));
    // A's own copy is still refused.
    QtInstanceLock again;
    EXPECT_FALSE(again.acquire(a.path()));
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
