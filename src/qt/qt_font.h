#pragma once
// Fonts: the font record of KS.FNT as a QFont and back, and the stand-in for
// the fixed 8x12 PC font.

#include <QFont>

#include "platform/font_record.h"

namespace ks::qt {

// A monospace font whose rows fit the 12-pixel cells of the PC font.
const QFont& fixedPcFont();

// The PC font itself as a font the text box writes in, so what is typed
// looks as the message view shows it: the 8x12 glyphs, each at the Unicode
// character of its CP437 byte; characters outside the set come from the
// desktop's fallback fonts. fixedPcFont() when the glyphs cannot be loaded.
const QFont& textBoxFont();
inline constexpr const char* kPcFontFamily = "Kestrelon PC";

// The record's font: pixel size -height (a positive height is taken as the
// same size), weight, italic, underline, strike-out and face name. The
// fixed-font record gives fixedPcFont().
QFont toQFont(const platform::FontRecord& record);
// The record for a chosen font; fields a QFont does not carry (width,
// escapement, character set, ...) come from `base`.
platform::FontRecord fromQFont(const QFont& font, const platform::FontRecord& base = {});

} // namespace ks::qt
