// A Blue Wave packet from fuzz input: four files (NODE.INF, NODE.MIX,
// NODE.FTI, NODE.DAT) in one input, converted to MESSAGES.DAT and
// CONTROL.DAT. The conversion must end, and its folder stay within what the
// .FTI and .DAT can make.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "bluewave/bluewave_convert.h"
#include "fuzz_input.h"
#include "support/fake_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static const fuzz::Scratch scratch("bluewave");
    auto parts = fuzz::splitInput(data, size, 4);
    auto work = scratch.fresh("work");
    auto start = scratch.fresh("start");
    const char* names[] = {"NODE.INF", "NODE.MIX", "NODE.FTI", "NODE.DAT"};
    for (std::size_t i = 0; i < 4; ++i)
        fuzz::writeFile(work / names[i], parts[i]);
    model::ConfigRecord config;
    config.setDefaults();
    test::FakeUi ui;
    bluewave::BlueWaveConversion task(work.string(), start.string(), "NODE", config, ui);
    // Each step converts a slice of records; the records are bounded by the .FTI.
    const long steps = static_cast<long>(parts[2].size() / 186 + 10);
    long n = 0;
    while (task.step())
        if (++n > steps) std::abort();
    std::error_code ec;
    auto out = std::filesystem::file_size(work / "MESSAGES.DAT", ec);
    if (!ec) {
        // 128 bytes ahead, each record one header and at most 159 body blocks.
        std::uint64_t records = parts[2].size() / 186;
        if (out > 128 + records * 160 * 128) std::abort();
    }
    return 0;
}
