#pragma once
// Small text helpers over CP437 byte strings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::core {

// Trailing spaces removed; a text of only spaces becomes one space, an empty
// text stays empty.
std::string rightTrim(std::string_view text);
// Leading spaces and tabs removed, and trailing bytes that are in `trailing`.
std::string_view trimmed(std::string_view text, std::string_view trailing);

// The lines of a text file, each ended by LF with a CR before it dropped; a
// last line without LF is a line too.
std::vector<std::string_view> fileLines(std::string_view text);

// ASCII letter case only: CP437 bytes above 127 are left alone, as the PC did.
char toUpperAscii(char c);
std::string toUpper(std::string_view text);
int compareIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);
[[nodiscard]] bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The whole text as a decimal integer: leading spaces skipped, an optional
// sign, then digits to the very end. Anything else fails.
[[nodiscard]] std::optional<long> parseWholeInt(std::string_view text);

// The leading integer of a text (leading spaces, optional sign, digits; the
// rest ignored); 0 when there are no digits. Like the C library's atoi.
long leadingInt(std::string_view text);

// Cut to at most n characters.
std::string cut(std::string_view text, std::size_t n);

// A text that goes on one line of a text file: a CR, LF or ^Z in it would
// end the line, or the file, so each becomes a space.
std::string oneLine(std::string text);

// The last two decimal digits of a date or time field, "07" for 7 and "05"
// for 2005; a negative value counts back from 100 (-1 gives "99").
std::string twoDigits(long value);

} // namespace ks::core
