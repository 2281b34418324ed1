// The save path: a file is replaced whole or not at all, and a failed save
// leaves neither a changed target nor a temporary behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/save_file.h"
#include "support/temp_dir.h"

namespace ks::core {
namespace {

using ks::test::TempDir;

// Every name in the directory: a leftover temporary shows up here.
std::vector<std::string> names(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& f : findFiles(dir.path(), "*.*"))
        out.push_back(f.name);
    return out;
}

class SaveFileTest : public ::testing::Test {
  protected:
    void TearDown() override { failNthSaveWrite(0); }
    TempDir dir;
};

TEST_F(SaveFileTest, StreamedSaveReplacesTheFileOnlyOnCommit) {
    dir.write("MAIL.DB", "old bytes");
    SaveFile out(dir.file("MAIL.DB"));
    ASSERT_TRUE(out.isOpen());
    ASSERT_TRUE(out.write("new "));
    ASSERT_TRUE(out.write("bytes"));
    EXPECT_EQ(dir.read("MAIL.DB"), "old bytes");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(dir.read("MAIL.DB"), "new bytes");
    EXPECT_EQ(names(dir), std::vector<std::string>{"MAIL.DB"});
}

TEST_F(SaveFileTest, AnUncommittedSaveLeavesNothingBehind) {
    dir.write("MAIL.DB", "old bytes");
    {
        SaveFile out(dir.file("MAIL.DB"));
        ASSERT_TRUE(out.write("half"));
    }
    EXPECT_EQ(dir.read("MAIL.DB"), "old bytes");
    EXPECT_EQ(names(dir), std::vector<std::string>{"MAIL.DB"});
}

// The n-th write fails as on a full disk: the writes after it do nothing,
// the commit fails, and the old file is there byte for byte.
TEST_F(SaveFileTest, AFailedWriteAnywhereKeepsTheOldFile) {
    for (int failing = 1; failing <= 3; ++failing) {
        dir.write("MAIL.DB", "old bytes");
        failNthSaveWrite(failing);
        SaveFile out(dir.file("MAIL.DB"));
        bool allWritten = true;
        for (const char* piece : {"one", "two", "three"})
            allWritten = out.write(piece) && allWritten;
        EXPECT_FALSE(allWritten) << failing;
        SaveResult saved = out.commit();
        EXPECT_FALSE(saved) << failing;
        EXPECT_EQ(saved.message(),
                  dir.file("MAIL.DB") + ": cannot write (No space left on device)");
        EXPECT_EQ(dir.read("MAIL.DB"), "old bytes") << failing;
        EXPECT_EQ(names(dir), std::vector<std::string>{"MAIL.DB"}) << failing;
    }
}

TEST_F(SaveFileTest, SaveFileWritesEvenAnEmptyFileThroughTheSeam) {
    dir.write("IGNORE.TAG", "old\r\n");
    failNthSaveWrite(1);
    EXPECT_FALSE(saveFile(dir.file("IGNORE.TAG"), ""));
    EXPECT_EQ(dir.read("IGNORE.TAG"), "old\r\n");
    EXPECT_TRUE(saveFile(dir.file("IGNORE.TAG"), ""));
    EXPECT_EQ(dir.read("IGNORE.TAG"), "");
}

TEST_F(SaveFileTest, AMissingDirectoryIsToldByName) {
    SaveResult saved = saveFile(dir.file("nope/KS.CFG"), "x");
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.message(),
              dir.file("nope/KS.CFG") + ": cannot write (No such file or directory)");
}

// What the replaced file was stays: a file only its owner may read stays
// so, and a link stays a link with its file holding the new bytes.
TEST_F(SaveFileTest, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    dir.write("MAILRUN.DAT", "old");
    ASSERT_EQ(::chmod(dir.file("MAILRUN.DAT").c_str(), 0600), 0);
    ASSERT_TRUE(saveFile(dir.file("MAILRUN.DAT"), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("MAILRUN.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    ::mkdir(dir.file("real").c_str(), 0755);
    dir.write("real/KS.SND", "old");
    ASSERT_EQ(::symlink("real/KS.SND", dir.file("KS.SND").c_str()), 0);
    ASSERT_TRUE(saveFile(dir.file("KS.SND"), "new sounds"));
    ASSERT_EQ(::lstat(dir.file("KS.SND").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.read("real/KS.SND"), "new sounds");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"KS.SND", "MAILRUN.DAT"}));
    EXPECT_EQ(findFiles(dir.file("real"), "*.*").size(), 1u); // no temporary left

    // A link whose file is not there yet makes that file.
    ASSERT_EQ(::symlink("real/NEW.TAG", dir.file("NEW.TAG").c_str()), 0);
    ASSERT_TRUE(saveFile(dir.file("NEW.TAG"), "tag"));
    EXPECT_EQ(dir.read("real/NEW.TAG"), "tag");

    // What lands from outside replaces the link and leaves its file alone.
    SaveFile member(dir.file("KS.SND"), 0666, Links::Replace);
    ASSERT_TRUE(member.write("member"));
    ASSERT_TRUE(member.commit());
    ASSERT_EQ(::lstat(dir.file("KS.SND").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(dir.read("KS.SND"), "member");
    EXPECT_EQ(dir.read("real/KS.SND"), "new sounds");
}

// A save to what is no regular file (a FIFO here, /dev/null in real use)
// writes into it and leaves it what it is; renaming a file over it would
// have replaced the device. With nobody reading a FIFO the save fails at once.
TEST_F(SaveFileTest, ASpecialFileIsWrittenIntoNotReplaced) {
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("PIPE", dir.file("LINK").c_str()), 0);
    EXPECT_EQ(saveFile(dir.file("LINK"), "unread").error, ENXIO);

    const int reader = ::open(dir.file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(saveFile(dir.file("LINK"), "through the pipe"));
    char got[64] = {};
    EXPECT_EQ(std::string(got, static_cast<std::size_t>(::read(reader, got, sizeof got))),
              "through the pipe");
    ::close(reader);
    struct stat info {};
    ASSERT_EQ(::lstat(dir.file("PIPE").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"LINK", "PIPE"})); // no temporary
}

} // namespace
} // namespace ks::core

namespace ks::core {
namespace {

// A save killed half-way leaves its temporary; no listing shows it, and the
// next start removes it and nothing else.
TEST(StaleTemporaries, HiddenFromListingsAndRemovedByTheirPrefixesOnly) {
    TempDir dir;
    for (const char* name : {".ks-save-0000abcd", ".ks-new-NODE.QWK", "NODE.QWK", ".hidden",
                             "ks-save-1", ".ks-savefile", ".KS-SAVE-0000abcd"})
        dir.write(name, "x");
    std::vector<std::string> listed;
    for (const auto& e : findFiles(dir.path(), "*.*"))
        listed.push_back(e.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"ks-save-1", "NODE.QWK"}));
    EXPECT_EQ(findFiles(dir.path(), "*.QWK").size(), 1u);
    EXPECT_EQ(findFiles(dir.path(), ".hid*").size(), 1u); // asked for by name

    EXPECT_EQ(removeStaleTemporaries(dir.path(), {kSaveTempPrefix, ".ks-new-"}), 2u);
    for (const char* gone : {".ks-save-0000abcd", ".ks-new-NODE.QWK"})
        EXPECT_FALSE(dir.exists(gone)) << gone;
    for (const char* kept :
         {"NODE.QWK", ".hidden", "ks-save-1", ".ks-savefile", ".KS-SAVE-0000abcd"})
        EXPECT_TRUE(dir.exists(kept)) << kept;
}

} // namespace
} // namespace ks::core
