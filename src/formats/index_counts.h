#pragma once
// The counts of a folder's quick index, kept with it in a database's index
// file.

namespace ks::formats {

struct IndexCounts {
    int messages = 0; // index lines
    int personal = 0;
    int toAll = 0;
    int pick = 0; // pick-list entries
    bool operator==(const IndexCounts&) const = default;
};

} // namespace ks::formats
