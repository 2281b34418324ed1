/*
 * Pins down the text and byte helpers by literal input and expected output, with no state shared
 * between tests. Text is handled as raw PC bytes until the code page 437 conversions turn it into
 * Unicode. The record field checks write into one array and read the same bytes back, so the order
 * of those steps matters.
 */
#include <gtest/gtest.h>

#include "core/bytes.h"
#include "core/cp437.h"
#include "core/text.h"

using namespace ks::core;

// A text of blanks shrinks to one blank, not to nothing, while an empty text stays empty.
TEST(Text, RightTrim) {
    EXPECT_EQ(rightTrim("JOHN DOE   "), "JOHN DOE");
    EXPECT_EQ(rightTrim("     "), " ");
    EXPECT_EQ(rightTrim(""), "");
    EXPECT_EQ(rightTrim(" a b "), " a b");
}

TEST(Text, TrimmedKeepsWhatItIsNotToldToCut) {
    EXPECT_EQ(trimmed(" \tUtf8 \t", " \t"), "Utf8");
    EXPECT_EQ(trimmed("  value\r", " \t"), "value\r");
    EXPECT_EQ(trimmed("  value \r", " \t\r"), "value");
    EXPECT_EQ(trimmed(" \t ", " \t"), "");
    EXPECT_EQ(trimmed("\rx", " \t\r"), "\rx"); // only the end loses the extra bytes
}

// A final LF opens no further line, so the first text gives two lines, but an LF with nothing
// before it gives an empty one.
TEST(Text, FileLinesEndAtLfWithOrWithoutCr) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(fileLines("a\r\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(fileLines("a\n\nlast"), (Lines{"a", "", "last"}));
    EXPECT_EQ(fileLines("lone\rcr\n"), (Lines{"lone\rcr"}));
    EXPECT_EQ(fileLines("\r\n"), (Lines{""}));
    EXPECT_TRUE(fileLines("").empty());
}

// The whole parse takes leading blanks and a sign but refuses trailing bytes; the leading parse
// stops after the digits and gives 0 when there are none.
TEST(Text, WholeAndLeadingIntegers) {
    EXPECT_EQ(parseWholeInt("  12"), 12);
    EXPECT_EQ(parseWholeInt("-3"), -3);
    EXPECT_EQ(parseWholeInt("12 "), std::nullopt);
    EXPECT_EQ(parseWholeInt("12ab"), std::nullopt);
    EXPECT_EQ(parseWholeInt(""), std::nullopt);
    EXPECT_EQ(parseWholeInt("+"), std::nullopt);
    EXPECT_EQ(leadingInt(" 42abc"), 42);
    EXPECT_EQ(leadingInt("x"), 0);
    EXPECT_EQ(leadingInt("99999999999999999999"),
              leadingInt("99999999999999999999")); // no overflow trap
}

TEST(Text, CaseIgnoringCompareLeavesPcLettersAlone) {
    EXPECT_TRUE(equalsIgnoreCase("control.dat", "CONTROL.DAT"));
    EXPECT_FALSE(equalsIgnoreCase("\x84", "\x8E")); // a-umlaut and A-umlaut are different bytes
    EXPECT_LT(compareIgnoreCase("abc", "ABD"), 0);
    EXPECT_TRUE(startsWithIgnoreCase("Re: hello", "RE:"));
}

TEST(Text, OneLineTurnsLineAndFileEndsIntoSpaces) {
    EXPECT_EQ(oneLine("A\rB\nC\x1A"
                      "D\xB3 E"),
              "A B C D\xB3 E"); // a PC picture stays
    EXPECT_EQ(oneLine(""), "");
}

TEST(Text, TwoDigitsOfADateField) {
    // Negative values wrap into 0 to 99: -1 gives 99, not 01.
    const std::pair<long, const char*> cases[] = {
        {7, "07"}, {0, "00"}, {31, "31"}, {2005, "05"}, {1999, "99"}, {-1, "99"}, {-100, "00"}};
    for (const auto& [value, digits] : cases)
        EXPECT_EQ(twoDigits(value), digits) << value;
}

TEST(Bytes, FieldsAtTheirOffsets) {
    std::array<std::uint8_t, 16> r{};
    r.fill(0xAA);
    // Five bytes hold four letters and the closing zero, which lands at offset 2 + 4 = 6.
    writeZText(r, Field{2, 5}, "HELLO WORLD");
    EXPECT_EQ(readZText(r, Field{2, 5}), "HELL");
    EXPECT_EQ(r[6], 0);
    EXPECT_EQ(r[7], 0xAA); // bytes after the field untouched
    writePadded(r, Field{8, 4}, "ab");
    EXPECT_EQ(readRaw(r, Field{8, 4}), "ab  ");
    writeI16(r, 12, -2);
    EXPECT_EQ(r[12], 0xFE);
    EXPECT_EQ(r[13], 0xFF);
    EXPECT_EQ(readI16(r, 12), -2);
    // 261 is 0x0105, stored low byte first.
    writeU16(r, 0, 261);
    EXPECT_EQ(r[0], 0x05);
    EXPECT_EQ(r[1], 0x01);
    // Bytes 14 to 17 would run past the 16-byte array.
    EXPECT_THROW(readRaw(r, Field{14, 4}), std::out_of_range);
}

TEST(Cp437, BoxDrawingAndThePcPicturesRoundTrip) {
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
    EXPECT_EQ(cp437Glyph(254), U'\u25A0');
    EXPECT_EQ(cp437Glyph(1), U'\u263A');
    EXPECT_EQ(cp437ToUnicode(13), U'\r'); // control characters keep their meaning in text
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << b;
    }
    EXPECT_EQ(utf8ToCp437("\u20AC"), "?"); // no euro sign on a PC
}
