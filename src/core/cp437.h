#pragma once
// The PC character set (code page 437). The core keeps every text as CP437
// bytes; only the Qt side converts to and from Unicode.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ks::core {

// The Unicode character a byte stands for in text: bytes 0..31 and 127 are
// the control characters themselves (CR, LF, ESC keep their meaning).
char32_t cp437ToUnicode(std::uint8_t byte);
// The picture a byte shows on a PC screen, control range included
// (1 is a smiling face, 254 the small square).
char32_t cp437Glyph(std::uint8_t byte);
// The CP437 byte for a Unicode character, if the set has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t c);

// Appends the character in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 character at i, i moved past it; a malformed sequence gives
// U+FFFD.
char32_t nextUtf8(std::string_view utf8, std::size_t& i);

// Whole texts, through UTF-8. Characters without a CP437 byte become '?'.
std::string cp437ToUtf8(std::string_view bytes);
std::string utf8ToCp437(std::string_view utf8);

} // namespace ks::core
