#pragma once
// Bodies a door wrote in UTF-8 (which QWK does not know): found and shown in
// the PC character set, each character as its CP437 glyph where the set has
// one and as a close ASCII stand-in otherwise. The file keeps its bytes.
//
// A QWK body ends its lines with 0xE3, which is also a UTF-8 lead byte: an
// 0xE3 followed by two continuation bytes is a character, any other a line
// end.

#include <string>
#include <string_view>

namespace ks::formats {

// Valid UTF-8 holding at least one multi-byte character. Plain ASCII is not
// (it needs no conversion), nor is any CP437 text of box drawings or accents
// (their bytes do not form UTF-8 sequences).
[[nodiscard]] bool isUtf8Body(std::string_view body);

// A kludge line "CHRS: UTF-8" (after 0x01 or '@') marks the body as UTF-8.
[[nodiscard]] bool isMarkedUtf8(std::string_view body);

// The body in CP437, 0xE3 line ends kept; a byte that starts no UTF-8
// character stands as it is.
std::string utf8BodyToCp437(std::string_view body);

// The body as the program shows it: converted as above when it is UTF-8 or
// marked so, else as it is.
std::string readableText(std::string_view body);

// The body as UTF-8 text with LF line ends, for a reader outside the
// program: a UTF-8 body (found or marked as above) keeps its characters, a
// byte of it that starts none stands as its CP437 character; any other body
// is CP437. Each 0xE3 line end, CR LF and lone CR becomes LF; NUL a space.
std::string bodyAsUtf8(std::string_view body);

// The ASCII letter a Latin letter is written on ('o' for U+00F6 and
// U+0151), or 0 for any other character.
[[nodiscard]] char baseLetter(char32_t c);

// The CP437 text for one character: its glyph, a stand-in such as "..." for
// U+2026, or "?" when there is none.
std::string cp437For(char32_t c);

} // namespace ks::formats
