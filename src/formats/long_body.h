#pragma once
// A body longer than the body buffer: shown cut at its last whole line, with a
// last line that says how much was left out. The file keeps the whole text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ks::formats {

// The last line of a cut body, its 0xE3 line end included.
std::string leftOutLine(std::uint64_t bytes);

// `text` (0xE3 line ends) as it fits `room` bytes: whole when it does, else
// cut after its last whole line that leaves room for the left-out line (or at
// that room, for one endless line), then the left-out line. `total` is the
// whole body's length, of which `text` may be only the first part.
std::string cutLongBody(std::string_view text, std::size_t room, std::uint64_t total);

} // namespace ks::formats
