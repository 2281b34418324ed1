// Bodies as doors write them today: UTF-8 found and shown in CP437, kludge
// lines left out of the text shown.

#include <gtest/gtest.h>

#include <string>

#include "formats/kludges.h"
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

TEST(Kludges, TopLinesAndMachineLinesAnywhereAreLeftOut) {
    // Lines with '@' are dropped only in the unbroken run at the top, since further down they may
    // be what somebody wrote. Lines that start with 0x01 or SEEN-BY are dropped wherever they
    // stand. A removed line takes its line end with it, so no empty line is left behind, and a
    // body of nothing but kludges becomes empty.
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutKludges(c.body), c.shown) << c.label;
}

} // namespace
} // namespace ks::formats
