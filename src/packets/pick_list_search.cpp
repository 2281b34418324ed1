// The Search-results pick list. Each result is looked up among the index
// lines by prefix, from two lines after the previous result's line and
// wrapping round. Results usually are consecutive lines, and then every
// search from two lines on wraps round the whole list: quadratic when done
// line by line. Here one pass over the lines finds, for every distinct
// result, the lines that begin with it (letter case ignored: a hash of a
// line's beginning is looked up among the results' hashes and every hit
// compared in full), and each search is then a binary search in those lines.
// A line's beginning is hashed and looked up only at the lengths of results
// that share its first characters, found from a table by those characters,
// so a line costs a few look-ups and is hashed no further than the longest
// of those lengths.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_list.h"
#include "packets/capitals.h"
#include "packets/pick_list.h"

namespace ks::packets {

namespace {

// Results shorter than this are looked up on every line; longer ones only on
// the lines that begin with the same kHead characters.
constexpr std::size_t kHead = 24;
// Lengths below this are kept per beginning (index lines are shorter);
// longer results are looked up on every line.
constexpr std::size_t kMaskedLengths = 128;
// The lengths per beginning sit in a table of this many bits' worth of
// entries, by the beginning's hash; beginnings that share an entry share
// their lengths, which costs a look-up more and never a line.
constexpr int kHeadBits = 12;
// One bit per hash value seen among the keys: most of a line's beginnings
// are no result, and this answers so from the cache.
constexpr int kFilterBits = 19;

// A set of lengths below 64 * Words.
template <std::size_t Words> struct LengthSet {
    std::array<std::uint64_t, Words> bits{};
    void add(std::size_t n) { bits[n / 64] |= std::uint64_t{1} << (n % 64); }
    // f(length) for each length of the set up to `last`, ascending.
    template <class F> void forEachUpTo(std::size_t last, F&& f) const {
        for (std::size_t w = 0; w < Words && w * 64 <= last; ++w) {
            std::uint64_t word = bits[w];
            if (last - w * 64 < 63) word &= (std::uint64_t{2} << (last - w * 64)) - 1;
            for (; word != 0; word &= word - 1)
                f(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
        }
    }
};

// Hashes of a text's beginnings in capitals, read eight characters at a
// time; the beginnings are asked for in ascending length.
class PrefixHasher {
  public:
    explicit PrefixHasher(std::string_view text) : text_(text) {}

    std::uint64_t hash(std::size_t length) {
        for (; words_ < length / 8; ++words_)
            state_ = mix(state_, word(words_ * 8, 8));
        std::uint64_t h = state_;
        if (length % 8 != 0) h = mix(h, word(words_ * 8, length % 8));
        return h ^ (length * 0xD6E8FEB86659FD93ull);
    }

  private:
    static std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 31);
    }
    // `count` characters from `at` in capitals, the rest of the word 0.
    std::uint64_t word(std::size_t at, std::size_t count) const {
        std::uint64_t w = 0;
        if (at + 8 <= text_.size()) {
            std::memcpy(&w, text_.data() + at, 8);
            if (count < 8) {
                const std::uint64_t keep = (std::uint64_t{1} << (8 * count)) - 1;
                w &= std::endian::native == std::endian::little
                         ? keep
                         : ~std::uint64_t{0} << (8 * (8 - count));
            }
        } else {
            std::memcpy(&w, text_.data() + at, count);
        }
        return capitalsOf(w);
    }

    std::string_view text_;
    std::size_t words_ = 0;
    std::uint64_t state_ = 0;
};

class PrefixIndex {
  public:
    PrefixIndex(const core::StringList& results, const core::StringList& lines)
        : results_(results) {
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
    // Eight bytes, so that the table stays in the cache: a tag of the hash
    // (never 0, which marks a free slot) and the key, compared in full.
    struct Slot {
        std::uint32_t tag = 0;
        int key = -1;
    };
    static std::uint32_t tagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32) | 1;
    }

    static std::size_t filterBit(std::uint64_t hash) {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits));
    }
    // The rolling hash mixes its high bits well but its middle bits poorly
    // (lines ending alike share them), so the slot comes from a multiply too.
    std::size_t slotOf(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0xC2B2AE3D27D4EB4Full) >> 32) & (slots_.size() - 1);
    }
    // The table is larger than the cache: a slot is asked for this many
    // look-ups ahead, so that its memory arrives while those are done.
    static constexpr std::size_t kLookAhead = 8;
    void fetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[slotOf(hash)]); }
    bool mayHold(std::uint64_t hash) const {
        const std::size_t bit = filterBit(hash);
        return (filter_[bit / 64] >> (bit % 64)) & 1;
    }
    using HeadLengths = LengthSet<kMaskedLengths / 64>;
    HeadLengths& lengthsAfter(std::uint64_t headHash) {
        return heads_[static_cast<std::size_t>((headHash * 0x9E3779B97F4A7C15ull) >>
                                               (64 - kHeadBits))];
    }

    // The distinct results (letter case ignored) become the keys, each placed
    // in the table by its hash: one table serves for telling results apart
    // and for looking up the lines, whose memory a node-based map would
    // scatter.
    void addKeys(const core::StringList& results) {
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(results.count()) * 2)
            size *= 2;
        slots_.resize(size);
        filter_.assign((std::size_t{1} << kFilterBits) / 64, 0);
        keyOf_.reserve(static_cast<std::size_t>(results.count()));
        // The hashes first, so that each key's slot can be fetched ahead.
        struct Hashes {
            std::uint64_t whole, head;
        };
        std::vector<Hashes> hashes(static_cast<std::size_t>(results.count()));
        for (int r = 0; r < results.count(); ++r) {
            const std::string_view result = results.get(r);
            PrefixHasher hasher(result);
            const std::uint64_t head = result.size() >= kHead ? hasher.hash(kHead) : 0;
            hashes[static_cast<std::size_t>(r)] = {hasher.hash(result.size()), head};
        }
        for (std::size_t r = 0; r < hashes.size(); ++r) {
            if (r + kLookAhead < hashes.size()) fetchSlot(hashes[r + kLookAhead].whole);
            const std::string_view result = results.get(static_cast<int>(r));
            const std::uint64_t h = hashes[r].whole;
            int key = core::StringList::kNone;
            lookUp(h, result, [&key](int k) { key = k; });
            if (key == core::StringList::kNone) {
                key = static_cast<int>(keyResult_.size());
                keyResult_.push_back(static_cast<int>(r));
                place(h, key);
                addLength(result.size(), hashes[r].head);
            }
            keyOf_.push_back(key);
        }
        std::sort(longLengths_.begin(), longLengths_.end());
        longLengths_.erase(std::unique(longLengths_.begin(), longLengths_.end()),
                           longLengths_.end());
    }

    void addLength(std::size_t length, std::uint64_t head) {
        if (length < kHead)
            shortLengths_.add(length);
        else if (length < kMaskedLengths)
            lengthsAfter(head).add(length);
        else
            longLengths_.push_back(length);
    }

    void place(std::uint64_t hash, int key) {
        const std::size_t bit = filterBit(hash);
        filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slotOf(hash);
        while (slots_[i].tag != 0)
            i = (i + 1) & mask;
        slots_[i] = {tagOf(hash), key};
    }

    // Every key equal to the text (letter case ignored), whose hash is given.
    template <class F> void lookUp(std::uint64_t hash, std::string_view text, F&& found) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t i = slotOf(hash); slots_[i].tag != 0; i = (i + 1) & mask) {
            if (slots_[i].tag != tag) continue;
            const std::string_view key =
                results_.get(keyResult_[static_cast<std::size_t>(slots_[i].key)]);
            if (key.size() == text.size() &&
                std::equal(key.begin(), key.end(), text.begin(),
                           [](char a, char b) { return capitalOf(a) == capitalOf(b); }))
                found(slots_[i].key);
        }
    }

    void findLines(const core::StringList& lines) {
        // The beginnings the filter lets through, in line order; then their
        // slots, each fetched ahead.
        struct Candidate {
            std::uint64_t hash;
            int line;
            std::uint32_t length;
        };
        std::vector<Candidate> candidates;
        for (int k = 0; k < lines.count(); ++k) {
            const std::string_view text = lines.get(k);
            PrefixHasher hasher(text);
            // Lengths come ascending, each at most the line's.
            auto probe = [&](std::size_t length) {
                const std::uint64_t h = hasher.hash(length);
                if (mayHold(h)) candidates.push_back({h, k, static_cast<std::uint32_t>(length)});
            };
            shortLengths_.forEachUpTo(text.size(), probe);
            if (text.size() < kHead) continue;
            lengthsAfter(hasher.hash(kHead))
                .forEachUpTo(std::min(text.size(), kMaskedLengths - 1), probe);
            for (std::size_t length : longLengths_) {
                if (length > text.size()) break;
                probe(length);
            }
        }
        std::vector<std::pair<int, int>> pairs; // (key, line)
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i + kLookAhead < candidates.size()) fetchSlot(candidates[i + kLookAhead].hash);
            const Candidate& c = candidates[i];
            lookUp(c.hash, lines.get(c.line).substr(0, c.length),
                   [&](int key) { pairs.emplace_back(key, c.line); });
        }
        // Lines per key, ascending (the pairs come in line order).
        const std::size_t keys = keyResult_.size();
        begin_.assign(keys + 1, 0);
        for (const auto& p : pairs)
            ++begin_[static_cast<std::size_t>(p.first) + 1];
        for (std::size_t k = 0; k < keys; ++k)
            begin_[k + 1] += begin_[k];
        std::vector<int> fill(begin_.begin(), begin_.end() - 1);
        lines_.resize(pairs.size());
        for (const auto& p : pairs)
            lines_[static_cast<std::size_t>(fill[static_cast<std::size_t>(p.first)]++)] = p.second;
    }

    const core::StringList& results_;
    std::vector<int> keyResult_; // key to its first result
    std::vector<int> keyOf_;     // result to key
    LengthSet<1> shortLengths_;  // of keys below kHead characters
    std::vector<HeadLengths> heads_ = std::vector<HeadLengths>(std::size_t{1} << kHeadBits);
    std::vector<std::size_t> longLengths_; // of keys of kMaskedLengths or more, ascending
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> filter_;
    std::vector<int> begin_, lines_;
};

} // namespace

std::vector<int> searchSelection(const core::StringList& searchResults,
                                 const core::StringList& indexLines) {
    const auto results = static_cast<std::size_t>(searchResults.count());
    std::vector<int> found;
    found.reserve(results);
    const int n = indexLines.count();
    int selected = core::StringList::kNone;
    if (n == 0 || searchResults.empty()) {
        found.assign(results, selected);
        return found;
    }
    PrefixIndex index(searchResults, indexLines);
    for (std::size_t r = 0; r < results; ++r) {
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
