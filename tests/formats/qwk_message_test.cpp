// The message record: header fields, block count, conference lookup, status
// characters, BBS tag, and reading one message from a folder file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/offsets.h"
#include "core/string_list.h"
#include "formats/current_message.h"
#include "formats/message_record.h"
#include "formats/utf8_body.h"
#include "model/config.h"
#include "support/temp_dir.h"

namespace ks::formats {
namespace {

// The values makeHeader puts in a header. The number, reference and block count are texts, as in
// the record itself, so a test can give a count that is no number; the conference and logical
// number are stored in binary.
struct HeaderSpec {
    std::string status = " ";
    std::string number = "42";
    std::string date = "05-17-95";
    std::string time = "13:45";
    std::string to = "ALL";
    std::string from = "SAM SYSOP";
    std::string subject = "Hello there";
    std::string password = "";
    std::string reference = "41";
    std::string blockCount = "2";
    std::uint8_t activeFlag = 0xE1;
    std::uint16_t conference = 0;
    std::uint16_t logicalNumber = 7;
    std::uint8_t netTag = ' ';
};

HeaderBlock makeHeader(const HeaderSpec& h) {
    HeaderBlock b;
    // Spaces go in first, so bytes that no field below covers hold a space and not an
    // uninitialised value.
    b.fill(' ');
    core::writePadded(b, header::kStatus, h.status);
    core::writePadded(b, header::kNumber, h.number);
    core::writePadded(b, header::kDate, h.date);
    core::writePadded(b, header::kTime, h.time);
    core::writePadded(b, header::kTo, h.to);
    core::writePadded(b, header::kFrom, h.from);
    core::writePadded(b, header::kSubject, h.subject);
    core::writePadded(b, header::kPassword, h.password);
    core::writePadded(b, header::kReference, h.reference);
    core::writePadded(b, header::kBlockCount, h.blockCount);
    // The last four fields are binary and are written by offset. The two numbers take two bytes
    // each, low byte first, so conference 0x3231 is stored as '1' '2'.
    b[header::kActiveFlag.offset] = h.activeFlag;
    core::writeU16(b, header::kConference.offset, h.conference);
    core::writeU16(b, header::kLogicalNumber.offset, h.logicalNumber);
    b[header::kNetTag.offset] = h.netTag;
    return b;
}

HeaderBlock headerWithBlockCount(const std::string& field) {
    HeaderSpec h;
    h.blockCount = field;
    return makeHeader(h);
}

// Copies by range and not as a C string, because the binary fields can hold NUL bytes (conference
// 0 is two of them) and the result must stay 128 bytes long.
std::string bytesOf(const HeaderBlock& b) {
    return std::string(b.begin(), b.end());
}

// --- Block count and conference number -------------------------------------

TEST(MessageRecord, BlockCountIsTheFirstReadableInteger) {
    struct Case {
        const char* field;
        int count;
    };
    // Leading spaces and a sign are accepted and reading stops at the first character that is no
    // digit, so "12ab" gives 12 and "1 2" gives 1. A field that starts with no number gives 0,
    // which callers can't tell from a written zero.
    const Case cases[] = {
        {"3     ", 3},   {"      ", 0},      {"12ab  ", 12}, {"12    ", 12},
        {"000160", 160}, {"  42  ", 42},     {"1 2   ", 1},  {"abc   ", 0},
        {"-1    ", -1},  {"999999", 999999}, {"+5    ", 5},  {"x1    ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseBlockCount(headerWithBlockCount(c.field)), c.count) << '"' << c.field << '"';
}

TEST(MessageRecord, BlockCountReadsOnlyItsSixCharacters) {
    HeaderBlock b = headerWithBlockCount("12    ");
    b[122] = '7'; // the active flag right after the field
    EXPECT_EQ(parseBlockCount(b), 12);
}

// The one message rule of every folder reader: a count of at least 1 whose
// blocks all lie in the file, however many (a message past the body buffer
// is shown cut, never lost).
TEST(MessageRecord, AMessageIsACountWhoseBlocksLieInTheFile) {
    // The last block must end at or before the file size: 128 + 2 * 128 = 384 fits a file of 384
    // bytes but not one of 383, and 128 + 200 * 128 = 25728 likewise. An offset past the end (300
    // in a file of 200) must give 0, so the bytes left can't be worked out by an unsigned
    // subtraction that wraps.
    struct Case {
        const char* field;
        std::uint64_t offset, fileSize;
        int blocks;
    } cases[] = {
        {"2     ", 128, 384, 2},     {"2     ", 128, 383, 0},     {"1     ", 128, 256, 1},
        {"200   ", 128, 25728, 200}, {"200   ", 128, 25727, 0},   {"161   ", 0, 20608, 161},
        {"0     ", 128, 1 << 20, 0}, {"-3    ", 128, 1 << 20, 0}, {"      ", 128, 1 << 20, 0},
        {"1     ", 300, 200, 0},     {"1     ", 128, 255, 0},     {"999999", 128, 1 << 20, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageBlocksAt(headerWithBlockCount(c.field), c.offset, c.fileSize), c.blocks)
            << '"' << c.field << "\" at " << c.offset << " of " << c.fileSize;
        // The yes-or-no form must agree with the block count for the same input, so readers may
        // use either one.
        EXPECT_EQ(isMessageHeaderAt(headerWithBlockCount(c.field), c.offset, c.fileSize),
                  c.blocks > 0);
    }
    // A span one byte short of a header gives 0, even though its count field is whole and the file
    // has room for the block.
    const HeaderBlock b = headerWithBlockCount("1     ");
    EXPECT_EQ(messageBlocksAt(core::ConstByteSpan(b.data(), 127), 128, 1 << 20), 0);
}

// Byte 123 is the low one: 0x05 + 0x01 * 256 = 261. Two 0xFF bytes give 65535, so the number is
// unsigned and never comes out as -1.
TEST(MessageRecord, ConferenceNumberIsLittleEndian) {
    HeaderBlock b = makeHeader({});
    b[123] = 0x05;
    b[124] = 0x01;
    EXPECT_EQ(parseConferenceNumber(b), 261);
    b[123] = 0xFF;
    b[124] = 0xFF;
    EXPECT_EQ(parseConferenceNumber(b), 65535);
}

// --- Decode header --------------------------------------------------------

TEST(MessageRecord, DecodeHeaderCopiesEveryFieldRawAndUntrimmed) {
    HeaderSpec h;
    h.status = "+";
    h.password = "KB  NODE";
    h.conference = 0x3231; // bytes '1' '2'
    h.logicalNumber = 0x3433;
    h.activeFlag = 0xE1;
    h.netTag = '*';
    HeaderBlock b = makeHeader(h);
    HeaderFields f;
    // Decoding has to replace the old text as a whole. If it only wrote over the front, the x's
    // after the 25th character would still be there.
    f.to.set(std::string(80, 'x')); // a longer earlier addressee
    decodeHeader(b, f);

    EXPECT_EQ(f.status.text(), "+");
    // Trailing spaces are kept, so the text lengths show the field widths: 7 for the number, 25
    // for the names and the subject, 12 for the password, 8 for the reference and 6 for the block
    // count. Code that compares or shows these texts has to trim them itself.
    EXPECT_EQ(f.number.text(), "42     ");
    EXPECT_EQ(f.date.text(), "05-17-95");
    EXPECT_EQ(f.time.text(), "13:45");
    EXPECT_EQ(f.to.text(), "ALL" + std::string(22, ' '));
    EXPECT_EQ(f.from.text(), "SAM SYSOP" + std::string(16, ' '));
    EXPECT_EQ(f.subject.text(), "Hello there" + std::string(14, ' '));
    EXPECT_EQ(f.password.text(), "KB  NODE    ");
    EXPECT_EQ(f.reference.text(), "41      ");
    EXPECT_EQ(f.blockCount.text(), "2     ");
    EXPECT_EQ(f.activeFlag.text(), "\xE1");
    // Binary fields are copied as their two raw bytes and not turned into decimal, so 0x3231 reads
    // "12" here, not "12849".
    EXPECT_EQ(f.conference.text(), "12");
    EXPECT_EQ(f.logicalNumber.text(), "34");
    EXPECT_EQ(f.netTag.text(), "*");
    // The record bytes: the to field ends in a NUL right after its 25 bytes.
    model::ConfigRecord r;
    storeFields(f, r);
    EXPECT_EQ(r.bytes()[model::cfg::kMsgTo.offset + 25], 0);
}

// --- Conference lookup ------------------------------------------------------

class ConferenceLookup : public ::testing::Test {
  protected:
    // The two lists run in parallel: the position of a number in `numbers` is the position of its
    // display text in `names`. The text already carries the number, as in "One - 1", so a lookup
    // returns it ready to show.
    void add(const std::string& number, const std::string& name) {
        numbers.append(number);
        names.append(name + " - " + number);
    }
    ConferenceLists lists() { return ConferenceLists{numbers, names}; }
    core::StringList names{true}, numbers{true};
};

TEST_F(ConferenceLookup, FindsTheEntryOfThatNumberOnly) {
    for (int k = 0; k <= 12; ++k)
        add(std::to_string(k), "Conf " + std::to_string(k));
    EXPECT_EQ(lookUpConferenceName(1, lists()), "Conf 1 - 1");
    EXPECT_EQ(lookUpConferenceName(12, lists()), "Conf 12 - 12");
    // A number that is not in the list gives nullopt, not the nearest or the last entry.
    EXPECT_EQ(lookUpConferenceName(13, lists()), std::nullopt);
}

// Doors list conferences out of order: 0, 1000, 2, 1.
TEST_F(ConferenceLookup, ALongerNumberListedFirstIsNotTaken) {
    add("0", "Main");
    add("1000", "Big");
    add("2", "Two");
    add("1", "One");
    // 1, 10 and 100 are all beginnings of "1000", which is listed before "1". The lookup must
    // compare whole numbers: 1 is found at position 3, and 10 and 100 are not found at all.
    // findConference reports the list position, with kNone for no match.
    struct Case {
        int number;
        std::optional<std::string> name;
        int position;
    } cases[] = {
        {1, "One - 1", 3},
        {1000, "Big - 1000", 1},
        {2, "Two - 2", 2},
        {0, "Main - 0", 0},
        {10, std::nullopt, core::StringList::kNone},
        {100, std::nullopt, core::StringList::kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookUpConferenceName(c.number, lists()), c.name) << c.number;
        EXPECT_EQ(findConference(c.number, numbers), c.position) << c.number;
    }
}

TEST_F(ConferenceLookup, AMissingNumberFindsNoOtherConference) {
    add("0", "Main");
    add("1", "One");
    add("20", "Twenty");
    // 2 is the beginning of "20", the one entry that a prefix match would wrongly take.
    EXPECT_EQ(lookUpConferenceName(2, lists()), std::nullopt);
}

TEST_F(ConferenceLookup, TheDisplayNameIsCutTo26Characters) {
    add("5", "A very long conference name indeed");
    // The limit applies to the whole display text, so with a long name the " - 5" at the end is
    // lost too.
    EXPECT_EQ(lookUpConferenceName(5, lists()), "A very long conference nam");
}

// --- Status characters and BBS tag --------------------------------------------

TEST(MessageRecord, StatusCharacters) {
    struct Case {
        char status;
        bool read;
        char readForm;
    };
    // Three pairs of unread and read forms: ' ' and '-', '+' and '*', '~' and '`'. A read status
    // maps to itself, so marking a message as read twice changes nothing. Other characters, NUL
    // included, count as unread and are left as they are.
    const Case cases[] = {{' ', false, '-'}, {'+', false, '*'},  {'~', false, '`'},
                          {'-', true, '-'},  {'*', true, '*'},   {'`', true, '`'},
                          {'X', false, 'X'}, {'\0', false, '\0'}};
    for (const auto& c : cases) {
        // The status is printed as a number because NUL and space would not show in the failure
        // text.
        EXPECT_EQ(isReadStatus(c.status), c.read) << int(c.status);
        EXPECT_EQ(readStatusFor(c.status), c.readForm) << int(c.status);
    }
}

TEST(MessageRecord, BbsTag) {
    struct Case {
        std::string bytes; // the 8 bytes at offset 100
        std::optional<std::string> tag;
    };
    // The tag starts at the first byte and runs to a space, a NUL or the end of the 8 bytes.
    // "ABCDEFGH" has no terminator and is still a whole tag, while a leading space or NUL means no
    // tag even if letters follow.
    const Case cases[] = {
        {"NODE    ", "NODE"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"        ", std::nullopt},
        {" NODE   ", std::nullopt},
        {std::string("HUB\0XXXX", 8), "HUB"},
        {std::string("\0NODE   ", 8), std::nullopt}, // an empty tag is no tag
    };
    for (const auto& c : cases) {
        HeaderBlock b = makeHeader({});
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + 100);
        EXPECT_EQ(bbsTagOf(b), c.tag) << c.bytes;
    }
}

// --- Reading a message from a folder file -----------------------------------------

// A folder file: the 128-byte name record, then messages back to back.
class FolderFile : public ::testing::Test {
  protected:
    // Appends a message of `blocks` blocks (header included) whose body bytes
    // are `fill`; the header says `countField`. Returns its offset.
    std::size_t addMessage(int blocks, char fill, std::string countField = "",
                           std::uint16_t conference = 0) {
        HeaderSpec h;
        // Without a `countField` the header tells the truth. With one it can claim more or fewer
        // blocks than are really appended, which is how the tests build damaged files.
        h.blockCount = countField.empty() ? std::to_string(blocks) : countField;
        h.conference = conference;
        // Taken before the header is appended, so it is the offset of the header. The first
        // message is always at 128, right after the name record.
        std::size_t offset = data.size();
        data += bytesOf(makeHeader(h));
        // The header is one of the blocks, so 3 blocks append 256 body bytes. `blocks` must be at
        // least 1; with 0 the unsigned length would become enormous.
        data += std::string(static_cast<std::size_t>(blocks - 1) * 128, fill);
        return offset;
    }
    // The reader works on the file and not on `data`, so a test has to save after its last change
    // and before it reads.
    std::string save() {
        dir.write("MESSAGES.DAT", data);
        return dir.file("MESSAGES.DAT");
    }
    // Fills the fixture's `header` and `message`, which keep their content from one read to the
    // next. A second read in the same test therefore shows whether old text is replaced.
    LoadError read(std::uint64_t offset) {
        return readMessageAt(dir.file("MESSAGES.DAT"), offset, header, message);
    }

    test::TempDir dir;
    std::string data = std::string(128, ' ');
    HeaderBlock header{};
    CurrentMessage message;
};

TEST_F(FolderFile, ReadsHeaderAndBodyAtTheOffset) {
    addMessage(3, 'a');
    // Lies at 128 + 3 * 128 = 512. It stands between two messages with other fill letters, so
    // reading a block too early or too late would show in the body.
    std::size_t second = addMessage(2, 'b', "", 261);
    addMessage(2, 'c');
    save();

    ASSERT_EQ(read(second), LoadError::None);
    EXPECT_EQ(bytesOf(header), data.substr(second, 128));
    EXPECT_EQ(message.offset, second);
    EXPECT_EQ(message.blockCount, 2);
    EXPECT_EQ(message.conference, 261);
    EXPECT_EQ(message.bodyText(), std::string(128, 'b'));
    // The reader puts a NUL right after the body, so the buffer can also be used as a C string.
    EXPECT_EQ(message.body[128], '\0');

    ASSERT_EQ(read(128), LoadError::None);
    EXPECT_EQ(message.blockCount, 3);
    EXPECT_EQ(message.bodyText(), std::string(256, 'a'));
    EXPECT_EQ(message.body[256], '\0');
}

// Offsets are numbers; only a pick-list entry with none (a search result no
// index line goes with) has nothing to seek to.
TEST_F(FolderFile, AnEntryWithNoOffsetIsASeekDecodeError) {
    addMessage(2, 'a');
    save();
    // A marker value: a read that fails because there is no offset must leave the message's own
    // offset alone.
    message.offset = 999;
    EXPECT_EQ(read(core::kNoOffset), LoadError::SeekDecodeError);
    EXPECT_EQ(message.offset, 999u);
}

// Any whole header block is a message: a last message of one block has no
// body but is read all the same.
TEST_F(FolderFile, OnlyAHeaderPastTheLastWholeBlockIsPastEof) {
    addMessage(2, 'a');
    std::size_t last = addMessage(1, 'b');
    std::size_t size = data.size();
    save();
    ASSERT_EQ(read(last), LoadError::None);
    EXPECT_EQ(message.offset, last);
    // The header lies at 384 in a file of 512 bytes and takes up the rest of it, so the read
    // succeeds with a body length of 0.
    EXPECT_EQ(message.bodyLength, 0u);
    // Offset 412 is inside the file, but only 100 of the 128 header bytes are left there.
    EXPECT_EQ(read(size - 100), LoadError::SeekPastEof);
    EXPECT_EQ(read(size + 128), LoadError::SeekPastEof);
    // One below kNoOffset is still an ordinary offset, however large, so it is past the end and
    // not a decode error.
    EXPECT_EQ(read(core::kNoOffset - 1), LoadError::SeekPastEof);
}

TEST_F(FolderFile, AFileTooShortForAHeaderIsPastEof) {
    // 200 bytes leave 72 after offset 128, and the 100 bytes written further down don't hold a
    // header even at offset 0. Both are past the end, not a short read.
    data = std::string(200, ' ');
    save();
    EXPECT_EQ(read(128), LoadError::SeekPastEof);
    data = std::string(100, ' ');
    save();
    EXPECT_EQ(read(0), LoadError::SeekPastEof);
}

TEST_F(FolderFile, AMissingFileIsNoFile) {
    EXPECT_EQ(read(128), LoadError::NoFile);
}

TEST_F(FolderFile, ABlockCountOfZeroGivesAnEmptyBody) {
    // The file has a body block of a's, but a count of 0 means none of it is read. The read still
    // succeeds, although messageBlocksAt gives 0 for such a header: here a whole header at the
    // offset is enough.
    addMessage(2, 'a', "0");
    save();
    // Old text in the buffer must not show through, so the NUL has to be set at index 0 even when
    // no body is copied.
    message.body.fill('z');
    ASSERT_EQ(read(128), LoadError::None);
    EXPECT_EQ(message.blockCount, 0);
    EXPECT_EQ(message.bodyLength, 0u);
    EXPECT_EQ(message.body[0], '\0');
}

// A body beyond the buffer (a 170-block message) ends at its last whole line
// that fits, then a line says how much is left out.
TEST_F(FolderFile, ALongBodyIsCutAtItsLastWholeLine) {
    std::string body;
    // 169 body blocks are 21632 bytes, more than the 20480 the buffer takes. The loop overshoots a
    // little and the resize below cuts back to whole blocks, so the count of 170 in the header is
    // exact.
    for (int i = 0; body.size() < 169 * 128; ++i)
        body += "Line " + std::to_string(i) + " of a long message\xE3";
    body.resize(169 * 128, ' ');
    // Appends just the header with the count 170; the body built above follows it by hand.
    addMessage(1, ' ', "170");
    data += body;
    save();
    ASSERT_EQ(read(128), LoadError::None);
    EXPECT_EQ(message.blockCount, 170);
    const std::string shown(message.bodyText());
    ASSERT_LE(shown.size(), kBodyBufferSize);
    // The shown text ends in a line end, which belongs to the note. Searching from two characters
    // before the end skips it and finds the one before the note, so the note starts one further
    // on.
    const std::size_t noteStart = shown.rfind('\xE3', shown.size() - 2) + 1;
    const std::string kept = shown.substr(0, noteStart);
    EXPECT_EQ(body.substr(0, kept.size()), kept);
    EXPECT_EQ(kept.substr(kept.size() - 15), "a long message\xE3");
    // The note and the dropped part of a line may cost fewer than 200 bytes, so a reader that cuts
    // far too early fails as well.
    EXPECT_GT(kept.size(), kBodyBufferSize - 200);
    // The number in the note is what was left out of the whole body, here 21632 less the bytes
    // kept, and not what was left out of the buffer.
    EXPECT_EQ(shown.substr(noteStart), "[... " + std::to_string(body.size() - kept.size()) +
                                           " more bytes of this message not shown ...]\xE3");
    EXPECT_EQ(message.body[shown.size()], '\0');
}

// A UTF-8 body with LF line ends (0xE3 starts its characters here) is cut at
// an LF, so it stays UTF-8 and is shown so.
TEST_F(FolderFile, ALongUtf8BodyIsCutAtAnLf) {
    std::string body;
    // Every line has two characters that start with 0xE3. Cutting after that byte, as for a QWK
    // line end, would leave a character split in two and the text would no longer be valid UTF-8.
    for (int i = 0; body.size() < 169 * 128; ++i)
        body += "Line " + std::to_string(i) + " \xE3\x81\x82\xE3\x81\x84 \xE2\x82\xAC\n";
    body.resize(169 * 128, ' ');
    addMessage(1, ' ', "170");
    data += body;
    save();
    ASSERT_EQ(read(128), LoadError::None);
    const std::string shown(message.bodyText());
    const std::size_t note = shown.find("[... ");
    ASSERT_NE(note, std::string::npos);
    // The note must follow an LF directly, which shows that the cut fell at a line end of this
    // body's own kind.
    EXPECT_EQ(shown[note - 1], '\n');
    EXPECT_EQ(body.substr(0, note), shown.substr(0, note));
    EXPECT_TRUE(isUtf8Body(shown));
}

// 160 body blocks fill the buffer exactly: nothing is cut.
TEST_F(FolderFile, ABodyThatFillsTheBufferIsWhole) {
    // One header block and 160 body blocks: 160 * 128 = 20480, just the buffer size. One byte more
    // would bring the cut and its note.
    addMessage(161, 'a');
    save();
    ASSERT_EQ(read(128), LoadError::None);
    EXPECT_EQ(message.bodyText(), std::string(kBodyBufferSize, 'a'));
}

// The header claims 149 body blocks but the file holds two, so the body is the 256 bytes that are
// there. The read is no error.
TEST_F(FolderFile, ABlockCountBeyondTheFileIsCutToTheFile) {
    addMessage(3, 'a', "150");
    save();
    ASSERT_EQ(read(128), LoadError::None);
    EXPECT_EQ(message.bodyText(), std::string(256, 'a'));
    EXPECT_EQ(message.body[256], '\0');
}

TEST(CurrentMessageBuffer, BlankIs20480SpacesAndANul) {
    CurrentMessage m;
    m.body.fill('x');
    blankMessageBuffer(m);
    // Building the string from the pointer stops at the first NUL, so a length of 20480 also shows
    // that there is none earlier. The NUL sits at index 20480, which means the buffer has one byte
    // more than the text it can hold.
    EXPECT_EQ(std::string(m.body.data()), std::string(20480, ' '));
    EXPECT_EQ(m.body[20480], '\0');
}

} // namespace
} // namespace ks::formats
