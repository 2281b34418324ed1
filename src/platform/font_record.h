#pragma once
// A logical font description, the 50-byte record of KS.FNT.

#include <array>
#include <cstdint>
#include <string>

namespace ks::platform {

struct FontRecord {
    std::int16_t height = 0; // 0: the built-in 8x12 PC font
    std::int16_t width = 0;
    std::int16_t escapement = 0;
    std::int16_t orientation = 0;
    std::int16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; // at most 31 characters

    bool usesFixedFont() const { return height == 0; }
    bool operator==(const FontRecord&) const = default;
};

} // namespace ks::platform
