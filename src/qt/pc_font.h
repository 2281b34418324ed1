#pragma once
// The fixed 8x12 PC font: the pictures of the 256 code page 437 bytes as
// bitmaps, made at build time from Debian's console fonts (console-data), and
// the one routine every painter's fixed-font text goes through.

#include <QColor>
#include <array>
#include <cstdint>
#include <string_view>

class QPainter;

namespace ks::qt {

inline constexpr int kPcCellWidth = 8;
inline constexpr int kPcCellHeight = 12;

// One byte per row from the top; the leftmost pixel is the top bit.
using PcGlyph = std::array<std::uint8_t, kPcCellHeight>;

// Indexed by the CP437 byte (generated).
extern const std::array<PcGlyph, 256> kPcGlyphs;
// Which fonts the glyphs came from, for the About box and the logs.
extern const char* const kPcFontSource;

// Draws the bytes in consecutive cells from (x, y): glyph pixels in `ink`,
// the rest of each cell in `paper` (an opaque colour) or left as it was
// (a transparent one, alpha 0). The cells go out as one image built in a
// buffer kept between calls, so drawing allocates nothing.
void drawPcText(QPainter& painter, int x, int y, std::string_view bytes, QRgb ink, QRgb paper);

} // namespace ks::qt
