// Marks written in place: the read status at offset 0 and the delete or keep
// mark at offset 96 of a header, one byte, the rest of the file untouched.

#include <gtest/gtest.h>

#include <string>

#include "folders/folder_fixture.h"
#include "folders/marks.h"
#include "model/config.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;
namespace cfg = model::cfg;

// Name record, a first message (2 blocks) and the message under test at 384.
constexpr std::uint64_t kOffset = 384;

// The status is the first byte of a header, so it ends up at kOffset, 384. The whole file is 640
// bytes: the name record and two messages of 256 bytes.
std::string folderWithStatus(char status) {
    builder::SampleMessage m = test::message("Under test");
    m.status = status;
    return test::folderFile("DB", {test::record("First"), builder::messageRecord(m)});
}

// Three statuses have a read counterpart: a space becomes '-', '+' becomes '*' and '~' becomes a
// backquote. Those already read, and bytes that are no known status such as 'x' or zero, stay as
// they are and give Unchanged.
TEST(MarkRead, UnreadBecomesReadInTheFile) {
    struct Case {
        char status, stored;
        MarkResult result;
    };
    const Case cases[] = {
        {' ', '-', MarkResult::Written},   {'+', '*', MarkResult::Written},
        {'~', '`', MarkResult::Written},   {'-', '-', MarkResult::Unchanged},
        {'*', '*', MarkResult::Unchanged}, {'`', '`', MarkResult::Unchanged},
        {'x', 'x', MarkResult::Unchanged}, {'\0', '\0', MarkResult::Unchanged},
    };
    for (FolderKind kind : {FolderKind::Database, FolderKind::Inbox}) {
        for (const auto& c : cases) {
            TempDir dir;
            const std::string before = folderWithStatus(c.status);
            dir.write("F", before);
            EXPECT_EQ(markRead(dir.file("F"), kind, kOffset, c.status), c.result) << c.status;
            std::string want = before;
            // The expected file is the old one with this single byte replaced, so the comparison
            // also catches a write anywhere else. In the Unchanged cases, stored equals the status
            // and the file must be identical.
            want[kOffset] = c.stored;
            EXPECT_EQ(dir.read("F"), want) << c.status;
        }
    }
}

// These are the same three statuses that are written in a database or inbox, so it is the folder
// kind alone that prevents the write.
TEST(MarkRead, NeverInTheOutbox) {
    for (char status : {' ', '+', '~'}) {
        TempDir dir;
        const std::string before = folderWithStatus(status);
        dir.write("NODE.MSG", before);
        EXPECT_EQ(markRead(dir.file("NODE.MSG"), FolderKind::Outbox, kOffset, status),
                  MarkResult::Unchanged);
        EXPECT_EQ(dir.read("NODE.MSG"), before);
    }
}

TEST(MarkRead, StaleOffsetsAndMissingFilesWriteNothing) {
    TempDir dir;
    const std::string before = folderWithStatus(' ');
    dir.write("F", before);
    // 0 and 100 lie in the name record. The size less 127 is 513, which leaves 127 bytes, one
    // short of a header. The last offset is far past the end.
    for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{100},
                                 std::uint64_t{before.size() - 127}, std::uint64_t{1} << 40})
        EXPECT_EQ(markRead(dir.file("F"), FolderKind::Inbox, offset, ' '), MarkResult::OutOfRange)
            << offset;
    EXPECT_EQ(dir.read("F"), before);
    EXPECT_EQ(markRead(dir.file("NONE"), FolderKind::Inbox, kOffset, ' '), MarkResult::NoFile);
    // Opening a file to set a mark must not create it.
    EXPECT_FALSE(dir.exists("NONE"));
}

// A mark lives in two places, the header in the file and the password field in memory, and the
// tests follow both. Each test starts from an unmarked message.
class ToggleMark : public ::testing::Test {
  protected:
    void SetUp() override {
        before = folderWithStatus(' ');
        dir.write("F.DB", before);
        record.password.set(" B  NODE    ");
    }
    MarkResult toggle(char mark) {
        return toggleMark(dir.file("F.DB"), FolderKind::Database, kOffset, mark, record.password);
    }
    // Reads the file afresh on every call. The byte is at 384 + 96 = 480.
    char fileMark() { return dir.read("F.DB")[kOffset + 96]; }

    TempDir dir;
    std::string before;
    formats::HeaderFields record;
};

// In memory the whole 12-character field is replaced, first by 'D' and 11 spaces, then by 12
// spaces, so its earlier text does not come back. In the file only the one byte changes, and the
// second toggle restores it.
TEST_F(ToggleMark, DeleteTwiceLeavesNoMark) {
    ASSERT_EQ(toggle(kDeleteMark), MarkResult::Written);
    EXPECT_EQ(fileMark(), 'D');
    EXPECT_EQ(record.password.text(), "D" + std::string(11, ' '));
    ASSERT_EQ(toggle(kDeleteMark), MarkResult::Written);
    EXPECT_EQ(fileMark(), ' ');
    EXPECT_EQ(record.password.text(), std::string(12, ' '));
    EXPECT_EQ(dir.read("F.DB"), before); // only that byte ever changed
}

// Both marks share one byte, so setting one replaces the other. Toggling delete on a kept message
// gives 'D' straight away, with no blank state between.
TEST_F(ToggleMark, MarksAreExclusive) {
    ASSERT_EQ(toggleDeleteMark(dir.file("F.DB"), FolderKind::Database, kOffset, record.password),
              MarkResult::Written);
    ASSERT_EQ(toggleKeepMark(dir.file("F.DB"), FolderKind::Database, kOffset, record.password),
              MarkResult::Written);
    EXPECT_EQ(fileMark(), 'K');
    EXPECT_EQ(record.password.text(), "K" + std::string(11, ' '));
    ASSERT_EQ(toggle(kDeleteMark), MarkResult::Written);
    EXPECT_EQ(fileMark(), 'D');
    std::string want = before;
    want[kOffset + 96] = 'D';
    EXPECT_EQ(dir.read("F.DB"), want);
}

// When nothing is written to the file, the field in memory must not change either, or the two
// would disagree about the mark.
TEST_F(ToggleMark, NothingInTheOutboxOrAVanishedFile) {
    EXPECT_EQ(
        toggleMark(dir.file("F.DB"), FolderKind::Outbox, kOffset, kDeleteMark, record.password),
        MarkResult::Unchanged);
    EXPECT_EQ(
        toggleMark(dir.file("GONE.DB"), FolderKind::Database, kOffset, kKeepMark, record.password),
        MarkResult::NoFile);
    EXPECT_EQ(toggleMark(dir.file("F.DB"), FolderKind::Inbox, 1u << 20, kKeepMark, record.password),
              MarkResult::OutOfRange);
    EXPECT_EQ(dir.read("F.DB"), before);
    EXPECT_EQ(record.password.text(), " B  NODE    ");
    // Toggling the mark already present clears it to a space. Any other byte, even the unknown
    // 'x', is replaced by the new mark.
    EXPECT_EQ(toggledMark('K', 'K'), ' ');
    EXPECT_EQ(toggledMark('x', 'D'), 'D');
}

} // namespace
} // namespace ks::folders

namespace ks::folders {
namespace {

// A stale index gave offsets inside a body: "one two three" became
// "one-two-three". Marks go only where the scan would find a header.
TEST(MarkRead, NeverWritesIntoMessageText) {
    // The header is at 128 and the text begins at 256. The 200 further characters push the body
    // into a second block.
    builder::SampleMessage m = test::message("Text");
    m.bodyLines = {"one two three", std::string(200, 'x')};
    TempDir dir;
    const std::string before = test::folderFile("DB", {builder::messageRecord(m)});
    dir.write("F", before);
    const std::uint64_t body = 256; // the first body block
    ASSERT_EQ(before.substr(body, 13), "one two three");
    // 259 and 263 are the spaces in "one two three". A space is also an unread status, so checking
    // the byte alone would let them through. 256 is a multiple of 128 but a body block, and 200
    // lies inside the header. Only stepping from record to record tells these from a real header.
    for (std::uint64_t offset : {body + 3, body + 7, body, std::uint64_t{200}}) {
        EXPECT_EQ(markRead(dir.file("F"), FolderKind::Database, offset, ' '),
                  MarkResult::OutOfRange)
            << offset;
        formats::HeaderFields record;
        EXPECT_EQ(toggleDeleteMark(dir.file("F"), FolderKind::Database, offset, record.password),
                  MarkResult::OutOfRange)
            << offset;
    }
    EXPECT_EQ(dir.read("F"), before);
    // The true header offset in the same file is still accepted, so the refusals above are due to
    // the offsets and not to the file.
    EXPECT_EQ(markRead(dir.file("F"), FolderKind::Database, 128, ' '), MarkResult::Written);
}

} // namespace
} // namespace ks::folders
