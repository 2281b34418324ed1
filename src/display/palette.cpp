#include "display/palette.h"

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
