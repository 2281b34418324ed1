// The Search-results pick list. Each result is looked up among the index
// lines by prefix, from two lines after the previous result's line and
// wrapping round. Results usually are consecutive lines, and then every
// search from two lines on wraps round the whole list: quadratic when done
// line by line. Here one pass over the lines finds, for every distinct
// result, the lines that begin with it (letter case ignored; a rolling hash of
// each line's beginnings is looked up among the results' hashes and every hit
// compared in full), and each search is then a binary search in those lines.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/string_list.h"
#include "core/text.h"
#include "packets/capitals.h"
#include "packets/pick_list.h"

namespace ks::packets {

namespace {

constexpr std::uint64_t kHashBase = 0x100000001B3ull;
// One bit per hash value seen among the keys: most of a line's beginnings
// are no result, and this answers so from the cache.
constexpr int kFilterBits = 20;

class PrefixIndex {
  public:
    PrefixIndex(const std::vector<std::string>& results, const std::vector<std::string>& lines) {
        addKeys(results);
        findLines(lines);
    }

    int keyOf(std::size_t result) const { return keyOf_[result]; }

    // The first line at or after `from`, wrapping round, that begins with the
    // key; kNone when there is none.
    int find(int key, int from) const {
        const int* first = lines_.data() + begin_[static_cast<std::size_t>(key)];
        const int* last = lines_.data() + begin_[static_cast<std::size_t>(key) + 1];
        if (first == last) return core::StringList::kNone;
        const int* it = std::lower_bound(first, last, from);
        return it != last ? *it : *first;
    }

  private:
    struct Slot {
        std::uint64_t hash = 0; // 0: free
        int key = -1;
    };

    static std::uint64_t step(std::uint64_t hash, char c) {
        return hash * kHashBase + capitalOf(c) + 1;
    }
    // Never 0, which marks a free slot.
    static std::uint64_t finish(std::uint64_t hash, std::size_t length) {
        return (hash ^ (length * 0x9E3779B97F4A7C15ull)) | 1;
    }
    static std::size_t filterBit(std::uint64_t hash) {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits));
    }
    bool mayHold(std::uint64_t hash) const {
        const std::size_t bit = filterBit(hash);
        return (filter_[bit / 64] >> (bit % 64)) & 1;
    }

    void addKeys(const std::vector<std::string>& results) {
        std::unordered_map<std::string, int> ids;
        keyOf_.reserve(results.size());
        for (const auto& r : results) {
            auto [it, added] = ids.try_emplace(core::toUpper(r), static_cast<int>(keys_.size()));
            if (added) keys_.push_back(it->first);
            keyOf_.push_back(it->second);
        }
        std::size_t size = 16;
        while (size < keys_.size() * 2)
            size *= 2;
        slots_.resize(size);
        filter_.assign((std::size_t{1} << kFilterBits) / 64, 0);
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            const std::string& key = keys_[k];
            if (key.size() >= hasLength_.size()) hasLength_.resize(key.size() + 1, false);
            hasLength_[key.size()] = true;
            std::uint64_t hash = 0;
            for (char c : key)
                hash = step(hash, c);
            place(finish(hash, key.size()), static_cast<int>(k));
        }
    }

    void place(std::uint64_t hash, int key) {
        const std::size_t bit = filterBit(hash);
        filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash >> 20) & mask;
        while (slots_[i].hash != 0)
            i = (i + 1) & mask;
        slots_[i] = {hash, key};
    }

    // Every key that the folded text's first `length` characters equal.
    template <class F> void lookUp(std::uint64_t hash, std::string_view text, F&& found) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash >> 20) & mask; slots_[i].hash != 0;
             i = (i + 1) & mask) {
            if (slots_[i].hash != hash) continue;
            const std::string& key = keys_[static_cast<std::size_t>(slots_[i].key)];
            if (key.size() == text.size() && std::memcmp(key.data(), text.data(), text.size()) == 0)
                found(slots_[i].key);
        }
    }

    void findLines(const std::vector<std::string>& lines) {
        std::vector<std::pair<int, int>> pairs; // (key, line)
        std::string capitals;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            capitals.resize(line.size());
            std::uint64_t hash = 0;
            auto probe = [&](std::size_t length) {
                const std::uint64_t h = finish(hash, length);
                if (!mayHold(h)) return;
                lookUp(h, std::string_view(capitals).substr(0, length),
                       [&](int key) { pairs.emplace_back(key, static_cast<int>(k)); });
            };
            if (!hasLength_.empty() && hasLength_[0]) probe(0);
            const std::size_t longest = std::min(line.size(), hasLength_.size() - 1);
            for (std::size_t i = 0; i < longest; ++i) {
                capitals[i] = static_cast<char>(capitalOf(line[i]));
                hash = step(hash, line[i]);
                if (hasLength_[i + 1]) probe(i + 1);
            }
        }
        // Lines per key, ascending (the pairs come in line order).
        begin_.assign(keys_.size() + 1, 0);
        for (const auto& p : pairs)
            ++begin_[static_cast<std::size_t>(p.first) + 1];
        for (std::size_t k = 0; k < keys_.size(); ++k)
            begin_[k + 1] += begin_[k];
        std::vector<int> fill(begin_.begin(), begin_.end() - 1);
        lines_.resize(pairs.size());
        for (const auto& p : pairs)
            lines_[static_cast<std::size_t>(fill[static_cast<std::size_t>(p.first)]++)] = p.second;
    }

    std::vector<std::string> keys_; // distinct results in capitals
    std::vector<int> keyOf_;        // result to key
    std::vector<bool> hasLength_;   // lengths of keys
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> filter_;
    std::vector<int> begin_, lines_;
};

} // namespace

std::vector<int> searchSelection(const std::vector<std::string>& searchResults,
                                 const std::vector<std::string>& indexLines) {
    std::vector<int> found;
    found.reserve(searchResults.size());
    const int n = static_cast<int>(indexLines.size());
    int selected = core::StringList::kNone;
    if (n == 0 || searchResults.empty()) {
        found.assign(searchResults.size(), selected);
        return found;
    }
    PrefixIndex index(searchResults, indexLines);
    for (std::size_t r = 0; r < searchResults.size(); ++r) {
        // Select-by-prefix from the entry after selected + 1.
        const int from =
            selected == core::StringList::kNone || selected + 2 >= n ? 0 : selected + 2;
        const int at = index.find(index.keyOf(r), from);
        if (at != core::StringList::kNone) selected = at;
        found.push_back(selected);
    }
    return found;
}

} // namespace ks::packets
