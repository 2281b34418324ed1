#pragma once
// The colour codes today's doors put into bodies besides @X and ANSI:
// Synchronet's Ctrl-A codes, the pipe codes of Renegade, Mystic, ENiGMA and
// ViSiON/3 (|00..|23), WWIV's heart codes (0x03 and a digit) and Celerity's
// bar-and-letter codes. A body is read in one dialect, chosen from the whole
// body; its codes are applied when it is laid out, so the text box (the Edit
// Box, quoting) holds only what is shown and the painter gets a PC attribute
// (background << 4 | foreground) for every character.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks::display {

enum class ColourCodes : std::uint8_t { None, CtrlA, Pipe, Heart, Celerity };

// The dialect of a body's codes; None when it has none, or when what looks
// like one could be text (a bar in "a|b", a table drawn with bars, "|99").
// FidoNet kludge lines (0x01 and a capital word with ':') are no codes.
[[nodiscard]] ColourCodes colourCodesOf(std::string_view body);

// What the codes leave of one line: its characters and their attributes,
// side by side.
struct CodedLine {
    std::string glyphs;
    std::string attributes;
};

inline constexpr std::uint8_t kCodedDefault = 0x07; // light grey on black

// The body's lines (any line ends) with the codes applied: colours carry
// over from line to line; the cursor codes of Ctrl-A move within the line
// (carriage return, backspace, cursor right, clear to end of line) or start
// a new one (line feed, clear screen, home); nothing shown is wiped.
// A FidoNet kludge line is kept as it is, in the default colours.
[[nodiscard]] std::vector<CodedLine> applyColourCodes(std::string_view body, ColourCodes codes);

} // namespace ks::display
