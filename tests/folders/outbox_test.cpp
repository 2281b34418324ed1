// Deleting an outbox message: the file rewritten without it, damaged records
// dropped, and the outbox file always either the old or the new one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "folders/folder_files.h"
#include "folders/folder_fixture.h"
#include "folders/outbox.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;
using test::folderFile;
using test::record;

const std::string kA = record("A"), kB = record("B", 20), kC = record("C");

TEST(DeleteOutboxMessage, DropsExactlyTheKthMessage) {
    struct Case {
        int k;
        DeleteResult result;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {1, DeleteResult::Deleted, {kB, kC}},
        {2, DeleteResult::Deleted, {kA, kC}},
        {3, DeleteResult::Deleted, {kA, kB}},
        {4, DeleteResult::NoSuchMessage, {kA, kB, kC}},
        {0, DeleteResult::NoSuchMessage, {kA, kB, kC}},
    };
    for (const auto& c : cases) {
        TempDir start;
        start.write("OUTBOX/NODE.MSG", folderFile("NODE", {kA, kB, kC}));
        EXPECT_EQ(deleteOutboxMessage(start.file("OUTBOX/NODE.MSG"), c.k), c.result) << c.k;
        EXPECT_EQ(start.read("OUTBOX/NODE.MSG"), folderFile("NODE", c.left)) << c.k;
        EXPECT_FALSE(start.exists("OUTBOX/TEMP.XDB"));
    }
}

TEST(DeleteOutboxMessage, TheOnlyMessageLeavesTheNameRecord) {
    TempDir start;
    start.write("OUTBOX/NODE.MSG", folderFile("NODE", {kA}));
    EXPECT_EQ(deleteOutboxMessage(start.file("OUTBOX/NODE.MSG"), 1), DeleteResult::Deleted);
    EXPECT_EQ(start.read("OUTBOX/NODE.MSG"), nameRecord("NODE"));
}

TEST(DeleteOutboxMessage, DamagedRecordsAreDroppedAndNotCounted) {
    // The position comes from the quick index, which lists A, the record of
    // 200 blocks that fit, B and C: the third message is B, whatever damaged
    // records lie before it.
    TempDir start;
    const std::string long200 = test::damagedRecord("200", 200);
    start.write("OUTBOX/NODE.MSG",
                folderFile("NODE", {kA, test::damagedRecord("0", 1), test::damagedRecord("999", 2),
                                    long200, kB, kC}) +
                    std::string(50, 'z'));
    EXPECT_EQ(deleteOutboxMessage(start.file("OUTBOX/NODE.MSG"), 3), DeleteResult::Deleted);
    EXPECT_EQ(start.read("OUTBOX/NODE.MSG"), folderFile("NODE", {kA, long200, kC}));
}

TEST(DeleteOutboxMessage, MissingOrShortFilesAreLeftAlone) {
    TempDir start;
    EXPECT_EQ(deleteOutboxMessage(start.file("OUTBOX/NODE.MSG"), 1), DeleteResult::NoFile);
    EXPECT_FALSE(start.exists("OUTBOX/NODE.MSG"));
    start.write("OUTBOX/HUB.MSG", "HUB");
    EXPECT_EQ(deleteOutboxMessage(start.file("OUTBOX/HUB.MSG"), 1), DeleteResult::NoFile);
    EXPECT_EQ(start.read("OUTBOX/HUB.MSG"), "HUB");
}

// The two halves of the operation: until the rename the outbox file is the
// old one (a crash here loses nothing), after it the new one.
TEST(DeleteOutboxMessage, OutboxIsOldUntilTheRenameAndNewAfterIt) {
    TempDir start;
    const std::string old = folderFile("NODE", {kA, kB});
    start.write("OUTBOX/NODE.MSG", old);
    const std::string outbox = start.file("OUTBOX/NODE.MSG");
    core::SaveFile out(outbox);

    ASSERT_EQ(writeOutboxWithout(outbox, 1, out), DeleteResult::Deleted);
    EXPECT_EQ(start.read("OUTBOX/NODE.MSG"), old);
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(*core::readFile(out.tempPath()), folderFile("NODE", {kB}));

    ASSERT_TRUE(out.commit());
    EXPECT_EQ(start.read("OUTBOX/NODE.MSG"), folderFile("NODE", {kB}));
    EXPECT_EQ(core::findFiles(start.file("OUTBOX"), "*.*").size(), 1u);
}

} // namespace
} // namespace ks::folders
