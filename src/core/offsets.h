#pragma once
// Header offsets of a folder file, one beside each entry of the list they go
// with (the quick index's lines, the pick list, the conference runs), kept as
// numbers: a quick index of a million messages holds two of these lists.

#include <cstdint>
#include <limits>
#include <vector>

namespace ks::core {

using OffsetList = std::vector<std::uint64_t>;

// An entry with no offset: a search result that no index line goes with.
inline constexpr std::uint64_t kNoOffset = std::numeric_limits<std::uint64_t>::max();

// The offsets at the indexes given, in their order; kNoOffset for an index
// out of range.
inline OffsetList pickedOffsets(const OffsetList& from, const std::vector<int>& order) {
    OffsetList out;
    out.reserve(order.size());
    for (int k : order)
        out.push_back(k >= 0 && static_cast<std::size_t>(k) < from.size()
                          ? from[static_cast<std::size_t>(k)]
                          : kNoOffset);
    return out;
}

} // namespace ks::core
