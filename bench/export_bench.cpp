// Export of a 100,000-message database to mbox beside a bare copy of the
// same file (counter x_bare: the export's time over the copy's; goal_x_bare
// is what it may be).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "exports/export_run.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The seed is fixed, so every run exports the same bytes. A count of 0 would leave just the name
// record.
std::string database(int count) {
    std::mt19937 random(1995);
    std::string out = ks::folders::nameRecord("Benchmark");
    for (int i = 0; i < count; ++i) {
        ks::builder::SampleMessage m;
        m.number = i + 1;
        m.conference = static_cast<std::uint16_t>(random() % 20);
        m.from = "Mary Jones";
        m.subject = "Message " + std::to_string(i);
        // About half the messages get '-', the others a blank.
        m.status = random() % 2 ? '-' : ' ';
        // Drawn once per message: 3 to 22 lines.
        for (unsigned l = 0, n = 3 + random() % 20; l < n; ++l)
            m.bodyLines.push_back("A line of text of message " + std::to_string(i) + " number " +
                                  std::to_string(l));
        out += ks::builder::messageRecord(m);
    }
    return out;
}

double bareCopySeconds(const std::string& from, const std::string& to) {
    auto start = Clock::now();
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
        // The flush, and the closing of both streams at the end of the block, fall before the
        // second clock reading, so the copy's time includes handing over its last bytes.
        out.flush();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ExportMbox(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("ks-export-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "BENCH___.DB").string();
    {
        // The block frees the database image before anything is timed; from then on only the file
        // is used.
        const std::string bytes = database(static_cast<int>(state.range(0)));
        std::ofstream(db, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    double exported = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Copied anew in each iteration with the library's timer paused, so both sums cover
        // equally many runs.
        bare += bareCopySeconds(db, (dir / "COPY.DAT").string());
        state.ResumeTiming();
        auto start = Clock::now();
        // Making the source and the writer is timed along with the export.
        ks::exports::ExportRun run(
            ks::exports::folderSource(db, "", "NODE"), {},
            ks::exports::makeWriter(ks::exports::ExportFormat::Mbox, (dir / "out.mbox").string()));
        // Works in portions of up to 1,000 records until the run reports that nothing is left.
        while (run.stepRecords(1000)) {
        }
        exported += std::chrono::duration<double>(Clock::now() - start).count();
        // An export that stopped early would pass for a fast one, so it is reported as an error
        // instead.
        if (run.status() != ks::exports::ExportRun::Status::Done)
            state.SkipWithError("export failed");
    }
    // 3.0 s of exporting beside 1.5 s of copying gives 2.0, exactly the goal shown next to it. The
    // goal is only displayed; missing it fails nothing.
    state.counters["x_bare"] = exported / bare;
    state.counters["goal_x_bare"] = 2.0;
    // Bytes written per byte read, measured on the last run's output. It has to come before the
    // directory is removed.
    state.counters["out_over_in"] = static_cast<double>(fs::file_size(dir / "out.mbox")) /
                                    static_cast<double>(fs::file_size(db));
    fs::remove_all(dir);
}

// Three iterations are fixed here, so the untimed copy is also made three times.
BENCHMARK(BM_ExportMbox)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
