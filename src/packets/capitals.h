#pragma once
// ASCII capitals of every byte (core::toUpperAscii as a table), for the
// pick-list loops that fold letter case one character at a time.

#include <array>
#include <cstdint>

#include "core/text.h"

namespace ks::packets {

inline const std::array<unsigned char, 256> kCapitals = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] =
            static_cast<unsigned char>(core::toUpperAscii(static_cast<char>(b)));
    return table;
}();

inline unsigned char capitalOf(char c) {
    return kCapitals[static_cast<unsigned char>(c)];
}

// The capitals of eight characters at once: each byte 'a' to 'z' loses bit
// 5, every other byte stays.
inline std::uint64_t capitalsOf(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    const std::uint64_t low = word & ~kHigh;                // each byte below 0x80
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes; // top bit: byte >= 'a'
    const std::uint64_t pastZ = low + (0x7f - 'z') * kOnes; // top bit: byte > 'z'
    const std::uint64_t lower = (fromA & ~pastZ) & ~word & kHigh;
    return word ^ (lower >> 2);
}

} // namespace ks::packets
