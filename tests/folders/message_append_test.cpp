// Appending the current message: the header field by field, the block count,
// the body with 0xE3 line ends and padding, the size check, the outbox and
// database rules for bytes 96-107.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/folder_files.h"
#include "folders/folder_fixture.h"
#include "folders/message_append.h"
#include "model/config.h"
#include "platform/memory_edit_box.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;

// Appends messages to outbox and database files in temporary directories and compares the stored
// bytes with literal text. Most cases take their fields from sample(), pass a fixed clock and read
// the record back through appended(), so offsets count from the header block and not from the
// start of the file. The first tests pin the record's layout; later ones pin what surrounds it:
// the name record, earlier messages, the index file, and refusals that must leave the disk
// untouched.
const platform::DateTime kNow{1995, 3, 7, 9, 5, 42, 2};

MessageFields sample() {
    MessageFields f;
    f.status = '+';
    // Above 255 on purpose: 261 is 1 * 256 + 5, so its two binary bytes differ and a swapped byte
    // order would show.
    f.conference = 261;
    f.to = "JOE SMITH";
    f.from = "ANN WRITER";
    // 33 characters, eight more than the header's 25-byte subject field, so the stored text must
    // be cut after "twe".
    f.subject = "A subject longer than twenty-five";
    f.password = "KB  HUB     ";
    f.reference = "1234";
    f.activeFlag = "\xE1";
    f.logicalNumber = "\x07\x01";
    return f;
}

// The record appended after the name record.
std::string appended(const TempDir& dir, const std::string& file) {
    // Returns everything after the name record, so it equals one record only when the file holds a
    // single message. A file shorter than the name record makes substr throw, which fails the
    // test.
    return dir.read(file).substr(kNameRecordSize);
}

TEST(AppendMessage, OutboxHeaderFieldByField) {
    TempDir start;
    // The directory starts empty, so this call has to create OUTBOX, the file and its name record
    // before it can append.
    ASSERT_EQ(saveToOutbox(start.path(), "NODE", sample(), {"Hello", "World"}, kNow),
              AppendResult::Appended);
    const std::string file = start.read("OUTBOX/NODE.MSG");
    // One block each for the name record, the header and the body: the two lines take 6 + 6 = 12
    // bytes, and 116 spaces fill the block.
    ASSERT_EQ(file.size(), 3u * 128);
    EXPECT_EQ(file.substr(0, 128), "NODE" + std::string(124, ' '));
    const std::string h = file.substr(128, 128);
    EXPECT_EQ(h.substr(0, 1), "+");
    EXPECT_EQ(h.substr(1, 7), "261    ");
    EXPECT_EQ(h.substr(8, 8), "03-07-95");
    EXPECT_EQ(h.substr(16, 5), "09:05");
    EXPECT_EQ(h.substr(21, 25), "JOE SMITH" + std::string(16, ' '));
    EXPECT_EQ(h.substr(46, 25), "ANN WRITER" + std::string(15, ' '));
    EXPECT_EQ(h.substr(71, 25), "A subject longer than twe");
    // sample() carries a tagged password, so blanks here show that the outbox path discards it,
    // while appendToDatabase would keep it.
    EXPECT_EQ(h.substr(96, 12), std::string(12, ' ')); // never a mark or tag in the OUTBOX
    EXPECT_EQ(h.substr(108, 8), "1234    ");
    // The count includes the header block: one header plus one body block gives 2, left-aligned in
    // six bytes.
    EXPECT_EQ(h.substr(116, 6), "2     ");
    EXPECT_EQ(h.substr(122, 1), "\xE1");
    EXPECT_EQ(h.substr(123, 2), "\x05\x01"); // 261, low byte first
    EXPECT_EQ(h.substr(125, 2), "\x07\x01");
    EXPECT_EQ(h.substr(127, 1), " ");
    EXPECT_EQ(file.substr(256), "Hello\xE3World\xE3" + std::string(116, ' '));
}

TEST(AppendMessage, BlockCountAndPadding) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string count;
        std::size_t padding;
    };
    // Each line costs its length plus one for the line end, and the count is one header block plus
    // the body rounded up to 128-byte blocks. Two lines of 127 make 256 bytes, so 3 blocks and no
    // padding; one line of 128 makes 129 bytes, so again 3 blocks but 127 spaces. An exact fit
    // gets no extra blank block, and no lines at all gives a header alone.
    const Case cases[] = {
        {"one empty line", {""}, "2     ", 127},
        {"exactly 256 bytes", {std::string(127, 'a'), std::string(127, 'b')}, "3     ", 0},
        {"exactly 128 bytes", {std::string(127, 'a')}, "2     ", 0},
        {"129 bytes", {std::string(128, 'a')}, "3     ", 127},
        {"159 full blocks", std::vector<std::string>(159, std::string(127, 'c')), "160   ", 0},
        {"no line at all", {}, "1     ", 0},
    };
    for (const auto& c : cases) {
        TempDir start;
        ASSERT_EQ(saveToOutbox(start.path(), "NODE", sample(), c.lines, kNow),
                  AppendResult::Appended)
            << c.what;
        const std::string record = appended(start, "OUTBOX/NODE.MSG");
        EXPECT_EQ(record.substr(116, 6), c.count) << c.what;
        std::string body;
        for (const auto& line : c.lines)
            body += line + "\xE3";
        // The comparison runs to the end of the file, so a surplus block would fail as surely as a
        // missing one.
        EXPECT_EQ(record.substr(128), body + std::string(c.padding, ' ')) << c.what;
    }
}

TEST(AppendMessage, DateTimeStampsTodayWithTwoDigits) {
    struct Case {
        platform::DateTime now;
        std::string date, time;
    };
    // The year is reduced to its last two digits with the zero kept: 2000 gives "00" and 2024
    // gives "24". Month, day, hour and minute are zero-padded too, which holds the fields at eight
    // and five bytes.
    const Case cases[] = {
        {{1995, 12, 31, 23, 59}, "12-31-95", "23:59"},
        {{2000, 1, 2, 0, 0}, "01-02-00", "00:00"},
        {{2024, 10, 5, 7, 30}, "10-05-24", "07:30"},
    };
    for (const auto& c : cases) {
        TempDir start;
        ASSERT_EQ(saveToOutbox(start.path(), "NODE", sample(), {"x"}, c.now),
                  AppendResult::Appended);
        const std::string record = appended(start, "OUTBOX/NODE.MSG");
        EXPECT_EQ(record.substr(8, 8), c.date);
        EXPECT_EQ(record.substr(16, 5), c.time);
    }
}

TEST(AppendMessage, DatabaseTagsUntaggedMessagesAndKeepsTaggedOnes) {
    struct Case {
        std::string password, stored;
    };
    // Bytes 4 to 11 of the password decide whether it is tagged. When they are blank or absent,
    // the first four bytes are padded and the BBS name fills the other eight: " B" becomes " B  "
    // followed by "NODE    ".
    const Case cases[] = {
        // No tag: the first four bytes, then the BBS of the open packet.
        {"D           ", "D   NODE    "},
        {"", "    NODE    "},
        {" B", " B  NODE    "},
        // A tag: all twelve bytes unchanged, the mark included.
        {"KB  HUB     ", "KB  HUB     "},
    };
    for (const auto& c : cases) {
        TempDir start;
        start.write("FIDO_NET.DB", nameRecord("Fido Net"));
        MessageFields f = sample();
        f.password = c.password;
        ASSERT_EQ(appendToDatabase(start.path(), "FIDO_NET.DB", f, {"x"}, "NODE", kNow),
                  AppendResult::Appended);
        EXPECT_EQ(appended(start, "FIDO_NET.DB").substr(96, 12), c.stored) << c.password;
    }
}

TEST(AppendMessage, CopyFromDatabaseToDatabaseKeepsTagAndMark) {
    TempDir start;
    MessageFields f = sample();
    // An empty password makes the first append write the NODE tag itself, giving four blanks and
    // then "NODE    ".
    f.password = "";
    ASSERT_EQ(appendToDatabase(start.path(), "FIRST___.DB", f, {"x"}, "NODE", kNow),
              AppendResult::Appended);
    // Read it back as the current message and append it to a second
    // database while another BBS is open.
    formats::HeaderFields record;
    record.password.set(appended(start, "FIRST___.DB").substr(96, 12));
    // Replaces only the first of the twelve bytes. The leading blanks have to survive text(), or
    // substr(1) would cut into the tag.
    record.password.set("K" + record.password.text().substr(1));
    MessageFields again = currentMessageFields(record, 5);
    // The open BBS is now HUB, but the record already names NODE, so the tag must stay with the
    // BBS the message came from.
    ASSERT_EQ(appendToDatabase(start.path(), "SECOND__.DB", again, {"x"}, "HUB", kNow),
              AppendResult::Appended);
    EXPECT_EQ(appended(start, "SECOND__.DB").substr(96, 12), "K   NODE    ");
}

TEST(AppendMessage, AppendToDatabaseRecreatesAMissingFileAndDropsItsIndex) {
    TempDir start;
    // An index without its database: its entry would describe a file that the append is about to
    // build anew.
    start.write("MAIL____.NDX", "1\r\n");
    ASSERT_EQ(appendToDatabase(start.path(), "MAIL____.DB", sample(), {"x"}, "NODE", kNow),
              AppendResult::Appended);
    const std::string file = start.read("MAIL____.DB");
    // With no earlier name record to keep, the file name itself becomes the stored name.
    EXPECT_EQ(file.substr(0, 128), nameRecord("MAIL____.DB"));
    EXPECT_EQ(file.size(), 3u * 128);
    EXPECT_FALSE(start.exists("MAIL____.NDX"));
    // A second append goes after the first.
    ASSERT_EQ(appendToDatabase(start.path(), "MAIL____.DB", sample(), {"y"}, "NODE", kNow),
              AppendResult::Appended);
    // 384 is the whole file after the first append, which must stay byte for byte; the second
    // record adds two blocks, making five.
    EXPECT_EQ(start.read("MAIL____.DB").substr(0, 384), file);
    EXPECT_EQ(start.read("MAIL____.DB").size(), 5u * 128);
}

TEST(AppendMessage, SizeCheckAfterAppending) {
    TempDir start;
    // A damaged database of 130 bytes: the record is still appended.
    start.write("BAD_____.DB", nameRecord("Bad") + "zz");
    // The size is judged only after writing: 128 + 2 + 256 = 386 bytes is no multiple of 128.
    // InvalidSize therefore does not mean that nothing was stored, and a caller that retries would
    // add the message twice.
    EXPECT_EQ(appendMessage(start.path(), "BAD_____.DB", sample(), {"x"}, "NODE", kNow),
              AppendResult::InvalidSize);
    EXPECT_EQ(start.read("BAD_____.DB").size(), 130u + 256);
    EXPECT_EQ(start.read("BAD_____.DB").substr(130, 1), "+");
}

TEST(AppendMessage, RefusalsWriteNothing) {
    TempDir start;
    // 160 lines of 128 bytes with their line ends need 160 body blocks, one more than the largest
    // body accepted in BlockCountAndPadding.
    const std::vector<std::string> tooLong(160, std::string(127, 'c'));
    EXPECT_EQ(saveToOutbox(start.path(), "", sample(), {"x"}, kNow), AppendResult::NoBbs);
    EXPECT_EQ(saveToOutbox(start.path(), "../../x", sample(), {"x"}, kNow), AppendResult::BadName);
    EXPECT_EQ(saveToOutbox(start.path(), "a/b", sample(), {"x"}, kNow), AppendResult::BadName);
    EXPECT_EQ(saveToOutbox(start.path(), "NODE", sample(), tooLong, kNow), AppendResult::TooLong);
    EXPECT_EQ(appendToDatabase(start.path(), "../X.DB", sample(), {"x"}, "N", kNow),
              AppendResult::BadName);
    // Unlike appendToDatabase and saveToOutbox, appendMessage does not create a missing file.
    EXPECT_EQ(appendMessage(start.path(), "NONE____.DB", sample(), {"x"}, "N", kNow),
              AppendResult::NoFile);
    EXPECT_FALSE(start.exists("OUTBOX/NODE.MSG"));
    EXPECT_FALSE(start.exists("NONE____.DB"));
    // Not even the directory may appear, so the name and length checks have to come before
    // anything is created.
    EXPECT_FALSE(start.exists("OUTBOX"));
}

TEST(AppendMessage, SecondOutboxMessageKeepsTheFirst) {
    TempDir start;
    start.write("OUTBOX/NODE.MSG", test::folderFile("NODE", {test::record("first")}));
    const std::string before = start.read("OUTBOX/NODE.MSG");
    ASSERT_EQ(saveToOutbox(start.path(), "NODE", sample(), {"second"}, kNow),
              AppendResult::Appended);
    const std::string after = start.read("OUTBOX/NODE.MSG");
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.size(), before.size() + 256);
}

TEST(AppendMessage, FieldsFromTheCurrentMessageAndTheTextBox) {
    namespace cfg = model::cfg;
    formats::HeaderFields record;
    record.status.set("*");
    record.to.set("ALL");
    record.from.set("ME");
    record.subject.set("Re: hi");
    record.password.set("D   NODE    ");
    record.reference.set("77");
    // The conference comes from the second argument and not from the record.
    MessageFields f = currentMessageFields(record, 3);
    EXPECT_EQ(f.status, '*');
    EXPECT_EQ(f.conference, 3);
    EXPECT_EQ(f.to, "ALL");
    EXPECT_EQ(f.from, "ME");
    EXPECT_EQ(f.subject, "Re: hi");
    // The password keeps its trailing blanks, since the database rules read it by byte position.
    EXPECT_EQ(f.password, "D   NODE    ");
    EXPECT_EQ(f.reference, "77");

    platform::MemoryEditBox box;
    box.setText("first\r\n\r\nthird");
    EXPECT_EQ(textBoxLines(box), (std::vector<std::string>{"first", "", "third"}));
    box.setText("");
    // An empty box still yields one empty line, so the saved message gets a body block holding a
    // line end instead of a bare header.
    EXPECT_EQ(textBoxLines(box), std::vector<std::string>{""});
}

} // namespace
} // namespace ks::folders
