#pragma once
// ASCII capitals of every byte (core::toUpperAscii as a table), for the
// pick-list loops that fold letter case one character at a time.

#include <array>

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

} // namespace ks::packets
