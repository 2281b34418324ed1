// The search and the twit filter at 100,000 messages, beside a bare read of
// the folder file and the quick index scan of it; and the all-folders search
// over 20 databases of 10,000 messages beside a bare read of all of them.
// Each figure is the time of one run; the counters give its ratio to its
// reference (x_bare, x_scan), measured in the same process.

#include <benchmark/benchmark.h>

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
    StringList indexLines{true}, messageOffsets{true}, runs{true}, runOffsets{true};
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

double bareBig() {
    static double t = [] {
        bareRead(files().big()); // the file in the page cache first
        return timeOf([] { benchmark::DoNotOptimize(bareRead(files().big())); });
    }();
    return t;
}

double scanBig() {
    static double t = timeOf([] {
        Lists l;
        l.scan(files().big());
    });
    return t;
}

void report(benchmark::State& state, double total, int runs, double reference, const char* name) {
    state.counters[name] = total / runs / reference;
}

void BM_BareRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(files().big()));
}

void BM_QuickIndexScan(benchmark::State& state) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        Lists l;
        total += timeOf([&] { l.scan(files().big()); });
        ++runs;
    }
    report(state, total, runs, bareBig(), "x_bare");
}

void BM_BodySearch(benchmark::State& state) {
    auto& index = bigIndex();
    double total = 0;
    int runs = 0;
    long found = 0;
    for (auto _ : state) {
        StringList results(true);
        total += timeOf([&] {
            ks::databases::BodySearch search(files().big(), "Zorbly", index.indexLines,
                                             index.messageOffsets, results);
            while (search.stepRecords(1000)) {
            }
            found = search.secondCount();
        });
        ++runs;
    }
    state.counters["found"] = static_cast<double>(found);
    report(state, total, runs, bareBig(), "x_bare");
}

// The folder walk alone, every record read and nothing tested: what the
// body search costs beyond its tests.
void BM_FolderWalk(benchmark::State& state) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        total += timeOf([&] {
            ks::databases::FolderWalk walk(files().big());
            long records = 0;
            while (walk.next())
                ++records;
            benchmark::DoNotOptimize(records);
        });
        ++runs;
    }
    report(state, total, runs, bareBig(), "x_bare");
}

void BM_FieldSearch(benchmark::State& state) {
    auto& index = bigIndex();
    ks::databases::SearchCriteria c;
    c.useFrom = c.useTo = c.useSubject = true;
    c.from = "SMITH";
    c.to = "Nobody";
    c.subject = "pointers";
    double total = 0;
    int runs = 0;
    int hits = 0;
    for (auto _ : state) {
        StringList results(true);
        total += timeOf([&] { ks::databases::fieldSearch(index.indexLines, c, results); });
        hits = results.count();
        ++runs;
    }
    state.counters["hits"] = hits;
    report(state, total, runs, scanBig(), "x_scan");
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
    double total = 0;
    int runs = 0, removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StringList lines(true), offsets(true);
        lines.assign(index.indexLines);
        offsets.assign(index.messageOffsets);
        auto counts = index.counts;
        state.ResumeTiming();
        total +=
            timeOf([&] { removed = ks::databases::filterTwits(lines, offsets, counts, names); });
        ++runs;
    }
    state.counters["removed"] = removed;
    report(state, total, runs, scanBig(), "x_scan");
}

void BM_AllFoldersBodySearch(benchmark::State& state) {
    const auto& dbs = files().databases();
    static double bare = [&dbs] {
        for (const auto& f : dbs)
            bareRead(f.path);
        return timeOf([&dbs] {
            for (const auto& f : dbs)
                benchmark::DoNotOptimize(bareRead(f.path));
        });
    }();
    ks::databases::SearchCriteria c;
    c.useBody = true;
    c.body = "Zorbly";
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        total += timeOf([&] {
            ks::databases::AllFoldersSearch search(dbs, c, {});
            while (search.stepRecords(1000)) {
            }
            benchmark::DoNotOptimize(search.hits().size());
        });
        ++runs;
    }
    report(state, total, runs, bare, "x_bare");
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickIndexScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BodySearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FolderWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FieldSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TwitFilter50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllFoldersBodySearch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
