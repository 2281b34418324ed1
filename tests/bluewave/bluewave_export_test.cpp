// Export to Blue Wave: the upload files .UPL, .UPI and the message texts made
// from an outbox file, checked byte by byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bluewave/bluewave_areas.h"
#include "bluewave/bluewave_export.h"
#include "core/files.h"
#include "core/string_list.h"
#include "folders/folder_files.h"
#include "folders/message_append.h"
#include "formats/extended_header.h"
#include "formats/message_record.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace ks::test {
namespace {

using bluewave::UploadPacket;

// Reads four bytes as a little-endian number, starting with the highest byte. The cast to unsigned
// char keeps bytes above 0x7F from turning negative: 04 27 E7 65 gives 0x65E72704, which is
// 1709647620.
std::uint32_t u32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v * 256 + static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
// Little-endian as well: the bytes 40 01 give 0x40 + 256 * 1 = 320.
std::uint32_t u16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) + 256u * static_cast<unsigned char>(s[at + 1]);
}
// A NUL-terminated field: its text and that the rest is zeros.
std::string zText(const std::string& s, std::size_t at, std::size_t width) {
    // If the data ends inside the field, substr returns fewer bytes than width and the comparison
    // of the rest fails. A field without any NUL comes back whole, so the caller's text comparison
    // has to catch it.
    std::string field = s.substr(at, width);
    std::string text = field.substr(0, field.find('\0'));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_EQ(field.substr(text.size()), std::string(width - text.size(), '\0'))
        << "field at " << at;
    return text;
}
// A range cut short by the end of the data counts as not zero, since the lengths then differ.
bool zeros(const std::string& s, std::size_t at, std::size_t width) {
    return s.substr(at, width) == std::string(width, '\0');
}

// One message for the outbox. The tests fill it by position, so the order of the fields must stay
// as it is.
struct Outgoing {
    int conference;
    char status;
    std::string to, subject, reference;
    std::vector<std::string> lines;
};

class BlueWaveExportTest : public ::testing::Test {
  protected:
    // Appends one message to the outbox through the program's own writer. The order of the calls
    // decides the number in each text file's name, so tests that expect names such as 5.002 depend
    // on it.
    void add(const Outgoing& o) {
        folders::MessageFields f;
        f.status = o.status;
        f.conference = o.conference;
        f.to = o.to;
        f.from = "JOHN DOE";
        f.subject = o.subject;
        f.reference = o.reference;
        ASSERT_EQ(folders::saveToOutbox(start.path(), "NODE", f, o.lines, now),
                  folders::AppendResult::Appended);
    }
    std::string outboxPath() const {
        return core::joinPath(folders::outboxDirectory(start.path()), "NODE.MSG");
    }
    // Each call builds a new source, so a test can change a title, name or tag in its copy without
    // affecting anything else. Conferences 5 and 7 have a tag; conferenceName is left unset.
    bluewave::UploadSource source() const {
        bluewave::UploadSource s;
        s.outboxPath = outboxPath();
        s.bbsId = "NODE";
        s.userName = "JOHN DOE";
        s.readerTitle = "Kestrelon 2.10";
        s.echotags = {{5, "RETRO_COMPUTING_A622"}, {7, "LOCAL_CHAT"}};
        return s;
    }
    // Three messages in conferences 5, 5 and 7.
    void addThree() {
        // The three differ in what the attributes depend on: status '+' with a numeric reference,
        // a blank status with no reference, and status '*' with a reference that is not a number.
        add({5, '+', "Ann Reader", "Re: Hello", "17", {"Hello Ann,", "", "Bye"}});
        add({5, ' ', "ALL", "News", "", {"Plain text"}});
        add({7, '*', "SYSOP", "Re: Account", "abc", {"One", "Two"}});
    }
    // The pointer leads into the packet and lasts only as long as the packet does. A missing name
    // is recorded as a failure and yields null.
    const bluewave::UploadFile* file(const UploadPacket& p, const std::string& name) const {
        for (const auto& f : p.files)
            if (f.name == name) return &f;
        ADD_FAILURE() << "no upload file " << name;
        return nullptr;
    }

    // The dates below are UTC seconds of the clock times written here.
    TimeZoneScope zone{kUtc};
    // The outbox lies under start and the export goes to work, so a listing of work shows nothing
    // but what the export left there.
    TempDir start, work;
    // Every message is written at this moment. The expected 1709647620 is 14:07:00, that is
    // 1709596800 for midnight plus 14 * 3600 + 7 * 60; the 30 seconds do not reach the upload.
    platform::DateTime now{2024, 3, 5, 14, 7, 30, 2};
};

TEST_F(BlueWaveExportTest, UplHeaderHasThePublishedLayout) {
    addThree();
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    const std::string& upl = packet->files.at(0).bytes;
    EXPECT_EQ(packet->files.at(0).name, "NODE.UPL");
    // A header of 256 bytes and three records of 320. The check is fatal because the reads below
    // index into these bytes.
    ASSERT_EQ(upl.size(), 256u + 3 * 320);
    // From here the checks cover the header without a gap, from byte 0 to 255, so a field that
    // moves or grows fails at least one of them.
    EXPECT_TRUE(zeros(upl, 0, 30)); // regnum, vernum
    EXPECT_EQ(upl[30], 2);
    EXPECT_EQ(upl[31], 0);
    EXPECT_EQ(zText(upl, 32, 80), "Kestrelon 2.10");
    // The header states its own length and the length of a record; both must agree with the size
    // checked above.
    EXPECT_EQ(u16(upl, 112), 256u);
    EXPECT_EQ(u16(upl, 114), 320u);
    EXPECT_EQ(zText(upl, 116, 44), "JOHN DOE");
    EXPECT_TRUE(zeros(upl, 160, 44)); // alias name
    EXPECT_EQ(zText(upl, 204, 16), "Kestrelon 2.10");
    EXPECT_TRUE(zeros(upl, 220, 36)); // compress type, flags, not registered, pad
}

TEST_F(BlueWaveExportTest, UplHeaderCutsALongReaderTear) {
    add({5, ' ', "ALL", "x", "", {"x"}});
    auto s = source();
    s.readerTitle = "A Rather Long Reader Name";
    auto packet = bluewave::buildUpload(s);
    ASSERT_TRUE(packet);
    const std::string& upl = packet->files.at(0).bytes;
    // The field is 16 bytes wide with a closing NUL, so 15 characters remain. The 80-byte field at
    // 32 takes the same title whole.
    EXPECT_EQ(zText(upl, 204, 16), "A Rather Long R");
    EXPECT_EQ(zText(upl, 32, 80), "A Rather Long Reader Name");
}

TEST_F(BlueWaveExportTest, UplRecordsHaveThePublishedLayout) {
    addThree();
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    const std::string& upl = packet->files.at(0).bytes;
    struct Expected {
        const char* to;
        const char* subject;
        std::uint32_t attributes, replyTo;
        const char* file;
        const char* echotag;
    };
    // Both '+' and '*' give 0x02. The 0x20 comes from a numeric reference and not from the
    // subject: the third message begins with "Re:", but its reference "abc" yields neither the
    // flag nor a number. The file number counts through the whole outbox, so conference 7 gets
    // 7.003 and not 7.001.
    const Expected expected[] = {
        {"Ann Reader", "Re: Hello", 0x02 | 0x20, 17, "5.001", "RETRO_COMPUTING_A622"},
        {"ALL", "News", 0, 0, "5.002", "RETRO_COMPUTING_A622"},
        {"SYSOP", "Re: Account", 0x02, 0, "7.003", "LOCAL_CHAT"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        // Records start at 256, 576 and 896. The checks below cover all 320 bytes of each.
        const std::string r = upl.substr(256 + 320 * i, 320);
        const Expected& e = expected[i];
        EXPECT_EQ(zText(r, 0, 36), "JOHN DOE") << i;
        EXPECT_EQ(zText(r, 36, 36), e.to) << i;
        EXPECT_EQ(zText(r, 72, 72), e.subject) << i;
        EXPECT_TRUE(zeros(r, 144, 8)) << i; // destination zone, net, node, point
        EXPECT_EQ(u16(r, 152), e.attributes) << i;
        EXPECT_EQ(u16(r, 154), 0u) << i;          // netmail attributes
        EXPECT_EQ(u32(r, 156), 1709647620u) << i; // 2024-03-05 14:07
        EXPECT_EQ(u32(r, 160), e.replyTo) << i;
        EXPECT_EQ(zText(r, 164, 13), e.file) << i;
        EXPECT_EQ(zText(r, 177, 21), e.echotag) << i;
        EXPECT_TRUE(zeros(r, 198, 122))
            << i; // area flags, attachment, user area, network, destination
    }
}

TEST_F(BlueWaveExportTest, UpiKeepsItsLayoutWithFlagAndDate) {
    addThree();
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    const bluewave::UploadFile* upi = file(*packet, "NODE.UPI");
    ASSERT_TRUE(upi);
    // Here the header has 55 bytes and a record 184, so the records start at 55, 239 and 423.
    ASSERT_EQ(upi->bytes.size(), 55u + 3 * 184);
    EXPECT_TRUE(zeros(upi->bytes, 0, 55));
    const char* files[] = {"5.001", "5.002", "7.003"};
    // The statuses '+' and '*' appear as 0x40 in this file, where the .UPL has 0x02. That the
    // first message is a reply does not show in this byte.
    const std::uint8_t flags[] = {0x40, 0, 0x40};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string r = upi->bytes.substr(55 + 184 * i, 184);
        EXPECT_EQ(zText(r, 0, 36), "JOHN DOE") << i;
        EXPECT_EQ(u32(r, 144), 1709647620u) << i;
        EXPECT_EQ(zText(r, 148, 13), files[i]) << i;
        EXPECT_EQ(static_cast<std::uint8_t>(r[182]), flags[i]) << i;
        EXPECT_EQ(r[183], 0) << i;
    }
    // To, subject and echotag are compared for the first record only.
    EXPECT_EQ(zText(upi->bytes.substr(55, 184), 36, 36), "Ann Reader");
    EXPECT_EQ(zText(upi->bytes.substr(55, 184), 72, 72), "Re: Hello");
    EXPECT_EQ(zText(upi->bytes.substr(55, 184), 161, 21), "RETRO_COMPUTING_A622");
}

TEST_F(BlueWaveExportTest, TextFilesHaveCrLfAndNoPadding) {
    addThree();
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    // The two index files and one text for each of the three messages.
    ASSERT_EQ(packet->files.size(), 5u);
    EXPECT_EQ(packet->messages, 3);
    // Each line ends in CR LF, the last one too, and the empty line in the first message stays as
    // a bare CR LF. The comparison is exact, so blanks left over from the outbox would fail it.
    const std::pair<const char*, const char*> texts[] = {
        {"5.001", "Hello Ann,\r\n\r\nBye\r\n"},
        {"5.002", "Plain text\r\n"},
        {"7.003", "One\r\nTwo\r\n"},
    };
    for (const auto& [name, bytes] : texts) {
        const bluewave::UploadFile* f = file(*packet, name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->bytes, bytes) << name;
    }
}

TEST_F(BlueWaveExportTest, LongTextsAreCutToTheirFields) {
    // To and subject have 25 characters, as many as the QWK header holds, and must pass unchanged.
    // The user name and the echotag come from the source and can be longer than their fields.
    add({5, ' ', std::string(25, 'T'), std::string(25, 'S'), "", {"x"}});
    auto s = source();
    s.userName = std::string(40, 'U');
    s.echotags[5] = std::string(30, 'E');
    auto packet = bluewave::buildUpload(s);
    ASSERT_TRUE(packet);
    const std::string r = packet->files.at(0).bytes.substr(256, 320);
    // Each field keeps one byte for the NUL: 40 characters become 35 in a field of 36, and 30
    // become 20 in a field of 21.
    EXPECT_EQ(zText(r, 0, 36), std::string(35, 'U'));
    EXPECT_EQ(zText(r, 36, 36), std::string(25, 'T'));
    EXPECT_EQ(zText(r, 177, 21), std::string(20, 'E'));
    // The second file is the .UPI; its fields have the same widths and must be cut alike.
    const std::string u = packet->files.at(1).bytes.substr(55, 184);
    EXPECT_EQ(zText(u, 0, 36), std::string(35, 'U'));
    EXPECT_EQ(zText(u, 161, 21), std::string(20, 'E'));
}

TEST_F(BlueWaveExportTest, DamagedRecordsUseTheirOrdinal) {
    add({5, ' ', "ALL", "first", "", {"one"}});
    {
        // A header whose block count is no number.
        std::string junk(128, ' ');
        // The block count takes six characters at offset 116. The junk is exactly 128 bytes long,
        // so the message appended after it still starts on a block boundary.
        junk.replace(116, 6, "0     ");
        // Opened to append, so the first message stays, and in binary, so no byte is translated.
        // The enclosing block closes the stream, which puts the junk on disk before the next add.
        std::ofstream out(outboxPath(), std::ios::binary | std::ios::app);
        out << junk;
    }
    add({7, ' ', "ALL", "third", "", {"three"}});
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->messages, 2);
    // The damaged record counts as left out and not as a message.
    EXPECT_EQ(packet->leftOut, 1);
    ASSERT_EQ(packet->files.size(), 4u);
    EXPECT_EQ(packet->files[2].name, "5.001");
    // The damaged record uses up number 2, so the next message is 7.003 although only two are
    // exported.
    EXPECT_EQ(packet->files[3].name, "7.003");
    EXPECT_EQ(packet->files[0].bytes.size(), 256u + 2 * 320);
}

TEST_F(BlueWaveExportTest, EchotagFallsBackToTheConferenceName) {
    add({0, ' ', "ALL", "a", "", {"a"}});
    add({5, ' ', "ALL", "b", "", {"b"}});
    add({9, ' ', "ALL", "c", "", {"c"}});
    // The two lists run in parallel: a number and its name must be appended at the same position.
    core::StringList numbers(false), names(false);
    numbers.append("0");
    names.append("Main Board - 0");
    numbers.append("5");
    names.append("A Very Long Conference Name - 5");
    formats::ConferenceLists lists{numbers, names};
    auto s = source();
    s.echotags = {{0, " "}}; // blank: not known
    s.conferenceName = [lists](int n) { return formats::lookUpConferenceName(n, lists); };
    auto packet = bluewave::buildUpload(s);
    ASSERT_TRUE(packet);
    const std::string& upl = packet->files.at(0).bytes;
    // Conference 0 has only a blank tag, so its name is used.
    EXPECT_EQ(zText(upl.substr(256, 320), 177, 21), "Main Board - 0");
    // A name is cut like a tag, to 20 characters and a NUL.
    EXPECT_EQ(zText(upl.substr(256 + 320, 320), 177, 21), "A Very Long Conferen");
    // Conference 9 is in neither the tags nor the lists, so its number stands in as text.
    EXPECT_EQ(zText(upl.substr(256 + 640, 320), 177, 21), "9");
}

// The header holds the local clock time of writing; unix_date is the true UTC
// moment, the same under every time zone.
TEST(UploadDate, IsTheUtcSecondsOfTheLocalClockTime) {
    struct Case {
        const char* zone;
        const char* date;
        const char* time;
        std::uint32_t seconds;
    };
    // A date that does not exist, is not written with two digits each or is blank gives 0, while
    // an unreadable time only falls back to midnight. New York's clock is behind UTC, so its
    // offset is added: 12:00 on July 4 becomes 16:00 UTC.
    const Case cases[] = {
        {kUtc, "03-05-24", "14:07", 1709647620u},
        {kUtc, "03-14-95", "21:30", 795216600u},
        {kUtc, "01-01-70", "00:00", 0u},
        {kUtc, "12-31-69", "00:00", 3155673600u}, // two-digit years below 70 are 20xx
        {kUtc, "03-05-24", "xx:yy", 1709596800u}, // no time: midnight
        {kUtc, "02-30-24", "10:00", 0u},
        {kUtc, "3-5-24  ", "10:00", 0u},
        {kUtc, "        ", "     ", 0u},
        // Five hours west of UTC in winter, four in summer.
        {kNewYork, "03-05-24", "14:07", 1709647620u + 5 * 3600},
        {kNewYork, "07-04-24", "12:00", 1720094400u + 4 * 3600},
        {kNewYork, "03-14-95", "21:30", 795216600u + 4 * 3600}, // summer time by the zone's rule
        {kNewYork, "03-05-24", "xx:yy", 1709596800u + 5 * 3600},
        {kNewYork, "02-30-24", "10:00", 0u},
    };
    for (const auto& c : cases) {
        // The zone must be in force before uploadDate is called, because the same text stands for
        // another moment in each zone.
        TimeZoneScope zone(c.zone);
        EXPECT_EQ(bluewave::uploadDate(c.date, c.time), c.seconds) << c.zone << " " << c.date;
    }
}

// A message sent at 14:07 on the clock of a machine in New York is dated
// 19:07 UTC in both upload files; read back as UTC it is that moment.
TEST_F(BlueWaveExportTest, UploadsWrittenWestOfUtcCarryTheTrueUtcTime) {
    addThree();
    // The outbox is written once, under the fixture's UTC, and exported under both zones. It holds
    // only clock text, so the zone in force during the export decides the UTC moment.
    for (const char* z : {kUtc, kNewYork}) {
        TimeZoneScope local(z);
        auto packet = bluewave::buildUpload(source());
        ASSERT_TRUE(packet);
        // The date lies at 156 in a .UPL record and at 144 in a .UPI record; both offsets lead
        // into the first record.
        const std::uint32_t upl = u32(packet->files.at(0).bytes, 256 + 156);
        const std::uint32_t upi = u32(file(*packet, "NODE.UPI")->bytes, 55 + 144);
        EXPECT_EQ(upi, upl) << z;
        const std::time_t t = upl;
        std::tm utc{};
        // gmtime_r ignores the local zone, so the check does not depend on the scope above.
        gmtime_r(&t, &utc);
        const bool west = std::string(z) == kNewYork;
        // 14:07 plus five winter hours is 19:07, still on the same day.
        EXPECT_EQ(utc.tm_hour, west ? 19 : 14) << z;
        EXPECT_EQ(utc.tm_min, 7) << z;
        EXPECT_EQ(utc.tm_mday, 5) << z;
    }
}

// The whole To and Subject typed in the Send dialog reach the upload; the
// QWK header held only their first 25 characters.
TEST_F(BlueWaveExportTest, LongSubjectAndToReachTheUploadWhole) {
    const std::string subject = "A subject of forty-six characters, every one!";
    const std::string subject46 = subject + "!";
    ASSERT_EQ(subject46.size(), 46u);
    const std::string to = "Somebody With A Very Long Name"; // 30
    // The header fields get the first 25 characters, while the full texts stand in tagged lines at
    // the top of the body, followed by an empty line and the text itself.
    add({5,
         ' ',
         to.substr(0, 25),
         subject46.substr(0, 25),
         "",
         {formats::extendedHeaderLine(formats::kToTag, to),
          formats::extendedHeaderLine(formats::kSubjectTag, subject46), "", "Body"}});
    // Without tagged lines the header's subject counts. This message comes second, so a long
    // subject carried over from the first would show.
    add({5, ' ', "ALL", std::string(25, 's'), "", {"No extended lines"}});
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    const std::string r = packet->files.at(0).bytes.substr(256, 320);
    EXPECT_EQ(zText(r, 36, 36), to);
    EXPECT_EQ(zText(r, 72, 72), subject46);
    const std::string u = file(*packet, "NODE.UPI")->bytes.substr(55, 184);
    EXPECT_EQ(zText(u, 36, 36), to);
    EXPECT_EQ(zText(u, 72, 72), subject46);
    const std::string second = packet->files.at(0).bytes.substr(256 + 320, 320);
    EXPECT_EQ(zText(second, 72, 72), std::string(25, 's'));
}

// A reply to a converted Blue Wave message names that message's number.
TEST_F(BlueWaveExportTest, AReplyGetsReplytoAndTheReplyFlag) {
    add({5, ' ', "Ann", "Re: Hi", "4711", {"Answer"}});
    add({5, ' ', "ALL", "New", "", {"Fresh"}});
    auto packet = bluewave::buildUpload(source());
    ASSERT_TRUE(packet);
    const std::string& upl = packet->files.at(0).bytes;
    EXPECT_EQ(u32(upl, 256 + 160), 4711u);
    // Masked, because only the reply bit matters here; the record offsets are 152 for the
    // attributes and 160 for the number replied to.
    EXPECT_EQ(u16(upl, 256 + 152) & 0x20, 0x20u);
    EXPECT_EQ(u32(upl, 256 + 320 + 160), 0u);
    EXPECT_EQ(u16(upl, 256 + 320 + 152) & 0x20, 0u);
}

// Shorter numbers are filled with zeros to three digits, and longer ones keep all their digits: 3
// becomes 003, 1234 stays 1234.
TEST(UploadTextFileName, NumbersWithThreeDigitsAtLeast) {
    EXPECT_EQ(bluewave::uploadTextFileName(5, 3), "5.003");
    EXPECT_EQ(bluewave::uploadTextFileName(0, 42), "0.042");
    EXPECT_EQ(bluewave::uploadTextFileName(1001, 1234), "1001.1234");
}

TEST_F(BlueWaveExportTest, WritesTheFilesIntoWork) {
    addThree();
    ASSERT_EQ(bluewave::exportToBlueWave(source(), work.path()), bluewave::ExportResult::Written);
    std::vector<std::string> names;
    for (const auto& e : core::findFiles(work.path(), "*.*"))
        names.push_back(e.name);
    // The vectors are compared in order, so this also relies on findFiles returning the names
    // sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"5.001", "5.002", "7.003", "NODE.UPI", "NODE.UPL"}));
    EXPECT_EQ(work.read("7.003"), "One\r\nTwo\r\n");
    // Nothing of the temporary directory is left.
    std::size_t entries = 0;
    // Counts every entry without a name pattern, directories included, so a leftover that the
    // search above does not match would still show.
    for (auto it = std::filesystem::directory_iterator(work.path());
         it != std::filesystem::directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(entries, 5u);
}

TEST_F(BlueWaveExportTest, HalfAnUploadIsNone) {
    addThree();
    // NODE.UPI cannot be put in place: a directory has its name.
    std::filesystem::create_directory(work.file("NODE.UPI"));
    // One file that cannot be put in place makes the whole export fail, and the checks below
    // require that none of the other four remains.
    EXPECT_EQ(bluewave::exportToBlueWave(source(), work.path()),
              bluewave::ExportResult::WriteFailed);
    for (const char* name : {"NODE.UPL", "5.001", "5.002", "7.003"})
        EXPECT_FALSE(work.exists(name)) << name;
    std::size_t entries = 0;
    for (auto it = std::filesystem::directory_iterator(work.path());
         it != std::filesystem::directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(entries, 1u); // the directory of the test only

    // A work directory that does not exist is reported as a failed write too.
    EXPECT_EQ(bluewave::exportToBlueWave(source(), work.file("missing")),
              bluewave::ExportResult::WriteFailed);
    auto s = source();
    // The blocking directory is still in work, so this also shows that a missing outbox takes
    // precedence over the failed write.
    s.outboxPath = work.file("NONE.MSG");
    EXPECT_EQ(bluewave::exportToBlueWave(s, work.path()), bluewave::ExportResult::NoOutbox);
}

} // namespace
} // namespace ks::test
