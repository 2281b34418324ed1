// The message bases at 100,000 and 762,000 messages, each beside a bare copy or read of
// the same bytes (counter x_bare: the run's time over the bare one's):
// routing a packet into 20 databases, packing a database with Delete
// Marked, and the overview of 14 databases of 10,000 messages each.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/string_list.h"
#include "databases/overview.h"
#include "databases/pack.h"
#include "databases/routing.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Shared by the generated messages and by the lists and routes in BM_RoutePacket: numbers are
// drawn from 0 to 19, so every drawn conference has a list entry and a route.
constexpr int kConferences = 20;

// Builds the whole file in memory: one name record, then the message records end to end. The same
// arguments give the same bytes, because the standard fixes the output of mt19937 and the code
// takes remainders instead of a library distribution.
std::string messageFile(int count, int conferences, unsigned seed) {
    std::mt19937 random(seed);
    std::string out = ks::folders::nameRecord("Benchmark");
    for (int i = 0; i < count; ++i) {
        ks::builder::SampleMessage m;
        m.number = i + 1;
        m.conference = static_cast<std::uint16_t>(random() % conferences);
        m.subject = "Message " + std::to_string(i);
        // About one message in ten gets a 'D' here, the others a blank. Each draw moves the
        // generator on, so adding or dropping one changes all later messages.
        m.password[0] = random() % 10 == 0 ? 'D' : ' ';
        // The line count is drawn once, in the loop's initialiser: 3 plus 0 to 19 gives 3 to 22
        // lines.
        for (unsigned l = 0, n = 3 + random() % 20; l < n; ++l)
            m.bodyLines.push_back("A line of text of message " + std::to_string(i) + " number " +
                                  std::to_string(l));
        out += ks::builder::messageRecord(m);
    }
    return out;
}

// A scratch directory that lives as long as the object. The process id in the name keeps two
// benchmark processes apart. The benchmarks declare it first, so it is destroyed last, after
// whatever used its files.
struct Dir {
    fs::path path = fs::temp_directory_path() / ("ks-bases-bench-" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path / "WORK"); }
    ~Dir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// The stream is a temporary, closed at the end of the statement, so the bytes are handed to the
// system before the caller opens the file.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double bareCopySeconds(const std::string& from, const std::string& to) {
    auto start = Clock::now();
    {
        // The inner block closes both streams before the clock is read again, so flushing the
        // output's last buffer counts as part of the copy.
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bareReadSeconds(const std::vector<std::string>& files) {
    auto start = Clock::now();
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        // A short last read fails but still delivers bytes, hence the second test. A file of
        // 100,000 bytes gives 65,536, then 34,464 with the stream failed, then 0, which ends the
        // loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0)
            total += static_cast<std::size_t>(in.gcount());
    }
    // Using the total keeps the compiler from dropping the sum.
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RoutePacket(benchmark::State& state) {
    Dir dir;
    writeBytes(dir.file("WORK/MESSAGES.DAT"),
               messageFile(static_cast<int>(state.range(0)), kConferences, 1995) +
                   std::string(256, ' '));
    ks::core::StringList numbers(false), names(false);
    ks::databases::RouteList routes;
    // Numbers and names grow in step, so one index serves both. The learned key joins the node
    // given to the run below and the exact list name: conference 3 is "NODE : Conference - 3" and
    // goes to "Base 3". Change the node or the name in one place and the key no longer matches.
    for (int c = 0; c < kConferences; ++c) {
        numbers.append(std::to_string(c));
        names.append("Conference - " + std::to_string(c));
        routes.learn("NODE : Conference - " + std::to_string(c), "Base " + std::to_string(c));
    }
    double routed = 0, bare = 0;
    for (auto _ : state) {
        // Deleting old results and making the reference copy stay out of the library's time; the
        // packet itself is kept for all runs.
        state.PauseTiming();
        // The databases and the record of what was routed: each run routes anew.
        for (const auto& e : fs::directory_iterator(dir.path))
            if (e.path().extension() == ".DB" || e.path().filename() == "KS.RTD")
                fs::remove(e.path());
        // One copy per iteration, so both sums cover the same number of runs and their quotient
        // compares like with like.
        bare += bareCopySeconds(dir.file("WORK/MESSAGES.DAT"), dir.file("COPY.DAT"));
        state.ResumeTiming();
        auto start = Clock::now();
        // Constructing the run is inside the timed part, so its set-up counts as routing. The
        // first callback has no answer for any argument, and the second ignores what it is told.
        ks::databases::RoutingRun run(
            {dir.file("WORK"), dir.path.string(), "NODE", "", {numbers, names}, false}, routes,
            [](const std::string&) { return std::nullopt; }, [](const std::string&) {});
        while (run.step()) {
        }
        routed += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(run.firstCount());
    }
    // A quotient of sums: 1.2 s of routing beside 0.4 s of copying gives 3.
    state.counters["x_bare"] = routed / bare;
}

void BM_PackDatabase(benchmark::State& state) {
    Dir dir;
    std::string database = messageFile(static_cast<int>(state.range(0)), kConferences, 7);
    double packed = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Written afresh for each run, so that a later one does not time a file that an earlier
        // one has already packed. The file name is the run's "Bench" in capitals, filled up with
        // underscores to eight characters; the two belong together.
        writeBytes(dir.file("BENCH___.DB"), database);
        bare += bareCopySeconds(dir.file("BENCH___.DB"), dir.file("COPY.DAT"));
        state.ResumeTiming();
        auto start = Clock::now();
        ks::databases::PackRun run(dir.path.string(), "Bench",
                                   {false, true, false, 30, {2027, 1, 5}});
        while (run.step()) {
        }
        packed += std::chrono::duration<double>(Clock::now() - start).count();
        // A run that gave up early would look fast, so any other end marks the benchmark as
        // failed, and the library starts no further iteration.
        if (run.status() != ks::databases::PackRun::Status::Packed)
            state.SkipWithError("pack failed");
    }
    state.counters["x_bare"] = packed / bare;
}

void BM_Overview(benchmark::State& state) {
    Dir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 14; ++i) {
        files.push_back(dir.file("BASE" + std::to_string(i) + ".DB"));
        // Seeds 100 to 113 give each database its own messages. The files are written once, before
        // the loop, since the loop only reads them.
        writeBytes(files.back(),
                   messageFile(static_cast<int>(state.range(0)), kConferences, 100 + i));
    }
    const ks::databases::OverviewColours colours{
        {0, 255, 255}, {0, 0, 255}, {0, 128, 0}, {255, 0, 0}, {0, 0, 0}};
    double drawn = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bare += bareReadSeconds(files);
        state.ResumeTiming();
        auto start = Clock::now();
        long total = 0;
        for (const auto& f : files)
            total += ks::databases::readOverviewRow(f, colours).total;
        // Both sums span all 14 files, so the ratio is for the whole overview and not for one row.
        drawn += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(total);
    }
    state.counters["x_bare"] = drawn / bare;
}

// The fixed count replaces the library's own search for one, which could repeat the costly untimed
// preparation many times.
BENCHMARK(BM_RoutePacket)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackDatabase)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The gigabyte packet's count: one run each, the bare copy beside it.
BENCHMARK(BM_RoutePacket)->Arg(762000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackDatabase)->Arg(762000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The argument is the size of one database: 14 times 10,000 makes 140,000 messages an iteration.
BENCHMARK(BM_Overview)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
