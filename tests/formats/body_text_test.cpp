// Bodies as doors write them today: UTF-8 found and shown in CP437, kludge
// lines left out of the text shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "formats/kludges.h"
#include "formats/message_record.h"
#include "formats/text_lines.h"
#include "formats/utf8_body.h"

namespace ks::formats {
namespace {

TEST(Utf8Body, IsFoundOnlyInValidUtf8WithMultiByteCharacters) {
    // In a body, 0xE3 is the line end, but it is also the lead byte of some three-byte UTF-8
    // characters. It belongs to a character only when two continuation bytes follow, as in E3 81
    // 82; otherwise it ends a line. Plain ASCII gives false because it reads the same either way,
    // and one malformed sequence rejects the whole body, even beside a valid C3 A9.
    struct Case {
        const char* label;
        std::string body;
        bool utf8;
    } cases[] = {
        {"plain ASCII", "Hello\xE3there\xE3", false},
        {"e acute and one half", "Caf\xC3\xA9 \xC2\xBD\xE3", true},
        {"line ends beside characters",
         "Caf\xC3\xA9\xE3\xE3"
         "Bye\xE3",
         true},
        {"a character of three bytes after 0xE3", "\xE3\x81\x82\xE3", true},
        {"CP437 box drawing", "\xC4\xC4\xC4\xCD\xE3", false},
        {"CP437 e acute", "Caf\x82\xE3", false},
        {"a lone continuation byte", "Caf\xC3\xA9 \xA9\xE3", false},
        {"an over-long slash", "\xC0\xAF\xE3", false},
        {"cut at the end", "Caf\xC3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8Body(c.body), c.utf8) << c.label;
    // The text here is plain ASCII, so only the CHRS line can give the answer. The literal is
    // split because a hex escape takes every hex digit that follows and would swallow the C.
    EXPECT_TRUE(isMarkedUtf8("\x01"
                             "CHRS: UTF-8 4\xE3Hi\xE3"));
    EXPECT_TRUE(isMarkedUtf8("@CHRS: UTF-8 4\xE3Hi\xE3"));
    EXPECT_FALSE(isMarkedUtf8("\x01"
                              "CHRS: CP437 2\xE3Hi\xE3"));
}

TEST(Utf8Body, EachCharacterBecomesItsGlyphOrAStandIn) {
    struct Case {
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"Caf\xC3\xA9 \xC2\xBD\xE3", "Caf\x82 \xAB\xE3"},         // glyphs, line end kept
        {"\xE2\x94\x80\xE2\x95\x90\xE2\x96\x88", "\xC4\xCD\xDB"}, // box drawing
        {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s\xE2\x80\xA6", "\"Hi\" - it's..."},
        {"S\xC3\xA3o Jo\xC3\xA3o \xC3\x98l", "Sao Joao Ol"}, // base letters
        {"412 z\xC5\x82, \xC5\x81"
         "eba, \xC5\xA0koda",
         "412 zl, Leba, Skoda"},
        {"\xE2\x82\xAC"
         "5 \xE2\x84\xA2",
         "EUR5 TM"},
        {"\xCF\x80r\xC2\xB2", "pir\xFD"},       // pi's byte is the line end
        {"\xE2\x98\xBA\xF0\x9F\x98\x80", "??"}, // no glyph outside the control range
        {"Caf\xC3\xA9\xE3\x81\x82\xE3", "Caf\x82?\xE3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8BodyToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Utf8Body, AsUtf8ForReadersOutsideTheProgram) {
    const std::pair<std::string, std::string> cases[] = {
        // CP437 with 0xE3 line ends, a CR LF, a lone CR and a NUL.
        {std::string("Box \xC4\xC4 \x9B\xE3two\r\nthree\rfour\0end", 28),
         "Box ── ¢\ntwo\nthree\nfour end"},
        // Plain ASCII, eight bytes at a time and the rest.
        {"0123456789abcdefXYZ\xE3", "0123456789abcdefXYZ\n"},
        // UTF-8: 0xE3 starting a character stays one, a lone one ends the line.
        {"z\xC5\x82 \xE3\x81\x82\xE3next", "zł あ\nnext"},
        // Marked UTF-8 keeps its characters; a stray byte is its CP437 glyph.
        {"@CHRS: UTF-8\xE3\xE2\x82\xAC \x9B", "@CHRS: UTF-8\n€ ¢"},
    };
    for (const auto& [body, text] : cases)
        EXPECT_EQ(bodyAsUtf8(body), text) << body;
    EXPECT_EQ(baseLetter(U'\u00F6'), 'o');
    EXPECT_EQ(baseLetter(U'\u0141'), 'L');
    EXPECT_EQ(baseLetter(U'\u00D7'), 0); // the multiplication sign is no letter
    EXPECT_EQ(baseLetter(U'-'), 0);
}

TEST(Kludges, TopLinesAndMachineLinesAnywhereAreLeftOut) {
    struct Case {
        const char* label;
        std::string body;
        std::string shown;
    } cases[] = {
        {"Synchronet lines at the top",
         "@MSGID: 1:2/3 1a2b\xE3@REPLY: 1:2/3 99\xE3@TZ: 0100\xE3@PID: door\xE3Hello\xE3",
         "Hello\xE3"},
        {"0x01 lines and SEEN-BY anywhere",
         "\x01MSGID: 1:2/3 1\xE3Hello\xE3\x01PATH: 2/3\xE3SEEN-BY: 1/2 3\xE3"
         "Bye\xE3",
         "Hello\xE3"
         "Bye\xE3"},
        {"an @ line in the text stays", "Hello\xE3@TZ: is how doors mark it\xE3",
         "Hello\xE3@TZ: is how doors mark it\xE3"},
        {"a lower-case @ word is no kludge", "@joe: hi\xE3", "@joe: hi\xE3"},
        {"a last line without a line end", "@TZ: 0100\xE3Hi", "Hi"},
        {"nothing but kludges", "@MSGID: 1\xE3@TZ: 2\xE3", ""},
        // ENiGMA and Synchronet write UTF-8 bodies with LF line ends.
        {"LF line ends", "@MSGID: <1.2@x>\n@TZ: 103C\nThe board goes read-only.\nBye\n",
         "The board goes read-only.\nBye\n"},
        {"CR LF and lone CR", "@TZ: 103C\r\n\x01PID: x\rHi\r\n", "Hi\r\n"},
        {"QWKE lines, then kludges",
         "To: Theodosia Brackenridge-Vance\xE3Subject: Your sysop access request and the new "
         "door hours\xE3@MSGID: <1201.ea@cormorant.example>\xE3@TZ: C1A4\xE3Theodosia,\xE3",
         "Theodosia,\xE3"},
        {"kludges, then QWKE lines", "@MSGID: 1\nFrom: Bartholomew Fairweather-Lindqvist\nHi\n",
         "Hi\n"},
        {"a QWKE word in the text stays", "Hello\xE3To: whom it may concern\xE3",
         "Hello\xE3To: whom it may concern\xE3"},
        // Synchronet's Ctrl-A colour codes: 0x01 and an attribute letter.
        {"colour lines stay",
         "\x01hRed alert\xE3\x01"
         "CCyan text\xE3\x01"
         "YYellow: and a colon\xE3\x01nplain\xE3",
         "\x01hRed alert\xE3\x01"
         "CCyan text\xE3\x01"
         "YYellow: and a colon\xE3\x01nplain\xE3"},
        {"old FidoNet kludges without a colon",
         "Hi\xE3\x01INTL 2:5/1 1:2/3\xE3\x01"
         "FMPT 4\xE3",
         "Hi\xE3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutKludges(c.body), c.shown) << c.label;
}

// A door that passes UTF-8 through (ViSiON/3) may write it into the header's
// 25 bytes; with nothing whole beside them, they are read as UTF-8.
TEST(Kludges, Utf8HeaderFieldsAreReadAsUtf8) {
    std::array<std::uint8_t, kHeaderSize> header;
    header.fill(' ');
    auto put = [&](core::Field f, std::string_view text) {
        std::copy(text.begin(), text.end(), header.begin() + static_cast<long>(f.offset));
    };
    put(header::kFrom, "Micha\xC5\x82 Szczepa\xC5\x84ski");
    put(header::kSubject, "Cena: 412 z\xC5\x82 za lamp\xC4\x99 \xC5"); // cut in a character
    put(header::kTo, "Caf\x82 corner");                                // CP437 stays
    const LongHeader whole = wholeFields(nullptr, "Hello\xE3", header);
    EXPECT_EQ(whole.from, "Michal Szczepanski");
    EXPECT_EQ(whole.subject, "Cena: 412 zl za lampe");
    EXPECT_EQ(whole.to, "");
    // What HEADERS.DAT or a QWKE line gives whole wins.
    const LongHeader dat{"", "", "Micha\x88 from HEADERS.DAT"};
    EXPECT_EQ(wholeFields(&dat, "Subject: Whole subject\xE3Hi\xE3", header),
              (LongHeader{"Whole subject", "", "Micha\x88 from HEADERS.DAT"}));
}

TEST(TextLines, EveryLineEndCountsAlike) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"0xE3",
         "a\xE3\xE3"
         "b\xE3",
         {"a", "", "b"}},
        {"LF", "a\n\nb\n", {"a", "", "b"}},
        {"CR LF", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"lone CR", "a\r\rb\r", {"a", "", "b"}},
        {"mixed",
         "a\xE3"
         "b\r\nc\nd\re",
         {"a", "b", "c", "d", "e"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"no line end", "abc", {"abc"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.label;
    const TextLine last = lineAt("a\r\nbc", 3);
    EXPECT_EQ(last.text, "bc");
    EXPECT_FALSE(last.ended);
    EXPECT_EQ(last.next, 5u);
}

TEST(Kludges, QwkeLinesGiveTheWholeFieldsUnlessHeadersDatDoes) {
    const std::string body =
        "From: Bartholomew Fairweather-Lindqvist\nSubject: Fog signal schedule "
        "for the winter season \xE2\x80\x94 revised\n@TZ: C1A4\n"
        "Hello\nTo: a line of text\n";
    const LongHeader qwke = wholeFields(nullptr, body);
    EXPECT_EQ(qwke.from, "Bartholomew Fairweather-Lindqvist");
    EXPECT_EQ(qwke.subject, "Fog signal schedule for the winter season - revised"); // UTF-8 read
    EXPECT_EQ(qwke.to, ""); // after the leading block: text
    const LongHeader dat{"From HEADERS.DAT", "", ""};
    EXPECT_EQ(wholeFields(&dat, body),
              (LongHeader{"From HEADERS.DAT", "", "Bartholomew Fairweather-Lindqvist"}));
    EXPECT_EQ(wholeFields(nullptr, "Hello\xE3To: Bob\xE3"), LongHeader{});
    // Only the first kLeadingBytes are read, cut anywhere: the quick index
    // reads no more.
    const std::string cut = "To: Leopold Achterberg-Sinclair\xE3" + std::string(2000, 'x');
    EXPECT_EQ(wholeFields(nullptr, cut).to, "Leopold Achterberg-Sinclair");
    EXPECT_EQ(wholeFields(nullptr, std::string(kLeadingBytes - 4, '@') + "\xE3To: Bob").to, "");
}

} // namespace
} // namespace ks::formats
