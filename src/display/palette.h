#pragma once
// The sixteen fixed colours of the message display, in the order of the PC
// text-mode colours, and the four working colours the painters use.

#include <array>
#include <cstdint>

#include "model/config.h"
#include "platform/canvas.h"

namespace ks::display {

inline constexpr int kPaletteSize = 16;
extern const std::array<platform::Rgb, kPaletteSize> kPalette;

// The colour of an index. Indexes outside 0..15 (a picture command can give
// them) wrap round the palette: index mod 16.
platform::Rgb paletteColour(int index);

// The palette entry nearest an RGB colour (the least squared distance; the
// lower index on a tie).
int nearestPaletteIndex(platform::Rgb colour);

// The RGB colour of an xterm 256-colour index 16..255: the 6 x 6 x 6 cube,
// then 24 greys.
platform::Rgb xtermColour(int index);

// The four sections of the message colours, as indexes of the working colours.
enum ColourSection : int {
    kBackgroundSection = 0,
    kMessageSection = 1,
    kQuoteSection = 2,
    kTagSection = 3
};
using WorkingColours = std::array<std::uint8_t, 4>;
inline constexpr WorkingColours kDefaultColours{0, 15, 3, 4};

// The stored fields 383..386 of the configuration record.
WorkingColours storedColours(const model::ConfigRecord& config);
void storeColours(model::ConfigRecord& config, const WorkingColours& colours);

} // namespace ks::display
