// An index file (<base>.NDX) from fuzz input, read back against its folder
// file; what is read must be whole pairs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/string_list.h"
#include "folders/index_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static const fuzz::Scratch scratch("index-file");
    fuzz::writeFile(scratch.path() / "BASE.NDX", {reinterpret_cast<const char*>(data), size});
    core::StringList runs(false), lines(false);
    core::OffsetList runOffsets, offsets;
    formats::IndexCounts counts;
    if (folders::loadIndexFile(scratch.path().string(), "BASE.DAT", counts,
                               {runs, runOffsets, lines, offsets})) {
        if (static_cast<std::size_t>(runs.count()) != runOffsets.size() ||
            static_cast<std::size_t>(lines.count()) != offsets.size())
            std::abort();
    }
    return 0;
}
