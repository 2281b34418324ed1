// The quick index and the pick lists on generated packets of 1,000, 10,000
// and 100,000 messages, beside a bare sequential read of the same file.
// Every figure carries its ratio to the bare read (x_bare) and, for the pick
// lists, to the scan (x_scan).
//
// Two more references: RecordWalk reads the file header by header as the
// scan does, building nothing; ScanGrouped scans the same messages grouped
// by conference, as a mail door writes them (the generated packet draws a
// conference per message, so nearly every message opens a run of its own).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/files.h"
#include "core/string_list.h"
#include "core/text.h"
#include "folders/index_file.h"
#include "folders/thread_links.h"
#include "folders/thread_tree.h"
#include "formats/current_message.h"
#include "model/config.h"
#include "packet_builder/demo_packet.h"
#include "packets/pick_list.h"
#include "packets/quick_index.h"

namespace {

// A step the figures depend on failed: the benchmark would time nothing.
void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "benchmark setup failed: %s\n", what);
    std::exit(1);
}

namespace fs = std::filesystem;
using ks::core::StringList;
using ks::packets::PickMode;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 1995;

// The generated messages grouped by conference, in their order otherwise.
ks::builder::QwkBuilder grouped(const ks::builder::QwkBuilder& packet) {
    std::vector<ks::builder::SampleMessage> messages = packet.messages();
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.conference < b.conference; });
    ks::builder::QwkBuilder out;
    for (auto& m : messages)
        out.addMessage(std::move(m));
    return out;
}

// The folders, written once for the whole run; a negative count names the
// grouped variant.
class Folders {
  public:
    ~Folders() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    const std::string& path(int messages) {
        if (dir_.empty()) {
            dir_ =
                fs::temp_directory_path() / ("ks-bench-" + std::to_string(std::random_device{}()));
            fs::create_directories(dir_);
        }
        auto it = paths_.find(messages);
        if (it != paths_.end()) return it->second;
        std::string file = (dir_ / ("M" + std::to_string(messages) + ".DAT")).string();
        auto packet = ks::builder::generatedPacket(std::abs(messages), kSeed);
        if (!ks::core::saveFile(file, (messages < 0 ? grouped(packet) : packet).messagesDat()))
            throw std::runtime_error("cannot write " + file);
        return paths_.emplace(messages, file).first->second;
    }

  private:
    fs::path dir_;
    std::map<int, std::string> paths_;
};

Folders& folders() {
    static Folders f;
    return f;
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

// Header by header, stepping over the bodies, as the scan reads; no lists.
int recordWalk(const std::string& path) {
    std::vector<unsigned char> buffer(ks::packets::kScanReadSize);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::size_t start = 0, end = 0;
    auto fill = [&](std::size_t needed) {
        if (end - start >= needed) return true;
        std::memmove(buffer.data(), buffer.data() + start, end - start);
        end -= start;
        start = 0;
        while (end < needed) {
            std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, f);
            if (got == 0) return false;
            end += got;
        }
        return true;
    };
    int records = 0;
    fill(128);
    for (start += 128; fill(128); ++records) {
        // The block count as the scan reads it: the field's leading integer.
        const auto* field = reinterpret_cast<const char*>(buffer.data() + start + 116);
        const int blocks = static_cast<int>(ks::core::leadingInt(std::string_view(field, 6)));
        start += 128;
        if (blocks < 1 || blocks > 160 || !fill(static_cast<std::size_t>(blocks - 1) * 128))
            continue;
        start += static_cast<std::size_t>(blocks - 1) * 128;
    }
    std::fclose(f);
    return records;
}

// The lists the main window owns, with the conference lists of the packet.
struct Index {
    StringList indexLines{true}, runs{true};
    ks::core::OffsetList messageOffsets, runOffsets;
    StringList users{true}, subjects{true}, numbers{true}, names{true};
    StringList searchResults{true}, pickList{true};
    ks::core::OffsetList pickOffsets;
    ks::formats::IndexCounts counts;
    ks::model::ConfigRecord config;

    explicit Index(int messages) {
        const auto packet = ks::builder::generatedPacket(0, kSeed);
        for (const auto& [number, name] : packet.conferences()) {
            numbers.append(number);
            names.append(name + " - " + number);
        }
        config.setPacketInfo(ks::model::kUserName, "JOHN DOE");
        scan(folders().path(messages));
    }
    void scan(const std::string& path) {
        ks::packets::QuickIndexScan s(
            {indexLines, messageOffsets, runs, runOffsets, users, subjects}, counts,
            {numbers, names}, config);
        require(s.start(path, ks::model::FolderKind::Inbox), "the folder file opens");
        while (s.step(1000)) {
        }
        s.finish();
    }
    ks::packets::PickSources sources() const { return {indexLines, messageOffsets, searchResults}; }
};

Index& indexOf(int messages) {
    static std::map<int, std::unique_ptr<Index>> indexes;
    auto& slot = indexes[messages];
    if (!slot) {
        slot = std::make_unique<Index>(messages);
        // Search results: every reply, in index order.
        for (std::string_view line : slot->indexLines)
            if (line.find("Re:") != std::string::npos) slot->searchResults.append(line);
    }
    return *slot;
}

// The fastest of the runs timed.
class Fastest {
  public:
    template <class F> void time(F&& f) {
        const auto t0 = Clock::now();
        f();
        best_ = std::min(best_, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    double seconds() const { return best_; }

  private:
    double best_ = 1e9;
};

// Runs the loop and sets the ratio counters from its own clock. The machine
// may be shared, so the references run in the same loop, one after each
// iteration, and each ratio compares the fastest iteration with the fastest
// reference run. What runs in under a tenth of a millisecond has its
// references timed after the loop; the After-load update, far below the
// clock's resolution, is timed by its mean.
template <class F> void timed(benchmark::State& state, int messages, bool toScan, F&& body) {
    const std::string& path = folders().path(messages);
    std::unique_ptr<Index> scanner;
    if (toScan) scanner = std::make_unique<Index>(messages);
    Fastest fastest, bare, scan;
    const auto start = Clock::now();
    bool interleave = true;
    for (auto _ : state) {
        fastest.time(body);
        interleave = interleave && fastest.seconds() > 1e-4;
        if (!interleave) continue;
        bare.time([&] { benchmark::DoNotOptimize(bareRead(path)); });
        if (scanner) scan.time([&] { scanner->scan(path); });
    }
    const double mean = std::chrono::duration<double>(Clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    const double each = mean < 1e-5 ? mean : fastest.seconds();
    // Too short to interleave: the references are timed after the loop.
    for (int i = 0; !interleave && i < 30; ++i) {
        bare.time([&] { benchmark::DoNotOptimize(bareRead(path)); });
        if (scanner) scan.time([&] { scanner->scan(path); });
    }
    state.counters["x_bare"] = each / bare.seconds();
    if (toScan) state.counters["x_scan"] = each / scan.seconds();
    state.counters["best_ms"] = each * 1e3;
    state.counters["messages"] = messages;
}

void BareRead(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(messages);
    timed(state, messages, false, [&] { benchmark::DoNotOptimize(bareRead(path)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(*ks::core::fileSize(path)));
}

void RecordWalk(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(messages);
    timed(state, messages, false, [&] { benchmark::DoNotOptimize(recordWalk(path)); });
}

void ScanGrouped(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(-messages);
    Index index(-messages);
    timed(state, messages, false, [&] { index.scan(path); });
    state.counters["runs"] = index.runs.count();
}

void Scan(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(messages);
    Index& index = indexOf(messages);
    timed(state, messages, false, [&] { index.scan(path); });
    state.counters["runs"] = index.runs.count();
}

// The conversations of a scanned folder, built when the first message shows:
// every header read again at its offset, then the tree.
void Threads(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(messages);
    Index& index = indexOf(messages);
    std::size_t linked = 0;
    timed(state, messages, true, [&] {
        const auto links = ks::folders::readThreadLinks(path, index.messageOffsets, nullptr);
        const ks::folders::ThreadTree tree(links);
        linked = tree.size();
    });
    state.counters["linked"] = static_cast<double>(linked);
}

void Count(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    Index& index = indexOf(messages);
    timed(state, messages, true,
          [&] { ks::packets::countMail(index.indexLines, "JOHN DOE", index.counts); });
}

void BuildPickList(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const auto mode = static_cast<PickMode>(state.range(1));
    Index& index = indexOf(messages);
    state.SetLabel(std::string(ks::packets::pickModeName(mode)));
    // The Conference mode over half the folder.
    const int last = index.indexLines.count() / 2;
    int count = 0;
    timed(state, messages, true, [&] {
        count = ks::packets::buildPickList(
            mode, index.sources(), {index.pickList, index.pickOffsets}, "JOHN DOE", 0, last);
    });
    state.counters["picked"] = count;
}

void AfterLoad(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    Index& index = indexOf(messages);
    ks::packets::buildPickList(PickMode::Total, index.sources(),
                               {index.pickList, index.pickOffsets}, "JOHN DOE");
    const int count = index.pickList.count();
    int position = 0;
    timed(state, messages, false, [&] {
        position = position % count + 1;
        const std::string_view name = index.names.get(position % index.names.count());
        auto r = ks::packets::afterLoadUpdate({index.pickList, index.pickOffsets, index.indexLines,
                                               index.messageOffsets, index.runs, index.runOffsets},
                                              position, name.substr(0, 26), 0);
        benchmark::DoNotOptimize(r);
        // Unread again for the next round; two more constant-time replaces.
        const int line = position - 1;
        index.pickList.replace(line, "* " + std::string(index.pickList.get(line)));
        index.indexLines.replace(line, "* " + std::string(index.indexLines.get(line)));
    });
}

// Choose message: the message at a pick-list position read from the folder,
// through its offset; positions taken all over the folder.
void ChooseMessage(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    Index& index = indexOf(messages);
    const std::string& path = folders().path(messages);
    ks::packets::buildPickList(PickMode::Total, index.sources(),
                               {index.pickList, index.pickOffsets}, "JOHN DOE");
    const int count = static_cast<int>(index.pickOffsets.size());
    ks::formats::HeaderBlock header{};
    ks::formats::CurrentMessage message;
    int position = 0;
    timed(state, messages, false, [&] {
        position = (position + 7919) % count;
        auto r = ks::formats::readMessageAt(
            path, index.pickOffsets[static_cast<std::size_t>(position)], header, message);
        benchmark::DoNotOptimize(r);
    });
}

// Switch folder to a database: with its index file the lists are read back
// and the pick list built; without one the folder is scanned, the pick list
// built and the index file written.
void clearIndex(Index& index) {
    ks::packets::clearQuickIndex({index.indexLines, index.messageOffsets, index.runs,
                                  index.runOffsets, index.users, index.subjects},
                                 index.counts);
}

ks::folders::IndexLists indexFileLists(Index& index) {
    return {index.runs, index.runOffsets, index.indexLines, index.messageOffsets};
}

void SwitchWithIndexFile(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    Index& index = indexOf(messages);
    const std::string dir = fs::path(folders().path(messages)).parent_path().string();
    const std::string db = "SWITCH" + std::to_string(messages) + ".DB";
    auto saved = ks::folders::saveIndexFile(dir, db, index.counts, indexFileLists(index));
    require(saved && saved->ok(), "the index file is written");
    Index work(1000);
    timed(state, messages, true, [&] {
        clearIndex(work);
        require(ks::folders::loadIndexFile(dir, db, work.counts, indexFileLists(work)),
                "the index file loads");
        ks::packets::buildPickList(PickMode::Total, work.sources(),
                                   {work.pickList, work.pickOffsets}, "JOHN DOE");
    });
    state.counters["lines"] = work.indexLines.count();
}

void SwitchWithoutIndexFile(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    const std::string& path = folders().path(messages);
    const std::string dir = fs::path(path).parent_path().string();
    const std::string db = "REBUILD" + std::to_string(messages) + ".DB";
    Index work(1000);
    timed(state, messages, true, [&] {
        work.scan(path);
        auto refreshed = ks::packets::refreshPickList(PickMode::Total, 1, work.sources(),
                                                      {work.pickList, work.pickOffsets}, "JOHN DOE",
                                                      work.counts);
        benchmark::DoNotOptimize(refreshed);
        auto saved = ks::folders::saveIndexFile(dir, db, work.counts, indexFileLists(work));
        require(saved && saved->ok(), "the index file is written");
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        b->Arg(n);
}

void ModesAndSizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        for (int mode = 0; mode < 8; ++mode)
            b->Args({n, mode});
}

BENCHMARK(BareRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordWalk)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Scan)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanGrouped)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Threads)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(Count)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildPickList)->Apply(ModesAndSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterLoad)->Apply(Sizes)->Unit(benchmark::kNanosecond);
BENCHMARK(ChooseMessage)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwitchWithIndexFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchWithoutIndexFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

} // namespace
