#pragma once
// How ks-unpack and ks-pack tell the window how far they are, and hear that
// they are to stop. With KS_PROGRESS=1 in the environment they write to their
// standard output a line "task TEXT" first, then "progress DONE TOTAL" (bytes)
// at most once per MiB and at the end. SIGTERM or SIGINT stops a run at its
// next MiB; what it wrote goes as on any fault (nothing half-done stays).

#include <cstdint>
#include <functional>
#include <string>

namespace ks::archive {

// Hears how far a run is; false stops it.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The progress of this tool's one run: reporting as above when asked, and
// false from the first call after a stop signal.
Progress toolProgress(const std::string& task);

// The one line of the protocol for a step, as the tool writes it.
std::string progressLine(std::uint64_t done, std::uint64_t total);

} // namespace ks::archive
