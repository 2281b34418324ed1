// Convert Blue Wave: .INF, .MIX, .FTI and .DAT of WORK into MESSAGES.DAT and
// CONTROL.DAT, on packets the sample builder writes in the published layout.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bluewave/bluewave_areas.h"
#include "bluewave/bluewave_convert.h"
#include "core/bytes.h"
#include "core/string_list.h"
#include "core/text.h"
#include "formats/bbs_info.h"
#include "formats/current_message.h"
#include "formats/headers_dat.h"
#include "formats/long_body.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "packet_builder/bluewave_builder.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using bluewave::ConversionResult;
using builder::BlueWaveBuilder;
using builder::BwArea;
using builder::BwMessage;

// Ends each line of a message body in MESSAGES.DAT, where a text file has CR and LF.
constexpr char E3 = '\xE3';

// One message cut out of MESSAGES.DAT: its 128-byte header and the body with the padding that
// follows. The offsets used with field() count from 0, so "at 8, 8 wide" is the date.
struct Converted {
    std::string header, body;
    char status() const { return header[0]; }
    std::string field(std::size_t at, std::size_t width) const { return header.substr(at, width); }
    // Low byte first. The casts keep a byte above 127 from turning negative, which would give a
    // wrong number for conference 200, for example.
    int conference() const {
        return static_cast<unsigned char>(header[123]) +
               256 * static_cast<unsigned char>(header[124]);
    }
    // The count includes the header's own block: 2 means one block of body.
    int blocks() const {
        return formats::parseBlockCount(core::ConstByteSpan(
            reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
    }
    // The body up to its last line end: what the padding follows.
    std::string text() const { return body.substr(0, body.rfind(E3) + 1); }
};

// Follows the block counts from header to header, starting behind the file's leading 128-byte
// block. A first message of 2 blocks has its header at 128 and its body at 256, so the next header
// is at 384. A wrong count therefore shows up as garbage in every later message.
std::vector<Converted> walk(const std::string& file) {
    std::vector<Converted> out;
    std::size_t at = 128;
    while (at + 128 <= file.size()) {
        Converted c{file.substr(at, 128), ""};
        // A count of 0 would leave `at` where it is and the loop would not end.
        int blocks = std::max(1, c.blocks());
        c.body = file.substr(at + 128, static_cast<std::size_t>(blocks - 1) * 128);
        out.push_back(c);
        at += static_cast<std::size_t>(blocks) * 128;
    }
    return out;
}

// Splits at CR LF. Empty lines inside the text are kept, but a final line end adds no empty entry,
// so the size is the number of lines in the file.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Fills the three values nearly every test needs; the rest stays at the builder's defaults until a
// test sets it on the returned message.
BwMessage message(std::string area, std::string from, std::vector<std::string> body) {
    BwMessage m;
    m.area = std::move(area);
    m.from = std::move(from);
    m.lines = std::move(body);
    return m;
}

// NODE: Main Board (0) and Chat (1).
BlueWaveBuilder nodePacket() {
    BlueWaveBuilder p("NODE");
    p.info().bbsName = "Node BBS";
    p.info().sysop = "Sam Sysop";
    // The area number is text, as it may also be a word like NET. It is followed by the echotag,
    // which goes to the area file, and the title, which goes to CONTROL.DAT.
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    p.addArea({"1", "CHAT", "Chat", {}, {}, false});
    return p;
}

class BlueWaveConvertTest : public ::testing::Test {
  protected:
    // The two commands are copied into CONTROL.DAT, so they are set to texts that can be
    // recognised there.
    void SetUp() override {
        config.setDefaults();
        config.setPacketInfo(model::kArchiverCommand, "ZIP -q");
        config.setPacketInfo(model::kUnarchiverCommand, "UNZIP -o");
    }

    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    ConversionResult convert(const BlueWaveBuilder& p) {
        EXPECT_TRUE(p.writeTo(work.path()));
        return run(p.bbsId());
    }
    // Separate from convert(), so that a test can damage, replace or rename a file between writing
    // the packet and converting it.
    ConversionResult run(const std::string& bbsId) {
        bluewave::BlueWaveConversion task(work.path(), start.path(), bbsId, config, ui);
        // step() does a part of the work and returns false once the conversion is over. The bound
        // turns one that does not finish into a failed test instead of a hanging run.
        for (int guard = 0; task.step() && guard < 100000; ++guard) {
        }
        return task.result();
    }
    std::vector<Converted> converted() const { return walk(work.read("MESSAGES.DAT")); }
    std::vector<std::string> control() const { return lines(work.read("CONTROL.DAT")); }
    // The conversion of one message of Main Board.
    Converted only(const BwMessage& m) {
        // Every call writes a fresh packet over the last one, so a test may call this in a loop.
        auto p = nodePacket();
        p.addMessage(m);
        convert(p);
        auto all = converted();
        EXPECT_EQ(all.size(), 1u);
        // A blank header in place of a missing message: callers read fixed offsets, and these must
        // exist even when the count was wrong.
        return all.empty() ? Converted{std::string(128, ' '), ""} : all[0];
    }

    TempDir start, work;
    model::ConfigRecord config;
    FakeUi ui;
};

TEST(BlueWaveBuilder, WritesThePublishedLayout) {
    auto p = nodePacket();
    p.addMessage(message("0", "SYSOP", {"Hi"}));
    p.addMessage(message("1", "Ann", {"Chat text"}));
    std::string inf = p.inf(), mix = p.mix(), fti = p.fti(), dat = p.dat();
    // Reads two bytes, low byte first. Some of the fields are four bytes wide, but the values here
    // are small enough to fit in the low half.
    auto u16 = [](const std::string& s, std::size_t at) {
        return static_cast<unsigned char>(s[at]) + 256 * static_cast<unsigned char>(s[at + 1]);
    };
    // A header of 1230 bytes, then 80 for each of the two areas. The header states its own length
    // at 976 and that of an .FTI record at 982.
    EXPECT_EQ(inf.size(), 1230u + 2 * 80);
    EXPECT_EQ(u16(inf, 976), 1230);
    EXPECT_EQ(u16(inf, 982), 186);
    // The second area record, six bytes in. The explicit length of 5 keeps the closing NUL in the
    // comparison, where a plain literal would stop before it.
    EXPECT_EQ(inf.substr(1230 + 80 + 6, 5), std::string("CHAT\0", 5));
    ASSERT_EQ(mix.size(), 2u * 14);
    EXPECT_EQ(u16(mix, 14 + 6), 1);    // Chat's message count
    EXPECT_EQ(u16(mix, 14 + 10), 186); // offset of its first .FTI record
    ASSERT_EQ(fti.size(), 2u * 186);
    // Each text starts with a space, which its length counts.
    EXPECT_EQ(dat, " Hi\r\n Chat text\r\n");
    // The second .FTI record: its text starts at 5, behind the five bytes of " Hi\r\n", and is 1 +
    // 9 + 2 = 12 bytes long, with the leading space and the line end counted.
    EXPECT_EQ(u16(fti, 186 + 170), 5);
    EXPECT_EQ(u16(fti, 186 + 174), 12);
}

TEST_F(BlueWaveConvertTest, WritesMessagesAndControlFile) {
    auto p = nodePacket();
    BwMessage hello = message("0", "SYSOP", {"First line", "Second line"});
    hello.subject = "Hello";
    p.addMessage(hello);
    BwMessage reply = message("1", "Ann", {"Hi"});
    reply.to = "JOHN DOE";
    p.addMessage(reply);

    auto r = convert(p);
    EXPECT_EQ(r.status, ConversionResult::Status::Converted);
    EXPECT_EQ(r.bbsId, "NODE");
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.kept, 2);
    EXPECT_EQ(r.skipped, 0);

    std::string file = work.read("MESSAGES.DAT");
    // The first block is all spaces, and the file is a whole number of blocks, without which the
    // walk from header to header would not work.
    EXPECT_EQ(file.substr(0, 128), std::string(128, ' '));
    EXPECT_EQ(file.size() % 128, 0u);
    auto all = converted();
    ASSERT_EQ(all.size(), 2u);
    const Converted& m = all[0];
    EXPECT_EQ(m.status(), ' ');
    EXPECT_EQ(m.field(8, 8), "03-14-95");
    EXPECT_EQ(m.field(16, 5), "21:30");
    EXPECT_EQ(m.field(21, 25), "ALL" + std::string(22, ' '));
    EXPECT_EQ(m.field(46, 25), "SYSOP" + std::string(20, ' '));
    EXPECT_EQ(m.field(71, 25), "Hello" + std::string(20, ' '));
    // Mark byte, origin byte 'B', two spare bytes, the BBS tag.
    EXPECT_EQ(m.field(96, 12), " B  NODE    ");
    // The block count as text: one block of header and one of body.
    EXPECT_EQ(m.field(116, 6), "2     ");
    EXPECT_EQ(m.conference(), 0);
    // The lines take 11 and 12 bytes with their ends, 23 together, and spaces fill the block to
    // 128.
    EXPECT_EQ(m.body, "First line\xE3Second line\xE3" + std::string(128 - 23, ' '));
    EXPECT_EQ(all[1].conference(), 1);
    EXPECT_EQ(all[1].text(), "Hi\xE3");

    // Eleven fixed lines, then a number and a name for each area, so two areas give 15. A question
    // mark stands where the packet has no value. The tenth line is the number of messages, the
    // eleventh the number of areas less one.
    EXPECT_EQ(control(), (std::vector<std::string>{"Node BBS", "?", "?", "Sam Sysop", "KS1234,NODE",
                                                   "?", "JOHN DOE", "ZIP -q", "UNZIP -o", "2", "1",
                                                   "0", "Main Board", "1", "Chat"}));
    // The conversion sets the same values in the configuration it was given, not just in the file.
    EXPECT_EQ(config.packetInfo(model::kPacketId), "KS1234,NODE");
    EXPECT_EQ(config.packetInfo(model::kLocation), "?");
}

// The header keeps 25 characters of each text; HEADERS.DAT beside it keeps
// them whole (the subject of 71 characters fills its field but the NUL),
// in sections named by the offset of each header.
TEST_F(BlueWaveConvertTest, KeepsTheWholeNamesAndSubjectsInHeadersDat) {
    const std::string from = "Bartholomew Fairweather-Lindqvist";
    const std::string to = "Theodosia Brackenridge-Vance, Esq.";
    const std::string subject =
        "Fog signal schedule for the winter season, revised twice since October.";
    auto p = nodePacket();
    // The body is 10 + 213 = 223 bytes with its line ends, which takes two blocks, or three with
    // the header. The second message then does not start where a one-block body would have put it.
    BwMessage whole = message("0", from, {"A text of", "three blocks" + std::string(200, '.')});
    whole.to = to;
    whole.subject = subject;
    p.addMessage(whole);
    BwMessage accented = message("1", "Ren\x82 Holmstr\x94m", {"Hej"}); // CP437 é and ö
    p.addMessage(accented);
    convert(p);

    auto all = converted();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].field(46, 25), from.substr(0, 25));
    EXPECT_EQ(all[0].field(21, 25), to.substr(0, 25));
    EXPECT_EQ(all[0].field(71, 25), subject.substr(0, 25));
    // 128 + 128 * 3 = 512. Section names are the header's offset in hexadecimal, which is why the
    // first message, at 128, is [80].
    const std::size_t second = 128 + 128 * static_cast<std::size_t>(all[0].blocks());
    EXPECT_EQ(work.read("HEADERS.DAT"),
              "[80]\r\nSender: " + from + "\r\nFrom: " + from + "\r\nTo: " + to +
                  "\r\nSubject: " + subject + "\r\n\r\n" + formats::headersSectionName(second) +
                  "\r\nSender: Ren\x82 Holmstr\x94m\r\nFrom: Ren\x82 Holmstr\x94m\r\nTo: ALL"
                  "\r\nSubject: Test\r\n\r\n");
    // Read back through the reader, whose result is keyed by the same offsets. The accented
    // letters come through as the bytes they were, without conversion.
    const formats::LongHeaders read = formats::readHeadersDat(work.path());
    EXPECT_EQ(read.at(128).from, from);
    EXPECT_EQ(read.at(128).to, to);
    EXPECT_EQ(read.at(128).subject, subject);
    EXPECT_EQ(read.at(second).from, "Ren\x82 Holmstr\x94m");
}

// The door's message numbers (.FTI msgnum) stay in the number field, where a
// reply takes the number it answers from; 0 is no number.
TEST_F(BlueWaveConvertTest, KeepsTheMessageNumbersOfTheFti) {
    auto p = nodePacket();
    struct Case {
        const char* area;
        std::uint16_t number;
        std::string field;
    } cases[] = {
        {"0", 4711, "4711   "},
        {"0", 65535, "65535  "},
        {"1", 1, "1      "},
        {"1", 0, std::string(7, ' ')},
    };
    // All cases go into one packet, so the order has to match as well: the first two in Main
    // Board, the others in Chat.
    for (const auto& c : cases) {
        BwMessage m = message(c.area, "SYSOP", {"Text"});
        m.number = c.number;
        p.addMessage(m);
    }
    convert(p);
    const auto all = converted();
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].field(1, 7), cases[i].field) << cases[i].number;
}

// Reading rules of a text: one leading space dropped, the last byte kept,
// every kind of line end one 0xE3, and a last line that ends.
TEST(BlueWaveBody, ReadsTextsWithoutLosingBytes) {
    struct Case {
        std::string stored, body;
    };
    // Some literals are split behind \xE3 because a hexadecimal escape takes in every hex digit
    // that follows: written in one piece, the C of "CR" or the b of the last line would become
    // part of the escape.
    const Case cases[] = {
        {" Hello\r\nWorld\r\n", "Hello\xE3World\xE3"},
        {" bare\rCR\r", "bare\xE3"
                        "CR\xE3"},
        {" bare\nLF\n", "bare\xE3LF\xE3"},
        {" soft\x8Dreturn", "soft\xE3return\xE3"},
        {" no final line end!", "no final line end!\xE3"},
        {"No leading space\r\n", "No leading space\xE3"},
        {"  two spaces", " two spaces\xE3"},
        {" a\r\n\r\nb", "a\xE3\xE3"
                        "b\xE3"},
        {" ", "\xE3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bluewave::blueWaveBody(c.stored), c.body) << c.stored;
}

TEST(BlueWaveBody, IsCutToTheLargestMessageWithALeftOutLine) {
    // No line end at all: cut short of the limit, with a line end.
    std::string body = bluewave::blueWaveBody(" " + std::string(20478, 'x'));
    EXPECT_LE(body.size(), 159u * 128);
    // What was kept up to and including its line end. That end was added by the cut, so it does
    // not count as a byte of the text.
    const std::size_t kept = body.find(E3) + 1;
    EXPECT_EQ(body.substr(0, kept), std::string(kept - 1, 'x') + E3);
    // 20478 bytes and the final line end, less the x's kept.
    EXPECT_EQ(body.substr(kept), formats::leftOutLine(20479 - (kept - 1)));
    // Lines: cut after the last whole line that fits; `unread` bytes count too.
    std::string text = " ";
    for (int i = 0; i < 300; ++i)
        text += std::string(98, 'a') + "\r\n";
    // The 1000 stands for bytes of the text that were not handed over. They take no part in the
    // cut but do add to the number of bytes reported as left out.
    body = bluewave::blueWaveBody(text, 1000);
    ASSERT_LE(body.size(), 20352u);
    // 64 bytes are held back for the closing note. Each line takes 98 + 1 = 99 bytes, so 20288 /
    // 99 gives 204 whole lines, or 20196 bytes. The note then reports 29700 + 1000 - 20196 =
    // 10504.
    const std::size_t lines = (20352u - 64) / 99;
    std::string wholeLines;
    for (std::size_t i = 0; i < lines; ++i)
        wholeLines += std::string(98, 'a') + E3;
    EXPECT_EQ(body.substr(0, lines * 99), wholeLines);
    EXPECT_EQ(body.substr(lines * 99), formats::leftOutLine(300 * 99 + 1000 - lines * 99));
}

TEST_F(BlueWaveConvertTest, KeepsTheLastByteOfAText) {
    BwMessage m = message("0", "SYSOP", {"Nothing lost here!"});
    // Without a line end in the packet, the exclamation mark is the last byte of the file, the one
    // that a length taken one too short would lose.
    m.finalLineEnd = false;
    EXPECT_EQ(only(m).text(), "Nothing lost here!\xE3");
}

TEST_F(BlueWaveConvertTest, SkipsTextLengthsThatCannotBeAMessage) {
    struct Case {
        std::uint32_t length;
        std::string stored; // after the leading space
        bool kept;
        int blocks;
    };
    // The length counts the leading space, so 0 and 1 both mean that there is no text, and 2 is
    // the shortest one kept. At 20479 the text no longer fits and is cut to a full 160 blocks.
    // 0xFFFFFFFF must be held to the end of the .DAT before anything is added to it or read.
    const Case cases[] = {
        {0, "", false, 0},
        {1, "", false, 0},
        {2, "X", true, 2},
        {20479, std::string(20478, 'y'), true, 160},
        // A longer text is kept, cut; one that runs past the .DAT ends with it.
        {20480, std::string(20479, 'z'), true, 160},
        {30036, std::string(30035, 'w'), true, 160},
        {0xFFFFFFFF, "big", true, 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // A Ui for each case, as the messages it collects are counted case by case.
        FakeUi caseUi;
        auto p = nodePacket();
        BwMessage m = message("0", "SYSOP", {});
        m.rawText = c.stored;
        m.length = c.length;
        p.addMessage(m);
        ASSERT_TRUE(p.writeTo(dir.path()));
        bluewave::BlueWaveConversion task(dir.path(), start.path(), "NODE", config, caseUi);
        while (task.step()) {
        }
        auto all = walk(dir.read("MESSAGES.DAT"));
        EXPECT_EQ(task.result().records, 1) << c.length;
        // A skipped record still counts in records, so records is the sum of kept and skipped
        // here.
        EXPECT_EQ(task.result().skipped, c.kept ? 0 : 1) << c.length;
        ASSERT_EQ(all.size(), c.kept ? 1u : 0u) << c.length;
        if (c.kept) {
            EXPECT_EQ(all[0].blocks(), c.blocks) << c.length;
            EXPECT_TRUE(caseUi.messages().empty()) << c.length;
        } else {
            ASSERT_EQ(caseUi.messages().size(), 1u);
            EXPECT_EQ(caseUi.messages()[0].text, "Big block or 0");
            EXPECT_EQ(caseUi.messages()[0].caption, model::kApplicationTitle);
        }
    }
}

// A door's text of 30,036 bytes: kept, cut at its last whole line with a
// line saying how much was left out; the message after it is whole.
TEST_F(BlueWaveConvertTest, ALongTextIsCutAtALineAndTheNextMessageFollows) {
    // 500 numbered lines of 58 to 60 characters, well past the 20352 bytes that a body can hold.
    // The name hides the helper lines(), which this test does not use.
    std::vector<std::string> lines;
    for (std::size_t size = 0; size < 30000; size += 60)
        lines.push_back("Line " + std::to_string(lines.size()) + std::string(52, '.'));
    auto p = nodePacket();
    p.addMessage(message("0", "LONG", lines));
    p.addMessage(message("0", "SHORT", {"After the long one."}));
    const auto result = convert(p);
    EXPECT_EQ(result.kept, 2);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_TRUE(ui.messages().empty());
    auto all = converted();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].blocks(), 160);
    const std::string text = all[0].text();
    EXPECT_EQ(text.substr(0, lines[0].size() + 1), lines[0] + E3);
    // Starts the search one byte before the final line end, so it finds the end of the line above
    // the note; one further is the first byte of the note.
    const std::size_t note = text.rfind(E3, text.size() - 2) + 1;
    EXPECT_EQ(text.substr(note, 5), "[... ");
    EXPECT_NE(text.find(" more bytes of this message not shown ...]"), std::string::npos);
    EXPECT_EQ(text[note - 2], '.'); // a whole line before it
    // The cut must not change where the next text is read from: its place comes from its own .FTI
    // record.
    EXPECT_EQ(all[1].text(), "After the long one.\xE3");
}

TEST_F(BlueWaveConvertTest, ShowsBigBlockOnceAndCountsEveryRecord) {
    auto p = nodePacket();
    for (int i = 0; i < 3; ++i) {
        BwMessage bad = message("0", "BAD", {"x"});
        // Overrides the length the builder would have written, so the record claims to have no
        // text although there is one.
        bad.length = 0;
        p.addMessage(bad);
    }
    p.addMessage(message("0", "GOOD", {"fine"}));
    auto r = convert(p);
    EXPECT_EQ(r.records, 4);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(r.kept, 1);
    // The box is shown for the first bad record and not again, so a packet full of them does not
    // ask for a click each time; the count goes on.
    EXPECT_EQ(ui.messages().size(), 1u);
    auto all = converted();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].field(46, 4), "GOOD");
}

TEST_F(BlueWaveConvertTest, ReadsNoFurtherThanTheEndOfTheDatFile) {
    auto p = nodePacket();
    p.addMessage(message("0", "FIRST", {"whole"}));
    BwMessage past = message("0", "PAST", {});
    // A start past the end leaves nothing to read, so this record is skipped.
    past.offset = 1000000; // beyond the .DAT
    p.addMessage(past);
    BwMessage cut = message("0", "CUT", {"the end"});
    // Only the length is too large here, so what there is of the text is kept. The message has to
    // come last in the packet, or the texts behind it would be read as part of it.
    cut.length = 5000; // the .DAT ends long before
    p.addMessage(cut);
    auto r = convert(p);
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.skipped, 1);
    auto all = converted();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text(), "whole\xE3");
    EXPECT_EQ(all[1].text(), "the end\xE3");
}

TEST_F(BlueWaveConvertTest, HonoursTheRecordLengthsOfTheInfHeader) {
    struct Case {
        std::uint16_t header, area, mix, fti;
    };
    // Zeros mean that the header states no lengths and the usual 1230, 80, 14 and 186 apply. The
    // last case has longer records, whose extra bytes have to be stepped over; with fixed sizes
    // the second record of each file would already be read from the wrong place.
    const Case cases[] = {{0, 0, 0, 0}, {1230, 80, 14, 186}, {1300, 100, 20, 200}};
    std::string expected;
    for (const auto& c : cases) {
        TempDir dir;
        auto p = nodePacket();
        p.info().headerLength = c.header;
        p.info().areaLength = c.area;
        p.info().mixLength = c.mix;
        p.info().ftiLength = c.fti;
        p.addMessage(message("0", "A", {"in main"}));
        p.addMessage(message("1", "B", {"in chat"}));
        p.addMessage(message("1", "C", {"in chat too"}));
        ASSERT_TRUE(p.writeTo(dir.path()));
        bluewave::BlueWaveConversion task(dir.path(), start.path(), "NODE", config, ui);
        while (task.step()) {
        }
        EXPECT_EQ(task.result().kept, 3) << c.fti;
        auto all = walk(dir.read("MESSAGES.DAT"));
        ASSERT_EQ(all.size(), 3u) << c.fti;
        EXPECT_EQ(all[2].field(46, 1), "C");
        EXPECT_EQ(all[2].conference(), 1);
        EXPECT_EQ(all[2].text(), "in chat too\xE3");
        auto control = lines(dir.read("CONTROL.DAT"));
        ASSERT_EQ(control.size(), 15u) << c.area;
        EXPECT_EQ(control[14], "Chat");
        // The first case sets the expected file and the others must match it byte for byte: the
        // record lengths may not leave a trace in the output.
        if (expected.empty()) expected = dir.read("MESSAGES.DAT");
        EXPECT_EQ(dir.read("MESSAGES.DAT"), expected) << c.fti;
    }
}

// The .MIX below lists Chat before Main Board while the .FTI holds Main
// Board's record first: only the offsets of the .MIX file the records right.
TEST_F(BlueWaveConvertTest, TakesEachAreasRecordsFromItsMixOffset) {
    struct Case {
        const char* what;
        std::uint32_t chatOffset, mainOffset;
        int mainConference; // of the message written in Main Board
    };
    // With good offsets each area finds its own record. In the second case both are useless, so
    // Chat, now listed first, gets the first record, which is MAIN's: MAIN lands in conference 1
    // and CHAT in 0.
    const Case cases[] = {
        {"offsets inside the file", 186, 0, 0},
        // Outside the file: the records are taken in file order.
        {"offsets past the end", 0x100000, 0x100000, 1},
    };
    for (const auto& c : cases) {
        auto p = nodePacket();
        p.addMessage(message("0", "MAIN", {"main"}));
        p.addMessage(message("1", "CHAT", {"chat"}));
        ASSERT_TRUE(p.writeTo(work.path()));
        std::string mix = p.mix();
        // Swaps the two 14-byte records, so that their order no longer agrees with the .FTI.
        std::string swapped = mix.substr(14, 14) + mix.substr(0, 14);
        core::writeU32(std::span(reinterpret_cast<std::uint8_t*>(swapped.data()), swapped.size()),
                       10, c.chatOffset);
        core::writeU32(std::span(reinterpret_cast<std::uint8_t*>(swapped.data()), swapped.size()),
                       14 + 10, c.mainOffset);
        // Replaces the .MIX that writeTo() has just written, so it has to come after it and before
        // run().
        work.write("NODE.MIX", swapped);
        run("NODE");
        auto all = converted();
        ASSERT_EQ(all.size(), 2u) << c.what;
        for (const auto& m : all) {
            bool main = m.field(46, 4) == "MAIN";
            EXPECT_EQ(m.conference(), main ? c.mainConference : 1 - c.mainConference) << c.what;
        }
    }
}

TEST_F(BlueWaveConvertTest, MixOffsetsLeftZeroFallBackToFileOrder) {
    auto p = nodePacket();
    p.addArea({"2", "CODE", "Code", {}, {}, false});
    p.addMessage(message("0", "MAIN", {"main"}));
    p.addMessage(message("1", "CHAT", {"chat"}));
    p.addMessage(message("2", "CODE", {"code"}));
    // A door that writes no offsets: Chat's 0 points into Main Board's records.
    std::string mix = p.mix();
    // The offset is the last four bytes of each 14-byte record, at 10, 24 and 38. For Main Board 0
    // is right; taken at its word for the others, it would give them MAIN's message again and lose
    // their own.
    for (std::size_t at = 10; at < mix.size(); at += 14)
        mix.replace(at, 4, std::string(4, '\0'));
    ASSERT_TRUE(p.writeTo(work.path()));
    work.write("NODE.MIX", mix);
    auto r = run("NODE");
    EXPECT_EQ(r.kept, 3);
    auto all = converted();
    ASSERT_EQ(all.size(), 3u);
    const char* from[] = {"MAIN", "CHAT", "CODE"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].field(46, 4), from[i]);
        EXPECT_EQ(all[i].conference(), static_cast<int>(i));
    }
}

TEST_F(BlueWaveConvertTest, GivesNonNumericAreasConferencesOfTheirOwn) {
    BlueWaveBuilder p("NODE");
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    // NET stands between two numeric areas, so its number cannot simply be the next one: it must
    // stay clear of the 5 that comes later in the list.
    p.addArea({"NET", "NETMAIL", "Netmail", {}, {}, false});
    p.addArea({"5", "CODE", "Code", {}, {}, false});
    p.addMessage(message("0", "A", {"a"}));
    p.addMessage(message("NET", "B", {"b"}));
    p.addMessage(message("5", "C", {"c"}));
    convert(p);
    auto all = converted();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].conference(), 0);
    // Above the highest numeric area (5), by its position (1): 5 + 1 + 1.
    EXPECT_EQ(all[1].conference(), 7);
    EXPECT_EQ(all[2].conference(), 5);
    auto c = control();
    // Eleven fixed lines and three pairs; the "2" is again the number of areas less one.
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[10], "2");
    // Listed by number, so every number finds its own name.
    EXPECT_EQ(std::vector<std::string>(c.begin() + 11, c.end()),
              (std::vector<std::string>{"0", "Main Board", "5", "Code", "7", "Netmail"}));

    core::StringList numbers(false), names(false);
    model::ConfigRecord record;
    // Reads the file back as it is read for an opened packet, to prove that the number in the
    // message header leads to the right name.
    ASSERT_TRUE(formats::readControlFile(work.path(), record, {numbers, names}));
    EXPECT_EQ(formats::lookUpConferenceName(7, {numbers, names}), "Netmail - 7");
}

TEST(ConferenceNumbers, NumbersEveryAreaOnce) {
    // With no numeric area at all, the position in the list is the number.
    bluewave::ConferenceNumbers all({"FIDO", "NET", "LOCAL"});
    EXPECT_EQ(all.ofArea(0), 0);
    EXPECT_EQ(all.ofArea(1), 1);
    EXPECT_EQ(all.ofArea(2), 2);
    // A .MIX area the .INF does not list gets a free number too.
    EXPECT_EQ(all.lookUp("net  "), 1);
    // The lookup above ignored case and trailing spaces. A name not listed gets a number above the
    // three in use, and keeps it: a second lookup must not hand out another.
    int other = all.lookUp("OTHER");
    EXPECT_GT(other, 2);
    EXPECT_EQ(all.lookUp("OTHER"), other);

    // 65535 is the highest number the header's two bytes can hold, so nothing is free above it. -3
    // and 70000 are out of range and are treated like the word X.
    bluewave::ConferenceNumbers mixed({"65535", "X", "-3", "70000"});
    EXPECT_EQ(mixed.ofArea(0), 65535);
    // Past 65535 the numbers start again from the lowest free one.
    EXPECT_EQ(mixed.ofArea(1), 0);
    EXPECT_EQ(mixed.ofArea(2), 1);
    EXPECT_EQ(mixed.ofArea(3), 2);
}

TEST_F(BlueWaveConvertTest, MarksPrivateMessages) {
    struct Case {
        std::uint16_t flags;
        char status;
    };
    // Bit 0x0001 alone decides: 0x0101 is private because of it, while 0x0100 without it is not.
    for (const Case& c :
         {Case{0x0000, ' '}, Case{0x0001, '+'}, Case{0x0101, '+'}, Case{0x0100, ' '}}) {
        BwMessage m = message("0", "SYSOP", {"x"});
        m.flags = c.flags;
        EXPECT_EQ(only(m).status(), c.status) << c.flags;
    }
}

TEST(BlueWaveDate, ConvertsTheCommonForms) {
    struct Case {
        const char* text;
        const char* date;
        const char* time;
    };
    // Dates come out month first, and the time without seconds and with a two-digit hour. Of two
    // leading numbers the first is the month unless it cannot be, as with 13. An impossible hour
    // such as 25 costs the time but not the date.
    const Case cases[] = {
        {"01 Jan 24  12:34:56", "01-01-24", "12:34"}, {"02 Nov 26  09:15:00", "11-02-26", "09:15"},
        {"Mon 01 Jan 24 12:34", "01-01-24", "12:34"}, {"01-02-24 12:34", "01-02-24", "12:34"},
        {"1/2/2024 7:05", "01-02-24", "07:05"},       {"2024-01-02 12:34:56", "01-02-24", "12:34"},
        {"13-02-24 12:00", "02-13-24", "12:00"}, // day first
        {" 5 dec 99 23:59", "12-05-99", "23:59"},     {"01 Jan 24", "01-01-24", ""},
        {"01 Jan 24 25:00", "01-01-24", ""},
    };
    for (const auto& c : cases) {
        auto d = bluewave::parseBlueWaveDate(c.text);
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->date, c.date) << c.text;
        EXPECT_EQ(d->time, c.time) << c.text;
    }
    // Refused are days and months that do not exist, a date where neither number can be the month,
    // one without a year and one with a year of three digits.
    for (const char* bad : {"", "Yesterday noon", "32 Jan 24 10:00", "01 Foo 24 10:00", "00-00-00",
                            "13-13-24", "01-02 12:00", "01 Jan 124"})
        EXPECT_FALSE(bluewave::parseBlueWaveDate(bad).has_value()) << bad;
}

TEST_F(BlueWaveConvertTest, KeepsTheFirstEightCharactersOfAnUnknownDate) {
    BwMessage m = message("0", "SYSOP", {"x"});
    m.date = "Yesterday noon";
    Converted c = only(m);
    EXPECT_EQ(c.field(8, 8), "Yesterda");
    // A text that is no date has no time either, so that field is left blank rather than filled
    // with the rest of the text.
    EXPECT_EQ(c.field(16, 5), "     ");
    m.date = "Mon 02 Nov 26 10:20";
    c = only(m);
    // The time follows the date at 16 without a gap, so 13 characters cover both.
    EXPECT_EQ(c.field(8, 13), "11-02-26"
                              "10:20");
}

TEST_F(BlueWaveConvertTest, LeavesOutRecordsNoAreaAnnounces) {
    auto p = nodePacket();
    p.addMessage(message("0", "MAIN", {"main"}));
    // Area 9 is in no .MIX record: two more .FTI records than announced.
    p.addMessage(message("9", "LOST", {"lost"}));
    p.addMessage(message("9", "LOST", {"lost"}));
    auto r = convert(p);
    // records counts what the areas announce, here one. The two left over go into skipped alone,
    // and the message count in CONTROL.DAT leaves them out.
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(converted().size(), 1u);
    EXPECT_EQ(control()[9], "1");
}

TEST_F(BlueWaveConvertTest, StopsWhereTheFtiEndsInsideAnArea) {
    auto p = nodePacket();
    p.addArea({"2", "X", "X", 40000, {}, false}); // claims 40000 messages, has 1
    p.addMessage(message("2", "ONE", {"one"}));
    // 100 bytes are less than a record of 186, so they must not be read as a message, nor counted
    // as a skipped one.
    std::string fti = p.fti() + std::string(100, '\x55'); // and a partial record
    ASSERT_TRUE(p.writeTo(work.path()));
    work.write("NODE.FTI", fti);
    auto r = run("NODE");
    EXPECT_EQ(r.status, ConversionResult::Status::Converted);
    // The area ends with the file: the 39999 records that were claimed but are not there are not
    // counted as skipped.
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.skipped, 0);
    ASSERT_EQ(converted().size(), 1u);
    EXPECT_EQ(converted()[0].conference(), 2);
}

TEST_F(BlueWaveConvertTest, ConvertsAPacketWhoseInfHasNoAreas) {
    auto p = nodePacket();
    p.addMessage(message("1", "CHAT", {"chat"}));
    ASSERT_TRUE(p.writeTo(work.path()));
    // Cuts the file right behind its header, which still states its lengths but is followed by no
    // area record.
    work.write("NODE.INF", p.inf().substr(0, 1230));
    auto r = run("NODE");
    EXPECT_EQ(r.kept, 1);
    auto c = control();
    ASSERT_EQ(c.size(), 11u);
    // The number of areas less one, with no areas. The message still gets conference 1, since the
    // .MIX names its area by that number.
    EXPECT_EQ(c[10], "-1");
    ASSERT_EQ(converted().size(), 1u);
    EXPECT_EQ(converted()[0].conference(), 1);
}

TEST_F(BlueWaveConvertTest, MissingFilesGiveAnEmptyPacketNotAHang) {
    struct Case {
        const char* missing;
        long kept, skipped;
    };
    // Without the .INF the usual record lengths serve and the .MIX still places the message.
    // Without the .MIX no area claims it, and without the .DAT it has no text, so it is skipped.
    // Without the .FTI there is no record to count at all.
    for (const Case& c : {Case{"NODE.INF", 1, 0}, Case{"NODE.MIX", 0, 1}, Case{"NODE.DAT", 0, 1},
                          Case{"NODE.FTI", 0, 0}}) {
        TempDir dir;
        auto p = nodePacket();
        p.addMessage(message("0", "A", {"a"}));
        ASSERT_TRUE(p.writeTo(dir.path()));
        std::remove(dir.file(c.missing).c_str());
        bluewave::BlueWaveConversion task(dir.path(), start.path(), "NODE", config, ui);
        while (task.step()) {
        }
        EXPECT_EQ(task.result().status, ConversionResult::Status::Converted) << c.missing;
        EXPECT_EQ(task.result().kept, c.kept) << c.missing;
        EXPECT_EQ(task.result().skipped, c.skipped) << c.missing;
        EXPECT_TRUE(dir.exists("CONTROL.DAT")) << c.missing;
        // Even with nothing kept, the file starts with its block of spaces, so it can be opened as
        // a packet without messages.
        EXPECT_EQ(dir.read("MESSAGES.DAT").substr(0, 128), std::string(128, ' ')) << c.missing;
    }
}

TEST_F(BlueWaveConvertTest, FindsTheFilesInAnyLetterCase) {
    auto p = nodePacket();
    p.addMessage(message("0", "A", {"a"}));
    ASSERT_TRUE(p.writeTo(work.path()));
    for (const char* ext : {"inf", "mix", "fti", "dat"})
        std::rename(work.file("NODE." + core::toUpper(ext)).c_str(),
                    work.file(std::string("node.") + ext).c_str());
    EXPECT_EQ(run("node").kept, 1);
}

TEST_F(BlueWaveConvertTest, SkipsAnEmptyFirstArea) {
    BlueWaveBuilder p("NODE");
    // Nothing is added to this area, so the one message must not be credited to it for being first
    // in the list.
    p.addArea({"0", "EMPTY", "Empty", {}, {}, true});
    p.addArea({"3", "FULL", "Full", {}, {}, false});
    p.addMessage(message("3", "A", {"a"}));
    convert(p);
    ASSERT_EQ(converted().size(), 1u);
    EXPECT_EQ(converted()[0].conference(), 3);
}

TEST_F(BlueWaveConvertTest, PacketIdBecomesTheBbsIdButNotTheTag) {
    auto p = nodePacket();
    // Two names are in play from here: the files are still called NODE, while the packet calls
    // itself HUB.
    p.info().packetId = "HUB";
    p.addArea({"2", "THIRD", "Third", {}, {}, false});
    BwMessage m = message("0", "A Thirty Character Long Name!!", {"a"});
    p.addMessage(m);
    auto r = convert(p);
    EXPECT_EQ(r.bbsId, "HUB");
    auto c = control();
    EXPECT_EQ(c[4], "KS1234,HUB");
    EXPECT_EQ(c[10], "2"); // three area records
    EXPECT_EQ(c.size(), 11u + 6);
    ASSERT_EQ(converted().size(), 1u);
    // The tag in the message header keeps the name of the files, in contrast to the ID in
    // CONTROL.DAT.
    EXPECT_EQ(converted()[0].field(100, 8), "NODE    ");
    EXPECT_EQ(converted()[0].field(46, 25), "A Thirty Character Long N");
    // The area file goes with the BBS ID the packet opens under.
    EXPECT_TRUE(start.exists("HUB.BWA"));
    EXPECT_FALSE(start.exists("NODE.BWA"));
}

TEST_F(BlueWaveConvertTest, LineBreaksInInfTextsStayOnTheirLine) {
    BlueWaveBuilder p("NODE");
    // CR and LF each become a space, hence two between the words. Left in, they would add a line
    // to CONTROL.DAT, and each value behind it would be read as the one before. The byte 0x1A in
    // the title below is replaced in the same way.
    p.info().bbsName = "Two\r\nLines";
    p.addArea({"0", "TAG\r\nX", "Bad\r\nTitle\x1A", {}, {}, false});
    p.addArea({"1", "CHAT", "Chat", {}, {}, false});
    p.addMessage(message("1", "A", {"a"}));
    convert(p);
    auto c = control();
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0], "Two  Lines");
    EXPECT_EQ(c[12], "Bad  Title ");
    EXPECT_EQ(c[14], "Chat");
    // The area file has one area to a line as well, so the echotag is treated like the title.
    EXPECT_EQ(start.read("NODE.BWA"), "0 TAG  X\r\n1 CHAT\r\n");
}

TEST_F(BlueWaveConvertTest, KeepsTheEchotagsInTheAreaFile) {
    BlueWaveBuilder p("NODE");
    p.addArea({"0", "LOCAL_GENERAL", "Main Board", {}, {}, false});
    p.addArea({"NET", "RETRO_COMPUTING_A622", "Retro", {}, {}, false});
    p.addMessage(message("0", "A", {"a"}));
    convert(p);
    // NET gets 2: the highest numeric area, 0, plus its position 1, plus 1. The file holds this
    // conference number and not the word, so that a message's conference leads to its echotag.
    EXPECT_EQ(start.read("NODE.BWA"), "0 LOCAL_GENERAL\r\n2 RETRO_COMPUTING_A622\r\n");
    auto tags = bluewave::readAreaFile(start.path(), "NODE");
    EXPECT_EQ(tags,
              (std::map<int, std::string>{{0, "LOCAL_GENERAL"}, {2, "RETRO_COMPUTING_A622"}}));
    EXPECT_TRUE(bluewave::readAreaFile(start.path(), "OTHER").empty());
}

TEST_F(BlueWaveConvertTest, RunsInTheProgressDialog) {
    auto p = nodePacket();
    // 25 messages against ten for each timer tick: the count can be seen part of the way, and the
    // last batch is not a full one.
    for (int i = 0; i < 25; ++i)
        p.addMessage(message("0", "M" + std::to_string(i), {"text"}));
    ASSERT_TRUE(p.writeTo(work.path()));
    bluewave::BlueWaveConversion task(work.path(), start.path(), "NODE", config, ui);
    packets::ProgressDialog logic(task, bluewave::blueWaveProgressTexts());
    FakeDialogHost host(packets::progressTemplate(), logic);
    host.init();
    EXPECT_EQ(host.caption(), "Converting BlueWave to QWK format...");
    EXPECT_EQ(host.text(packets::ProgressDialog::kFirstLabel), "Messages Kept:");
    EXPECT_EQ(host.text(packets::ProgressDialog::kSecondLabel), "Messages Skipped:");
    host.fireTimer(packets::ProgressDialog::kStepTimer); // opens the files
    host.fireTimer(packets::ProgressDialog::kStepTimer);
    EXPECT_EQ(host.text(packets::ProgressDialog::kFirstCount), "10");
    EXPECT_FALSE(host.ended());
    // Bounded, so a dialog that does not close by itself fails the check below and does not hang.
    for (int i = 0; i < 10 && !host.ended(); ++i)
        host.fireTimer(packets::ProgressDialog::kStepTimer);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.text(packets::ProgressDialog::kFirstCount), "25");
    EXPECT_EQ(host.text(packets::ProgressDialog::kSecondCount), "0");
    bool fullOlive = false;
    auto canvas = host.paint(packets::ProgressDialog::kArea);
    for (const auto& call : canvas.calls())
        if (call.kind == platform::DrawCall::Kind::FillRect &&
            call.colour == platform::Rgb{128, 128, 0})
            fullOlive = call.w == host.rect(packets::ProgressDialog::kArea).w;
    EXPECT_TRUE(fullOlive);
    EXPECT_EQ(converted().size(), 25u);
}

// The demo packet opens like a QWK packet and every text is whole.
TEST_F(BlueWaveConvertTest, DemoPacketShowsEveryMessageComplete) {
    auto p = builder::demoBlueWavePacket();
    auto r = convert(p);
    EXPECT_EQ(r.kept, 4);
    core::StringList numbers(false), names(false);
    model::ConfigRecord record;
    ASSERT_TRUE(formats::readControlFile(work.path(), record, {numbers, names}));
    EXPECT_EQ(formats::bbsIdFromPacketId(record.packetInfo(model::kPacketId)), "KNEST");

    // MESSAGES.DAT follows the .FTI, whose records are grouped by area, so the messages are
    // compared in that order.
    const std::vector<BwMessage> order = p.ftiOrder();
    std::size_t offset = 128;
    for (std::size_t i = 0; i < order.size(); ++i) {
        formats::HeaderBlock header{};
        formats::CurrentMessage shown;
        ASSERT_EQ(formats::readMessageAt(work.file("MESSAGES.DAT"), offset, header, shown),
                  formats::LoadError::None);
        std::string expected;
        for (const auto& line : order[i].lines)
            expected += line + "\xE3";
        std::string body(shown.bodyText());
        EXPECT_EQ(body.substr(0, expected.size()), expected) << order[i].subject;
        // Behind the expected text there may be nothing but the spaces that fill the block.
        EXPECT_EQ(body.substr(expected.size()).find_first_not_of(' '), std::string::npos);
        // The body still has its padding and is thus a whole number of blocks, so adding the
        // header's 128 bytes gives the next message. A trimmed body would lead to a place in the
        // middle of a block.
        offset += 128 + body.size();
    }
    auto all = converted();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].status(), '+');   // the private netmail
    EXPECT_EQ(all[3].conference(), 4); // "NET": above area 1, third area
    EXPECT_EQ(formats::lookUpConferenceName(4, {numbers, names}), "Netmail - 4");
    EXPECT_EQ(all[0].field(8, 13), "11-02-26"
                                   "09:15");
}

} // namespace
} // namespace ks::test
