// The search and the twit filter at 100,000 messages, beside a bare read of
// the folder file and the quick index scan of it; and the all-folders search
// over 20 databases of 10,000 messages beside a bare read of all of them.
// The reference runs right after every timed run; the counters give the
// ratio of the fastest run to the fastest reference (x_bare, x_scan) and the
// fastest run itself (best_ms). The wall times (Time) include the
// references.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/save_file.h"
#include "core/string_list.h"
#include "databases/search.h"
#include "databases/search_all.h"
#include "databases/twits.h"
#include "folders/folder_files.h"
#include "packet_builder/demo_packet.h"
#include "packets/quick_index.h"

namespace {

namespace fs = std::filesystem;
using ks::core::StringList;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 1995;
constexpr int kBig = 100'000, kSmall = 10'000, kDatabases = 20;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

template <class F> double timeOf(F&& f) {
    const auto start = Clock::now();
    f();
    return seconds(Clock::now() - start);
}

std::uint64_t bareRead(const std::string& path) {
    std::vector<char> buffer(ks::packets::kScanReadSize);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::uint64_t total = 0;
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f))
        total += got;
    std::fclose(f);
    return total;
}

struct Lists {
    StringList indexLines{true}, runs{true};
    ks::core::OffsetList messageOffsets, runOffsets;
    StringList users{true}, subjects{true}, numbers{true}, names{true};
    ks::formats::IndexCounts counts;
    ks::model::ConfigRecord config;

    void scan(const std::string& path) {
        ks::packets::QuickIndexScan s(
            {indexLines, messageOffsets, runs, runOffsets, users, subjects}, counts,
            {numbers, names}, config);
        if (!s.start(path, ks::model::FolderKind::Database))
            throw std::runtime_error("no folder " + path);
        while (s.step(1000)) {
        }
        s.finish();
    }
};

// The folder files, written once: one of 100,000 messages and 20 databases
// of 10,000 (a name record and the generated packet's records).
class Files {
  public:
    Files() {
        dir_ = fs::temp_directory_path() /
               ("ks-search-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        big_ = write("BIG.DB", kBig, kSeed);
        for (int i = 0; i < kDatabases; ++i) {
            std::string name = "DB" + std::to_string(i);
            ks::databases::SearchFolder f{
                name, write(name + ".DB", kSmall, kSeed + static_cast<unsigned>(i)),
                ks::model::FolderKind::Database};
            small_.push_back(std::move(f));
        }
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& big() const { return big_; }
    const std::vector<ks::databases::SearchFolder>& databases() const { return small_; }

  private:
    std::string write(const std::string& name, int messages, unsigned seed) {
        const std::string dat = ks::builder::generatedPacket(messages, seed).messagesDat();
        const std::string file = (dir_ / name).string();
        if (!ks::core::saveFile(file, ks::folders::nameRecord(name) + dat.substr(128)))
            throw std::runtime_error("cannot write " + file);
        return file;
    }
    fs::path dir_;
    std::string big_;
    std::vector<ks::databases::SearchFolder> small_;
};

Files& files() {
    static Files f;
    return f;
}

Lists& bigIndex() {
    static Lists lists = [] {
        Lists l;
        l.scan(files().big());
        return l;
    }();
    return lists;
}

void readBig() {
    benchmark::DoNotOptimize(bareRead(files().big()));
}

void scanBig() {
    Lists l;
    l.scan(files().big());
}

void readDatabases() {
    for (const auto& f : files().databases())
        benchmark::DoNotOptimize(bareRead(f.path));
}

// Times `run` in every iteration and the reference right after it; the
// ratio (counter `name`) compares the fastest of each, so a machine shared
// with other work moves both alike. `run` returns the seconds it timed.
template <class Run, class Reference>
void timed(benchmark::State& state, const char* name, Run&& run, Reference&& reference) {
    reference(); // the files in the page cache first
    double best = 1e9, bestReference = 1e9;
    for (auto _ : state) {
        best = std::min(best, run());
        bestReference = std::min(bestReference, timeOf(reference));
    }
    state.counters[name] = best / bestReference;
    state.counters["best_ms"] = best * 1e3;
}

void BM_BareRead(benchmark::State& state) {
    timed(
        state, "x_bare", [] { return timeOf(readBig); }, readBig);
}

void BM_QuickIndexScan(benchmark::State& state) {
    timed(
        state, "x_bare", [] { return timeOf(scanBig); }, readBig);
}

void BM_BodySearch(benchmark::State& state) {
    auto& index = bigIndex();
    long found = 0;
    timed(
        state, "x_bare",
        [&] {
            StringList results(true);
            return timeOf([&] {
                ks::databases::BodySearch search(files().big(), "Zorbly", index.indexLines,
                                                 index.messageOffsets, results);
                while (search.stepRecords(1000)) {
                }
                found = search.secondCount();
            });
        },
        readBig);
    state.counters["found"] = static_cast<double>(found);
}

// The folder walk alone, every record read and nothing tested: what the
// body search costs beyond its tests.
void BM_FolderWalk(benchmark::State& state) {
    timed(
        state, "x_bare",
        [] {
            return timeOf([] {
                ks::databases::FolderWalk walk(files().big());
                long records = 0;
                while (walk.next())
                    ++records;
                benchmark::DoNotOptimize(records);
            });
        },
        readBig);
}

void BM_FieldSearch(benchmark::State& state) {
    auto& index = bigIndex();
    ks::databases::SearchCriteria c;
    c.useFrom = c.useTo = c.useSubject = true;
    c.from = "SMITH";
    c.to = "Nobody";
    c.subject = "pointers";
    int hits = 0;
    timed(
        state, "x_scan",
        [&] {
            StringList results(true);
            const double t =
                timeOf([&] { ks::databases::fieldSearch(index.indexLines, c, results); });
            hits = results.count();
            return t;
        },
        scanBig);
    state.counters["hits"] = hits;
}

void BM_TwitFilter50(benchmark::State& state) {
    auto& index = bigIndex();
    // Ten senders of the folder and forty names that occur nowhere.
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        std::string_view line = index.indexLines.get(i * 997);
        if (line.starts_with("* ")) line.remove_prefix(2);
        names.emplace_back(line.substr(0, line.find(" > ")));
    }
    for (int i = 0; names.size() < 50; ++i)
        names.push_back("NOBODY NUMBER " + std::to_string(i));
    int removed = 0;
    timed(
        state, "x_scan",
        [&] {
            StringList lines(true);
            ks::core::OffsetList offsets;
            lines.assign(index.indexLines);
            offsets = index.messageOffsets;
            auto counts = index.counts;
            return timeOf(
                [&] { removed = ks::databases::filterTwits(lines, offsets, counts, names); });
        },
        scanBig);
    state.counters["removed"] = removed;
}

void BM_AllFoldersBodySearch(benchmark::State& state) {
    ks::databases::SearchCriteria c;
    c.useBody = true;
    c.body = "Zorbly";
    timed(
        state, "x_bare",
        [&] {
            return timeOf([&] {
                ks::databases::AllFoldersSearch search(files().databases(), c, {});
                while (search.stepRecords(1000)) {
                }
                benchmark::DoNotOptimize(search.hits().size());
            });
        },
        readDatabases);
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickIndexScan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BodySearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FolderWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FieldSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TwitFilter50)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AllFoldersBodySearch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
