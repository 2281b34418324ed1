// The sample-packet builder: CONTROL.DAT lines, message records at their
// offsets, the stored ZIP archive, the demo packet and generated packets.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet_builder/demo_packet.h"
#include "packet_builder/qwk_builder.h"
#include "packet_builder/zip_writer.h"
#include "support/temp_dir.h"

// Checks the packet builder by reading its output back with small parsers of its own: splitCrlf()
// for CONTROL.DAT, readRecords() for MESSAGES.DAT and parseZip() for archives. The tests climb
// from single header bytes to whole files, then to archives, the demo packet and packets generated
// from a seed. The last ones start the ks-mkpacket program and compare what it writes with what
// the builder gives inside the test, which works because the same input yields the same bytes.
// environ is declared here so that the programs started by runProgram() inherit the environment.
extern char** environ;

namespace ks::test {
namespace {

using builder::QwkBuilder;
using builder::SampleMessage;

// The text has to end in CR LF; anything behind the last one is reported as a failure and not
// returned. "A\r\n\r\n" gives "A" and an empty line, and start ends at 5, the size of the text. A
// lone CR or LF stays inside its line.
std::vector<std::string> splitCrlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Low byte first: 05 01 (hex) gives 261. The index is not checked, so callers make sure of the
// length beforehand.
std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Two halves, the low one first: the bytes 50 4B 03 04 (hex) give 0x4B50 and 0x0403, together
// 0x04034B50.
std::uint32_t u32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(u16(s, at)) |
           (static_cast<std::uint32_t>(u16(s, at + 2)) << 16);
}

// One message as MESSAGES.DAT holds it.
struct Record {
    // Counted from the start of MESSAGES.DAT, so the first message has 128.
    std::size_t offset;
    std::string header;
    std::vector<std::string> lines; // body lines without their 0xE3
    // Includes the header block; a message without a body has 1.
    int blocks;
    int conference() const { return u16(header, 123); }
    std::string field(std::size_t at, std::size_t width) const { return header.substr(at, width); }
    // Takes off spaces at the end only. For a field of nothing but spaces the search gives npos,
    // and npos + 1 wraps to 0, so the result is empty; callers use that to tell that a reference
    // is absent.
    std::string trimmed(std::size_t at, std::size_t width) const {
        auto f = field(at, width);
        return f.substr(0, f.find_last_not_of(' ') + 1);
    }
};

// Walks MESSAGES.DAT by the block counts written in the headers.
std::vector<Record> readRecords(const std::string& dat) {
    std::vector<Record> out;
    // Starts at 128 because block 0 holds the producer's text and no message.
    for (std::size_t at = 128; at + 128 <= dat.size();) {
        // stoi stops at the padding, so "2     " gives 2; a field without digits at its start
        // throws and ends the test.
        Record r{at, dat.substr(at, 128), {}, std::stoi(dat.substr(at + 116, 6))};
        // A count below 1 would leave the position where it is or move it back, and the loop would
        // never end. One that is too large would run past the file.
        if (r.blocks < 1 || at + static_cast<std::size_t>(r.blocks) * 128 > dat.size()) {
            ADD_FAILURE() << "bad block count at offset " << at;
            break;
        }
        std::string body = dat.substr(at + 128, static_cast<std::size_t>(r.blocks - 1) * 128);
        std::size_t start = 0;
        // Collects only what ends in 0xE3. The spaces that fill the last block come after the last
        // one and are dropped.
        for (auto end = body.find('\xE3'); end != std::string::npos;
             end = body.find('\xE3', start)) {
            r.lines.push_back(body.substr(start, end - start));
            start = end + 1;
        }
        out.push_back(std::move(r));
        // The record has been moved into the list, so its count is read from there. The count
        // leads straight to the next header.
        at += static_cast<std::size_t>(out.back().blocks) * 128;
    }
    return out;
}

// ---------------------------------------------------------------- CONTROL.DAT

class BuilderControlDat : public ::testing::Test {
  protected:
    void SetUp() override {
        builder::ControlInfo c;
        c.bbsName = "Node BBS";
        c.city = "Springfield, IL";
        c.phone = "217-555-0100";
        c.sysop = "NED SYSOP";
        c.serial = "1234";
        c.bbsId = "NODE";
        c.created = "01-02-1995,03:04:05";
        c.userName = "JANE USER";
        c.welcomeFile = "HELLO";
        c.newsFile = "NEWS";
        c.goodbyeFile = "BYE";
        b.setControl(c);
        b.addConference(0, "Main Board");
        b.addConference(1, "Chat");
        // A number above 255, to show that CONTROL.DAT is not limited to one byte.
        b.addConference(261, "High Numbers");
        b.addMessage(SampleMessage{});
        b.addMessage(SampleMessage{});
    }
    QwkBuilder b;
};

// The two lines reading "2" mean different things: the first is the number of messages, the second
// is the number of conferences less one, as three were added.
TEST_F(BuilderControlDat, WritesElevenLinesThenPairsThenTrailingNamesWithCrLf) {
    std::vector<std::string> expected{"Node BBS",
                                      "Springfield, IL",
                                      "217-555-0100",
                                      "NED SYSOP",
                                      "1234,NODE",
                                      "01-02-1995,03:04:05",
                                      "JANE USER",
                                      "",
                                      "0",
                                      "2",
                                      "2",
                                      "0",
                                      "Main Board",
                                      "1",
                                      "Chat",
                                      "261",
                                      "High Numbers",
                                      "HELLO",
                                      "NEWS",
                                      "BYE"};
    std::string text = b.controlDat();
    EXPECT_EQ(splitCrlf(text), expected);
    // Together with the split above this rules out a stray CR or LF inside a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'));
}

TEST_F(BuilderControlDat, OverridesAndRawConferenceLinesAreWrittenAsGiven) {
    b.control().messageCount = "999";
    b.control().conferenceCount = "two";
    b.addRawConference("", "Orphan name");
    auto lines = splitCrlf(b.controlDat());
    // Eleven fixed lines, four pairs and three trailing names: 11 + 8 + 3 = 22. The raw pair is
    // the fourth and so begins at index 11 + 2 * 3 = 17.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[9], "999");
    EXPECT_EQ(lines[10], "two");
    EXPECT_EQ(lines[17], "");
    EXPECT_EQ(lines[18], "Orphan name");
}

TEST_F(BuilderControlDat, TrailingNamesKeepTheirPlacesOrAreLeftOutTogether) {
    // One missing name leaves an empty line, so that the name after it keeps its place; only when
    // all three are empty do the lines go, which leaves 11 + 6 = 17.
    b.control().newsFile.clear();
    auto lines = splitCrlf(b.controlDat());
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[17], "HELLO");
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "BYE");

    b.control().welcomeFile.clear();
    b.control().goodbyeFile.clear();
    EXPECT_EQ(splitCrlf(b.controlDat()).size(), 17u);
}

TEST(BuilderControlDatEmpty, NoConferencesGivesMinusOne) {
    QwkBuilder b;
    auto lines = splitCrlf(b.controlDat());
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "0");
    // The line holds the number of conferences less one, which is -1 for none.
    EXPECT_EQ(lines[10], "-1");
}

// ------------------------------------------------------------ message record

SampleMessage sampleSpec() {
    SampleMessage m;
    m.status = '+';
    m.number = 4711;
    m.date = "12-31-94";
    m.time = "23:59";
    m.to = "JOHN DOE";
    // Longer than the 25 bytes of its field, so that the cut can be seen.
    m.from = "A VERY LONG NAME THAT GOES ON AND ON";
    m.subject = "Re: Pointers";
    // The length is given because the text has NULs inside; without it the string would end after
    // "KB".
    m.password = std::string("KB\0\0NODE    ", 12);
    m.reference = 4700;
    // 261 is 0x0105: its two bytes differ, so a swapped byte order would be noticed. The logical
    // number below serves the same way.
    m.conference = 261;
    m.logicalNumber = 0x1234;
    m.active = '\xE2';
    m.netTag = '*';
    m.bodyLines = {"Hello", "World"};
    return m;
}

struct HeaderCase {
    const char* field;
    std::size_t offset;
    // A std::string and not a char pointer, since the password bytes contain NULs.
    std::string bytes;
};

TEST(BuilderRecord, HeaderFieldsAtTheirOffsets) {
    std::string h = builder::headerBlock(sampleSpec(), 2);
    ASSERT_EQ(h.size(), 128u);
    // The fields follow each other without a gap from byte 0 to byte 127, so together they cover
    // the whole header block. Each text is written with its padding, which checks the width of the
    // field as well as its start.
    const std::vector<HeaderCase> cases{
        {"status", 0, "+"},
        {"number", 1, "4711   "},
        {"date", 8, "12-31-94"},
        {"time", 16, "23:59"},
        {"to", 21, "JOHN DOE                 "},
        {"from cut to 25", 46, "A VERY LONG NAME THAT GOE"},
        {"subject", 71, "Re: Pointers             "},
        {"password raw", 96, std::string("KB\0\0NODE    ", 12)},
        {"reference", 108, "4700    "},
        {"block count", 116, "2     "},
        {"active flag", 122, "\xE2"},
        {"conference little-endian", 123, "\x05\x01"},
        {"logical number", 125, "\x34\x12"},
        {"net tag", 127, "*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.substr(c.offset, c.bytes.size()), c.bytes) << c.field;
}

TEST(BuilderRecord, DefaultsGiveSpacesForPasswordAndReferenceAndAnActiveFlag) {
    std::string h = builder::headerBlock(SampleMessage{}, 1);
    EXPECT_EQ(h.substr(96, 12), std::string(12, ' '));
    EXPECT_EQ(h.substr(108, 8), std::string(8, ' '));
    // The default flag is 0xE1; sampleSpec() sets 0xE2 to show that the value given is the one
    // written.
    EXPECT_EQ(h[122], '\xE1');
    EXPECT_EQ(h.substr(123, 2), std::string("\0\0", 2));
}

TEST(BuilderRecord, BodyLinesEndInE3AndArePaddedToWholeBlocks) {
    std::string r = builder::messageRecord(sampleSpec());
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(r.substr(116, 6), "2     ");
    // Two lines of five characters, each with its 0xE3, make 12 bytes. The other 116 bytes of the
    // block are spaces.
    EXPECT_EQ(r.substr(128, 12), "Hello\xE3World\xE3");
    EXPECT_EQ(r.substr(140), std::string(116, ' '));
}

struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    int blocks;
};

// The 0xE3 behind each line counts too: 127 characters fill a block exactly, while 128 need a
// second one. Lines are not aligned: 100 and 40 characters make 101 + 41 = 142 bytes, two blocks,
// and with the header three.
TEST(BuilderRecord, BlockCountIsHeaderPlusBodyBlocks) {
    const std::vector<BlockCase> cases{
        {"no body", {}, 1},
        {"one empty line", {""}, 2},
        {"exactly one block", {std::string(127, 'x')}, 2},
        {"one byte over", {std::string(128, 'x')}, 3},
        {"two lines over a block", {std::string(100, 'a'), std::string(40, 'b')}, 3},
        {"159 body blocks", {std::string(159 * 128 - 1, 'y')}, 160},
    };
    for (const auto& c : cases) {
        SampleMessage m;
        m.bodyLines = c.lines;
        std::string r = builder::messageRecord(m);
        EXPECT_EQ(builder::blockCount(m), c.blocks) << c.name;
        EXPECT_EQ(r.size(), static_cast<std::size_t>(c.blocks) * 128) << c.name;
        EXPECT_EQ(r.substr(116, 6), (std::to_string(c.blocks) + "      ").substr(0, 6)) << c.name;
    }
}

// The text replaces only what stands in the header; the record is still built from its real two
// blocks. A test can so make a packet whose headers do not match its data.
TEST(BuilderRecord, DamagedBlockCountTextKeepsTheRealLength) {
    SampleMessage m;
    m.bodyLines = {"text"};
    m.blockCountText = "12ab";
    std::string r = builder::messageRecord(m);
    EXPECT_EQ(r.size(), 256u);
    EXPECT_EQ(r.substr(116, 6), "12ab  ");
}

TEST(BuilderRecord, RawBodyIsWrittenAsItStands) {
    SampleMessage m;
    // The length keeps the NUL and the text after it in the body.
    m.rawBody = std::string("no\0end", 6);
    m.bodyLines = {"ignored"};
    std::string r = builder::messageRecord(m);
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(r.substr(128, 6), std::string("no\0end", 6));
    // A raw body takes the place of the lines altogether and gets no 0xE3 added, only spaces up to
    // the end of the block.
    EXPECT_EQ(r.find('\xE3'), std::string::npos);
    EXPECT_EQ(r.substr(134), std::string(122, ' '));
}

// ------------------------------------------------------------- MESSAGES.DAT

TEST(BuilderMessagesDat, FirstBlockThenRecordsAtTheReturnedOffsets) {
    QwkBuilder b;
    SampleMessage one;
    one.bodyLines = {std::string(200, 'a')}; // 3 blocks
    SampleMessage two;
    two.number = 2;
    two.bodyLines = {"short"};
    EXPECT_EQ(b.addMessage(one), 128u);
    // 200 characters and their 0xE3 fill two blocks, with the header three, so the second message
    // starts at 128 + 384 = 512. Its body then starts at 640.
    EXPECT_EQ(b.addMessage(two), 128u + 3 * 128);
    EXPECT_EQ(b.headerOffset(1), 512u);

    std::string dat = b.messagesDat();
    ASSERT_EQ(dat.size(), 128u + 3 * 128 + 2 * 128);
    EXPECT_EQ(dat.substr(0, 12), "Produced by ");
    EXPECT_EQ(dat[127], ' ') << "block 0 padded with spaces";
    EXPECT_EQ(dat.substr(128, 128), builder::headerBlock(one, 3));
    EXPECT_EQ(dat.substr(512, 8), builder::headerBlock(two, 2).substr(0, 8));
    EXPECT_EQ(dat.substr(640, 6), "short\xE3");
}

TEST(BuilderMessagesDat, FirstBlockCanBeSpaces) {
    QwkBuilder b;
    // An empty text is still padded to a whole block, since readers expect the first header at
    // 128.
    b.setFirstBlock("");
    EXPECT_EQ(b.messagesDat(), std::string(128, ' '));
}

TEST(BuilderWriteTo, WritesTheLooseFilesIntoANewDirectory) {
    TempDir tmp;
    QwkBuilder b;
    b.addConference(0, "Main");
    b.addMessage(SampleMessage{});
    b.addTextFile("WELCOME", "Hi\r\n");
    // Neither directory of this path is there yet; writeTo() has to make both.
    std::string dir = tmp.file("work/sub");
    ASSERT_TRUE(b.writeTo(dir));
    EXPECT_EQ(tmp.read("work/sub/CONTROL.DAT"), b.controlDat());
    EXPECT_EQ(tmp.read("work/sub/MESSAGES.DAT"), b.messagesDat());
    EXPECT_EQ(tmp.read("work/sub/WELCOME"), "Hi\r\n");
}

TEST(BuilderWriteTo, RefusesTextFileNamesThatLeaveTheDirectory) {
    TempDir tmp;
    // A name must be a plain file name: one that leads upward, holds a directory, is only dots or
    // is empty makes the whole write fail.
    for (const char* name : {"../ESCAPE", "sub/FILE", "..", ""}) {
        QwkBuilder b;
        b.addTextFile(name, "x");
        EXPECT_FALSE(b.writeTo(tmp.file("w"))) << name;
        EXPECT_FALSE(tmp.exists("ESCAPE")) << name;
    }
}

// --------------------------------------------------------------------- ZIP

struct ParsedMember {
    std::string name;
    std::string data;
    std::uint32_t crc;
    // Left in the packed DOS form, to be compared with dosTime() and dosDate() directly.
    std::uint16_t time, date;
};

// Reads a stored archive back through its central directory, checking each
// local header against it.
std::vector<ParsedMember> parseZip(const std::string& zip) {
    std::vector<ParsedMember> out;
    if (zip.size() < 22) {
        ADD_FAILURE() << "shorter than an end record";
        return out;
    }
    // The end record is 22 bytes when the archive has no comment, so it is looked for right at the
    // end instead of being searched for.
    std::size_t end = zip.size() - 22;
    EXPECT_EQ(u32(zip, end), 0x06054b50u);
    std::uint16_t count = u16(zip, end + 10);
    EXPECT_EQ(u16(zip, end + 8), count);
    std::size_t cd = u32(zip, end + 16);
    // Offset plus size must land on the end record: no gap and no overlap between the two.
    EXPECT_EQ(cd + u32(zip, end + 12), end) << "central directory ends at the end record";
    for (std::uint16_t i = 0; i < count; ++i) {
        EXPECT_EQ(u32(zip, cd), 0x02014b50u);
        std::uint16_t nameLen = u16(zip, cd + 28);
        std::size_t local = u32(zip, cd + 42);
        // The data stays empty here; it is filled in once the local header has given its place and
        // size.
        ParsedMember m{zip.substr(cd + 46, nameLen),
                       {},
                       u32(zip, cd + 16),
                       u16(zip, cd + 12),
                       u16(zip, cd + 14)};
        EXPECT_EQ(u16(zip, cd + 10), 0) << "stored";
        EXPECT_EQ(u32(zip, local), 0x04034b50u);
        EXPECT_EQ(u16(zip, local + 8), 0) << "stored";
        EXPECT_EQ(u32(zip, local + 14), m.crc);
        EXPECT_EQ(u16(zip, local + 26), nameLen);
        EXPECT_EQ(zip.substr(local + 30, nameLen), m.name);
        std::uint32_t size = u32(zip, local + 22);
        EXPECT_EQ(u32(zip, local + 18), size) << "packed size equals size when stored";
        EXPECT_EQ(u32(zip, cd + 24), size);
        // The data begins behind the 30 fixed bytes, the name and the extra field. The length of
        // the extra field is taken from the local header, as the one in the central directory may
        // differ.
        m.data = zip.substr(local + 30 + nameLen + u16(zip, local + 28), size);
        out.push_back(m);
        // The next entry follows the 46 fixed bytes and the three parts of variable length: name,
        // extra field and comment.
        cd += 46 + nameLen + u16(zip, cd + 30) + u16(zip, cd + 32);
    }
    return out;
}

TEST(BuilderCrc32, KnownValues) {
    EXPECT_EQ(builder::crc32(""), 0u);
    // The usual check value of this CRC. It is looked for again below, in an archive member with
    // the same text.
    EXPECT_EQ(builder::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(builder::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(BuilderZipTime, DosFieldsOfAGivenTime) {
    builder::ZipTime t{1995, 3, 14, 21, 47, 12};
    // DOS time counts seconds in steps of two, so 12 is stored as 6.
    EXPECT_EQ(t.dosTime(), (21 << 11) | (47 << 5) | 6);
    // The year counts from 1980: 1995 gives 15. The month and the day stay as they are, from 1 up.
    EXPECT_EQ(t.dosDate(), (15 << 9) | (3 << 5) | 14);
    builder::ZipTime early{1970, 1, 1, 0, 0, 0};
    EXPECT_EQ(early.dosDate(), (0 << 9) | (1 << 5) | 1) << "years before 1980 clamp to 1980";
}

TEST(BuilderZip, StoredMembersReadBack) {
    builder::ZipTime t{1995, 3, 14, 21, 47, 12};
    auto zip = builder::zipArchive({{"CHECK.TXT", "123456789"}, {"EMPTY", ""}}, t);
    ASSERT_TRUE(zip);
    EXPECT_EQ(u32(*zip, 0), 0x04034b50u);
    auto members = parseZip(*zip);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "CHECK.TXT");
    EXPECT_EQ(members[0].data, "123456789");
    EXPECT_EQ(members[0].crc, 0xCBF43926u);
    EXPECT_EQ(members[0].time, t.dosTime());
    EXPECT_EQ(members[0].date, t.dosDate());
    EXPECT_EQ(members[1].name, "EMPTY");
    EXPECT_EQ(members[1].data, "");
    EXPECT_EQ(members[1].crc, 0u);
}

TEST(BuilderZip, EmptyArchiveIsAnEndRecord) {
    auto zip = builder::zipArchive({});
    ASSERT_TRUE(zip);
    // Nothing but the signature and 18 zero bytes: the counts, the size and offset of the
    // directory and the length of the comment are all 0.
    EXPECT_EQ(*zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(BuilderZip, WriteFailsIntoAMissingDirectory) {
    TempDir tmp;
    EXPECT_FALSE(builder::writeZip(tmp.file("missing/A.ZIP"), {{"A", "a"}}));
}

TEST(BuilderWritePacket, HoldsControlMessagesAndTextFilesStampedWithTheCreationTime) {
    TempDir tmp;
    QwkBuilder b;
    // The creation text in CONTROL.DAT is also the source of the time stamps in the archive. Its
    // 16 seconds are even, so the DOS form loses nothing.
    b.control().created = "02-28-1996,13:14:16";
    b.addConference(0, "Main");
    b.addMessage(SampleMessage{});
    b.addTextFile("NEWS", "news\r\n");
    ASSERT_TRUE(b.writePacket(tmp.file("TEST.QWK")));
    auto members = parseZip(tmp.read("TEST.QWK"));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "CONTROL.DAT");
    EXPECT_EQ(members[0].data, b.controlDat());
    EXPECT_EQ(members[1].name, "MESSAGES.DAT");
    EXPECT_EQ(members[1].data, b.messagesDat());
    EXPECT_EQ(members[1].crc, builder::crc32(b.messagesDat()));
    EXPECT_EQ(members[2].name, "NEWS");
    builder::ZipTime created{1996, 2, 28, 13, 14, 16};
    for (const auto& m : members) {
        EXPECT_EQ(m.time, created.dosTime()) << m.name;
        EXPECT_EQ(m.date, created.dosDate()) << m.name;
    }
}

TEST(BuilderParseCreated, FallsBackToTheDefaultStampOnOddText) {
    builder::ZipTime fallback;
    // The four texts fail in different ways: nothing at all, another order and other separators,
    // no seconds, and a letter where a digit belongs. The second and the last are as long as a
    // good stamp, so checking the length would not be enough.
    for (const char* text :
         {"", "1995-03-14 21:47:12", "03-14-1995,21:47", "0x-14-1995,21:47:12"}) {
        auto t = builder::parseCreated(text);
        EXPECT_EQ(t.dosDate(), fallback.dosDate()) << text;
        EXPECT_EQ(t.dosTime(), fallback.dosTime()) << text;
    }
}

// Path of a program on PATH, or empty.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH becomes an empty text, which the loop below treats as one empty entry.
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // The end itself is allowed as a start, so that an empty entry after a last colon is still
    // tried. By the rules for PATH an empty entry is the current directory.
    while (start <= dirs.size()) {
        auto colon = dirs.find(':', start);
        // Without a further colon npos is passed on as the length, which takes the rest of the
        // text.
        std::string dir = dirs.substr(start, colon == std::string::npos ? colon : colon - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

// Runs a program with its arguments, no shell, output discarded; its exit
// code or -1.
int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the call. posix_spawn wants char*
    // by its signature, hence the cast.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // This form does not search PATH, so the first argument must be a path; findOnPath() and
    // mkpacket() supply one. An error comes back as the result and not through errno.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // Waiting also clears the finished child from the process table.
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit code and gives -1, which no test here takes for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BuilderZip, UnzipAcceptsTheDemoPacket) {
    std::string unzip = findOnPath("unzip");
    if (unzip.empty()) {
        GTEST_SKIP() << "no unzip on PATH";
    }
    TempDir tmp;
    ASSERT_TRUE(builder::demoPacket().writePacket(tmp.file("DEMO.QWK")));
    EXPECT_EQ(runProgram({unzip, "-t", tmp.file("DEMO.QWK")}), 0);
    // A damaged copy must fail, or the check above proves nothing.
    std::string bytes = tmp.read("DEMO.QWK");
    // XOR with a value other than zero changes the byte whatever it was, so the copy surely
    // differs from the good archive.
    bytes[200] = static_cast<char>(bytes[200] ^ 0x55);
    tmp.write("BAD.QWK", bytes);
    EXPECT_NE(runProgram({unzip, "-t", tmp.file("BAD.QWK")}), 0);
}

// ------------------------------------------------------------- demo packet

class DemoPacket : public ::testing::Test {
  protected:
    QwkBuilder demo = builder::demoPacket();
    // This member and the next are made from demo when the fixture is built, so demo has to stay
    // declared ahead of them.
    std::vector<Record> records = readRecords(demo.messagesDat());
    std::vector<std::string> control = splitCrlf(demo.controlDat());

    // Takes a plain function pointer, so the lambdas handed to it cannot capture anything.
    bool anyRecord(bool (*pred)(const Record&)) const {
        return std::any_of(records.begin(), records.end(), pred);
    }
    static std::string body(const Record& r) {
        std::string all;
        // The line feed between lines keeps a search from matching across them, for instance an
        // "@" that ends one line and an "X" that begins the next.
        for (const auto& l : r.lines)
            all += l + "\n";
        return all;
    }
};

TEST_F(DemoPacket, ControlNamesTheBbsUserAndConferences) {
    ASSERT_GE(control.size(), 14u);
    EXPECT_EQ(control[4], "20052,DEMO");
    EXPECT_EQ(control[6], "JOHN DOE");
    EXPECT_EQ(control[9], std::to_string(records.size()));
    int n = std::stoi(control[10]);
    // The number read is that of the last conference, counted from 0, so there are n + 1 pairs.
    // The length must be right before the pairs and the last three lines are taken by index.
    ASSERT_EQ(control.size(), 11u + 2u * static_cast<std::size_t>(n + 1) + 3u);
    EXPECT_EQ(control[11], "0");
    EXPECT_EQ(control[12], "Main Board");
    std::set<int> listed;
    int previous = -1;
    for (int i = 0; i <= n; ++i) {
        int number = std::stoi(control[11 + 2 * static_cast<std::size_t>(i)]);
        EXPECT_GT(number, previous) << "ascending, so prefix lookup finds each";
        previous = number;
        listed.insert(number);
    }
    // The set is sorted, so its last element is the highest conference number.
    EXPECT_GT(*listed.rbegin(), 255);
    for (const auto& r : records)
        EXPECT_TRUE(listed.count(r.conference())) << r.offset;
    std::vector<std::string> trailing(control.end() - 3, control.end());
    EXPECT_EQ(trailing, (std::vector<std::string>{"WELCOME", "NEWS", "GOODBYE"}));
    for (const auto& name : trailing) {
        // Kept in a variable so that begin() and end() surely belong to the same list.
        auto files = demo.textFiles();
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& f) {
            return f.first == name;
        })) << name;
    }
}

TEST_F(DemoPacket, HoldsEveryKindOfMessage) {
    EXPECT_GE(records.size(), 12u);
    EXPECT_LE(records.size(), 20u);
    EXPECT_TRUE(anyRecord([](const Record& r) { return r.conference() > 255; }));
    EXPECT_TRUE(anyRecord([](const Record& r) { return r.header[0] == '+'; }));
    EXPECT_TRUE(anyRecord([](const Record& r) { return r.trimmed(21, 25) == "ALL"; }));
    EXPECT_TRUE(anyRecord(
        [](const Record& r) { return r.trimmed(21, 25) == "JOHN DOE" && r.header[0] == ' '; }));
    EXPECT_TRUE(
        anyRecord([](const Record& r) { return body(r).find('\x1B') != std::string::npos; }));
    EXPECT_TRUE(anyRecord([](const Record& r) { return body(r).find("@X") != std::string::npos; }));
    EXPECT_TRUE(anyRecord([](const Record& r) {
        // rfind with position 0 tests whether the line starts with the text, without searching the
        // rest of it. The two kinds of quote below are found the same way.
        return std::any_of(r.lines.begin(), r.lines.end(),
                           [](const std::string& l) { return l.rfind("!|", 0) == 0; });
    }));
    EXPECT_TRUE(anyRecord([](const Record& r) {
        return std::any_of(r.lines.begin(), r.lines.end(),
                           [](const std::string& l) { return l.rfind("JD> ", 0) == 0; });
    }));
    EXPECT_TRUE(anyRecord([](const Record& r) {
        return std::any_of(r.lines.begin(), r.lines.end(),
                           [](const std::string& l) { return l.rfind(" > ", 0) == 0; });
    }));
}

TEST_F(DemoPacket, AnsiArtUsesBoxDrawingAndBlocks) {
    auto art = std::find_if(records.begin(), records.end(), [](const Record& r) {
        return body(r).find('\x1B') != std::string::npos;
    });
    ASSERT_NE(art, records.end());
    std::string text = body(*art);
    // In code page 437 these bytes are the corners and sides of a double frame, the full block and
    // a shade.
    for (char c : {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC', '\xDB', '\xB1'})
        EXPECT_NE(text.find(c), std::string::npos)
            << static_cast<int>(static_cast<unsigned char>(c));
    EXPECT_NE(text.find("\x1B[0;1;33m"), std::string::npos);
}

// Each display kind sits in its own message, so each one is chosen for it.
TEST_F(DemoPacket, DisplayKindsDoNotOverlap) {
    for (const auto& r : records) {
        std::string text = body(r);
        // Each comparison adds 0 or 1, so the sum is the number of display kinds in this message.
        int kinds = (text.find("@X") != std::string::npos) +
                    (text.find("\x1B[") != std::string::npos) +
                    (text.find("!|") != std::string::npos);
        EXPECT_LE(kinds, 1) << r.trimmed(71, 25);
    }
}

TEST_F(DemoPacket, EveryMessageEndsWithATearLineAndA254Tagline) {
    for (const auto& r : records) {
        ASSERT_GE(r.lines.size(), 2u) << r.offset;
        EXPECT_EQ(r.lines[r.lines.size() - 2], "---") << r.trimmed(71, 25);
        const std::string& tag = r.lines.back();
        ASSERT_FALSE(tag.empty());
        EXPECT_EQ(tag[0], '\xFE') << r.trimmed(71, 25);
        // The search starts behind the first separator. If there is no second one the result is
        // npos, the largest value, and the comparison below fails as it should.
        auto second = tag.find('\xFE', 1);
        EXPECT_LT(second, 20u) << "second separator within the first 20 characters";
        EXPECT_EQ(tag.find(" KS "), std::string::npos) << "our own stamp is for sent mail";
    }
}

TEST_F(DemoPacket, RepliesReferToEarlierMessagesOfTheirConference) {
    // Holds only the messages already passed, so a reply to a later message is not found and
    // fails. The pointers stay good because records does not change during the walk.
    std::map<int, const Record*> byNumber;
    int replies = 0;
    for (const auto& r : records) {
        std::string ref = r.trimmed(108, 8);
        if (!ref.empty()) {
            ++replies;
            auto original = byNumber.find(std::stoi(ref));
            ASSERT_NE(original, byNumber.end()) << r.trimmed(1, 7);
            EXPECT_EQ(original->second->conference(), r.conference());
            EXPECT_EQ(r.trimmed(71, 25).substr(0, 4), "Re: ");
            // The reply goes to the sender of the original: its To field must equal the From field
            // there.
            EXPECT_EQ(r.trimmed(21, 25), original->second->trimmed(46, 25));
        }
        // Entered after the check, so a message cannot count as its own original.
        byNumber[std::stoi(r.trimmed(1, 7))] = &r;
    }
    EXPECT_GE(replies, 4);
}

TEST_F(DemoPacket, PictureLinesAreWholeBase36Commands) {
    for (const auto& r : records) {
        for (const auto& line : r.lines) {
            if (line.rfind("!|", 0) != 0) continue;
            std::size_t start = 2;
            // The end is allowed as a start, so a bar at the end of the line gives an empty
            // command, which the ASSERT below rejects.
            while (start <= line.size()) {
                auto bar = line.find('|', start);
                std::string cmd = line.substr(start, bar == std::string::npos ? bar : bar - start);
                ASSERT_FALSE(cmd.empty()) << line;
                // A command is one letter and then numbers of two characters, so its length is
                // odd: 1, 3, 5 and so on. The three kinds left out here do not have to keep to
                // that.
                if (cmd[0] != '@' && cmd[0] != '*' && cmd[0] != '=') {
                    EXPECT_EQ(cmd.size() % 2, 1u) << "letter and two-character numbers: " << cmd;
                }
                // Behind an "@" only the first four characters have to be digits or capitals; the
                // rest may be anything. For the other commands all characters after the first are
                // checked.
                for (char c : cmd.substr(1, cmd[0] == '@' ? 4 : std::string::npos))
                    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << cmd;
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
        }
    }
}

// ------------------------------------------------------- generated packets

TEST(GeneratedPacket, SameSeedSameBytesOtherSeedOtherBytes) {
    // The first argument is the number of messages, the second the seed. Other tests rely on equal
    // arguments giving equal bytes, also between two programs.
    auto a = builder::generatedPacket(200, 42);
    auto b = builder::generatedPacket(200, 42);
    auto c = builder::generatedPacket(200, 43);
    EXPECT_EQ(a.messagesDat(), b.messagesDat());
    EXPECT_EQ(a.controlDat(), b.controlDat());
    EXPECT_NE(a.messagesDat(), c.messagesDat());
}

// The archive made message by message is the builder's archive, byte for byte.
TEST(GeneratedPacket, WrittenStraightToAFileIsTheBuildersArchive) {
    TempDir tmp;
    ASSERT_TRUE(builder::writeGeneratedPacket(300, 9, tmp.file("GEN.QWK")));
    auto built = builder::generatedPacket(300, 9);
    // The time stamp comes from the builder's own creation text; with another one the archives
    // would differ in every member's header.
    EXPECT_EQ(tmp.read("GEN.QWK"),
              *builder::zipArchive(built.packetMembers(),
                                   builder::parseCreated(built.control().created)));
    EXPECT_FALSE(builder::writeGeneratedPacket(5, 1, tmp.file("none/GEN.QWK")));
}

TEST(GeneratedPacket, FiftyConferencesAndTheAskedNumberOfMessages) {
    auto p = builder::generatedPacket(500, 7);
    auto control = splitCrlf(p.controlDat());
    // Eleven fixed lines and fifty pairs, with no trailing names. The last conference is therefore
    // number 49 in the count line.
    ASSERT_EQ(control.size(), 11u + 100u);
    EXPECT_EQ(control[9], "500");
    EXPECT_EQ(control[10], "49");
    auto records = readRecords(p.messagesDat());
    EXPECT_EQ(records.size(), 500u);
}

TEST(GeneratedPacket, MessagesOfTwoToTwentyBlocksWithRepliesQuotesAndTaglines) {
    auto p = builder::generatedPacket(1000, 3);
    auto records = readRecords(p.messagesDat());
    ASSERT_EQ(records.size(), 1000u);
    std::set<int> sizes;
    std::map<int, const Record*> byNumber;
    int replies = 0, personal = 0, toAll = 0, highConference = 0;
    for (const auto& r : records) {
        sizes.insert(r.blocks);
        ASSERT_GE(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[r.lines.size() - 2], "---");
        EXPECT_EQ(r.lines.back()[0], '\xFE');
        for (const auto& line : r.lines)
            EXPECT_LE(line.size(), 80u);
        std::string ref = r.trimmed(108, 8);
        if (!ref.empty()) {
            ++replies;
            auto original = byNumber.find(std::stoi(ref));
            ASSERT_NE(original, byNumber.end());
            EXPECT_EQ(original->second->conference(), r.conference());
            EXPECT_EQ(r.field(71, 4), "Re: ");
        }
        // The comparisons add 0 or 1 each. The seed is fixed, so the totals checked at the end do
        // not vary from run to run.
        personal += r.trimmed(21, 25) == "JOHN DOE";
        toAll += r.trimmed(21, 25) == "ALL";
        highConference += r.conference() > 255;
        byNumber[std::stoi(r.trimmed(1, 7))] = &r;
    }
    EXPECT_EQ(*sizes.begin(), 2);
    EXPECT_EQ(*sizes.rbegin(), 20);
    // With 2 as the smallest and 20 as the largest, 19 different sizes leave no gap.
    EXPECT_EQ(sizes.size(), 19u) << "every size from 2 to 20";
    EXPECT_GT(replies, 200);
    EXPECT_GT(personal, 20);
    EXPECT_GT(toAll, 100);
    EXPECT_GT(highConference, 50);
}

// ----------------------------------------------------------------- command

std::string mkpacket() {
    // KS_BUILD_DIR comes from the build. An empty result makes the tests of the command skip
    // instead of fail when the program is not there.
    std::string path = std::string(KS_BUILD_DIR) + "/ks-mkpacket";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

TEST(MkPacketCommand, BadArgumentsGiveExitCodeTwo) {
    std::string tool = mkpacket();
    if (tool.empty()) {
        GTEST_SKIP() << "ks-mkpacket not built";
    }
    TempDir tmp;
    // Too few arguments, an unknown option, a count that is no number, counts just outside 1 to
    // 1000000, and a negative seed.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--demo"},
        {"--bogus", tmp.path()},
        {"--generate", "10", "1"},
        {"--generate", "ten", "1", tmp.file("X.QWK")},
        {"--generate", "0", "1", tmp.file("X.QWK")},
        {"--generate", "1000001", "1", tmp.file("X.QWK")},
        {"--generate", "10", "-1", tmp.file("X.QWK")},
    };
    // Copied on purpose, as the path of the program is put in front of each list.
    for (auto args : cases) {
        args.insert(args.begin(), tool);
        EXPECT_EQ(runProgram(args), 2) << (args.size() > 1 ? args[1] : "(none)");
    }
    // Arguments are checked before anything is written, so no bad call leaves a file.
    EXPECT_FALSE(tmp.exists("X.QWK"));
}

TEST(MkPacketCommand, WritesTheDemoPacketZippedAndUnpacked) {
    std::string tool = mkpacket();
    if (tool.empty()) {
        GTEST_SKIP() << "ks-mkpacket not built";
    }
    TempDir tmp;
    auto demo = builder::demoPacket();
    ASSERT_EQ(runProgram({tool, "--demo", tmp.file("out")}), 0);
    // The demo packet made by the other process must equal the one made here, down to the time
    // stamps, which come from its creation text and not from the clock.
    EXPECT_EQ(
        tmp.read("out/DEMO.QWK"),
        *builder::zipArchive(demo.packetMembers(), builder::parseCreated(demo.control().created)));
    ASSERT_EQ(runProgram({tool, "--demo-unpacked", tmp.file("loose")}), 0);
    EXPECT_EQ(tmp.read("loose/MESSAGES.DAT"), demo.messagesDat());
    EXPECT_EQ(tmp.read("loose/CONTROL.DAT"), demo.controlDat());
    EXPECT_TRUE(tmp.exists("loose/WELCOME"));
    ASSERT_EQ(runProgram({tool, "--generate", "30", "5", tmp.file("GEN.QWK")}), 0);
    auto members = parseZip(tmp.read("GEN.QWK"));
    // Only CONTROL.DAT and MESSAGES.DAT: a generated packet brings no text files.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].data, builder::generatedPacket(30, 5).messagesDat());
}

TEST(MkPacketCommand, UnwritableTargetFails) {
    std::string tool = mkpacket();
    if (tool.empty()) {
        GTEST_SKIP() << "ks-mkpacket not built";
    }
    TempDir tmp;
    // A plain file takes the name the program needs for its directory. A failed write gives exit
    // code 1, apart from the 2 for bad arguments.
    tmp.write("file", "x");
    EXPECT_EQ(runProgram({tool, "--demo", tmp.file("file")}), 1);
    EXPECT_EQ(runProgram({tool, "--generate", "5", "1", tmp.file("none/G.QWK")}), 1);
}

} // namespace
} // namespace ks::test
