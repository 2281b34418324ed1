/*
 * Turns colour indexes and RGB values into one another around a fixed table of sixteen colours,
 * and moves the four working colours between an array and the configuration record. Reading and
 * storing go through the same field mapping, so the array's order must match the order of the
 * bytes in the record.
 */
#include "display/palette.h"

#include <algorithm>

namespace ks::display {

const std::array<platform::Rgb, kPaletteSize> kPalette = {{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

platform::Rgb paletteColour(int index) {
    // Two's complement: the low four bits are the index mod 16 for negatives too.
    return kPalette[static_cast<std::size_t>(static_cast<unsigned>(index) & 15u)];
}

int nearestPaletteIndex(platform::Rgb colour) {
    int best = 0;
    // Negative means nothing compared yet, so entry 0 is taken at first whatever its distance.
    long bestDistance = -1;
    for (int i = 0; i < kPaletteSize; ++i) {
        const platform::Rgb& p = kPalette[static_cast<std::size_t>(i)];
        const long dr = p.r - colour.r, dg = p.g - colour.g, db = p.b - colour.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

platform::Rgb xtermColour(int index) {
    auto level = [](int step) { return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
    if (index >= 232) {
        // Index 232 gives 8 and 255 gives 238; higher indexes stay at 238.
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (std::min(index, 255) - 232));
        return {grey, grey, grey};
    }
    // Index 110 gives cube 94, with steps 2, 3 and 4 and so the levels 135, 175 and 215; indexes
    // below 16 are raised to 16, which is black.
    const int cube = std::max(index, 16) - 16;
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

namespace {
// Background, message, quote and tag colours lie side by side.
model::cfg::Byte colourField(std::size_t i) {
    return {model::cfg::kBackgroundColour.offset + i};
}
} // namespace

WorkingColours storedColours(const model::ConfigRecord& config) {
    WorkingColours c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = config.byte(colourField(i));
    return c;
}

void storeColours(model::ConfigRecord& config, const WorkingColours& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i)
        config.setByte(colourField(i), colours[i]);
}

} // namespace ks::display
