// The Subject pick list. Read step by step, the rule searches every later line
// for each new subject and keeps its group subjects and the taken offsets in
// one scratch list that each line's subject is looked up in: quadratic. Here
// the groups are decided first and every group's members are then found in
// one pass over the lines with a multi-pattern (Aho-Corasick) search.
//
// Why the result is the same: a line starts a group when its subject S (the
// text two characters after its first ':') begins no earlier group subject and
// no offset already taken, letter case ignored. Call S offset-like when it
// could begin an offset: all digits, or empty. Only offset-like subjects can begin an
// offset or an offset-like group subject, so the other lines' groups depend
// on the other group subjects alone and are decided in order first. The few
// offset-like lines are then decided in order, with the offsets taken by the
// groups started before each of them.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_list.h"
#include "core/text.h"
#include "packets/capitals.h"
#include "packets/pick_list.h"
#include "packets/subject_trie.h"

namespace ks::packets {

namespace {

constexpr int kEmptyPattern = -1;

std::string foldedText(std::string_view text) {
    return core::toUpper(text);
}

// Subjects met before, letter case ignored. A subject met again never starts
// a group: its first line either started one with it or was kept from it by
// a group subject it begins, and that subject is still there.
class SeenSubjects {
  public:
    explicit SeenSubjects(std::size_t expected) {
        std::size_t size = 16;
        while (size < expected * 2)
            size *= 2;
        entries_.resize(size);
    }
    // True when an equal subject was added before; otherwise adds it.
    bool seenOrAdd(std::string_view text) {
        std::uint64_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ capitalOf(c)) * 1099511628211ull;
        hash |= 1; // 0 marks a free entry
        const std::size_t mask = entries_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            Entry& e = entries_[i];
            if (e.hash == 0) {
                e = {hash, text};
                return false;
            }
            if (e.hash == hash && core::equalsIgnoreCase(e.text, text)) return true;
        }
    }

  private:
    struct Entry {
        std::uint64_t hash = 0;
        std::string_view text;
    };
    std::vector<Entry> entries_;
};

// For every pattern, the lines it occurs in, ascending.
struct Occurrences {
    std::vector<int> begin; // pattern p: lines[begin[p] .. begin[p + 1])
    std::vector<int> lines;

    std::pair<const int*, const int*> from(int pattern, int start) const {
        const int* first = lines.data() + begin[static_cast<std::size_t>(pattern)];
        const int* last = lines.data() + begin[static_cast<std::size_t>(pattern) + 1];
        return {std::lower_bound(first, last, start), last};
    }
};

Occurrences findOccurrences(const SubjectTrie& trie, const core::StringList& lines) {
    const int patterns = trie.patterns();
    std::vector<int> seen(static_cast<std::size_t>(patterns), -1);
    std::vector<std::pair<int, int>> pairs; // (pattern, line)
    for (int k = 0; k < lines.count(); ++k) {
        trie.search(lines.get(k), [&](int p) {
            if (seen[static_cast<std::size_t>(p)] == k) return;
            seen[static_cast<std::size_t>(p)] = k;
            pairs.emplace_back(p, k);
        });
    }
    Occurrences occ;
    occ.begin.assign(static_cast<std::size_t>(patterns) + 1, 0);
    for (const auto& pr : pairs)
        ++occ.begin[static_cast<std::size_t>(pr.first) + 1];
    for (int p = 0; p < patterns; ++p)
        occ.begin[static_cast<std::size_t>(p) + 1] += occ.begin[static_cast<std::size_t>(p)];
    occ.lines.resize(pairs.size());
    std::vector<int> fill(occ.begin.begin(), occ.begin.end() - 1);
    for (const auto& pr : pairs)
        occ.lines[static_cast<std::size_t>(fill[static_cast<std::size_t>(pr.first)]++)] = pr.second;
    return occ;
}

// The message offsets of the index lines, folded and sorted, with a count of
// the taken ones per rank: "does a taken offset begin with S" in log time.
// The decimal text of line k's offset; empty past the offsets.
std::string offsetText(const core::OffsetList& offsets, int k) {
    const auto at = static_cast<std::size_t>(k);
    return at < offsets.size() ? std::to_string(offsets[at]) : std::string();
}

class OffsetIndex {
  public:
    OffsetIndex(const core::OffsetList& offsets, int lines) {
        texts_.reserve(static_cast<std::size_t>(lines));
        for (int k = 0; k < lines; ++k)
            texts_.push_back(foldedText(offsetText(offsets, k)));
        std::vector<int> order(texts_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            return texts_[static_cast<std::size_t>(a)] < texts_[static_cast<std::size_t>(b)];
        });
        rank_.resize(order.size());
        sorted_.reserve(order.size());
        for (std::size_t r = 0; r < order.size(); ++r) {
            rank_[static_cast<std::size_t>(order[r])] = static_cast<int>(r);
            sorted_.push_back(texts_[static_cast<std::size_t>(order[r])]);
        }
        tree_.assign(order.size() + 1, 0);
        taken_.assign(order.size(), false);
    }

    // Whether any offset begins with the text.
    bool anyBeginsWith(std::string_view text) const {
        auto [lo, hi] = range(text);
        return lo < hi;
    }
    void take(int line) {
        if (taken_[static_cast<std::size_t>(line)]) return;
        taken_[static_cast<std::size_t>(line)] = true;
        for (std::size_t i = static_cast<std::size_t>(rank_[static_cast<std::size_t>(line)]) + 1;
             i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
    }
    bool anyTakenBeginsWith(std::string_view text) const {
        auto [lo, hi] = range(text);
        return sum(hi) - sum(lo) > 0;
    }

  private:
    std::pair<std::size_t, std::size_t> range(std::string_view text) const {
        const std::string key = foldedText(text);
        auto lo = std::lower_bound(sorted_.begin(), sorted_.end(), key);
        auto hi = std::partition_point(lo, sorted_.end(), [&key](const std::string& s) {
            return s.compare(0, key.size(), key) == 0;
        });
        return {static_cast<std::size_t>(lo - sorted_.begin()),
                static_cast<std::size_t>(hi - sorted_.begin())};
    }
    int sum(std::size_t end) const {
        int total = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1))
            total += tree_[i];
        return total;
    }

    std::vector<std::string> texts_, sorted_;
    std::vector<int> rank_;
    std::vector<int> tree_;
    std::vector<bool> taken_;
};

struct Group {
    int start;
    int pattern; // kEmptyPattern: the empty subject, which every line contains
};

class SubjectGrouping {
  public:
    SubjectGrouping(const core::StringList& lines, const core::OffsetList& offsets)
        : lines_(lines), offsets_(offsets), n_(lines.count()) {}

    std::vector<int> run() {
        findSubjects();
        decideOrdinaryGroups();
        occurrences_ = findOccurrences(trie_, lines_);
        if (!offsetLike_.empty()) decideOffsetLikeGroups();
        std::sort(groups_.begin(), groups_.end(),
                  [](const Group& a, const Group& b) { return a.start < b.start; });
        std::vector<int> order;
        for (const Group& g : groups_)
            forEachMember(g, [&order](int k) { order.push_back(k); });
        return order;
    }

  private:
    void findSubjects() {
        subjects_.resize(static_cast<std::size_t>(n_));
        hasSubject_.resize(static_cast<std::size_t>(n_));
        for (int k = 0; k < n_; ++k) {
            std::string_view line = lines_.get(k);
            auto colon = line.find(':');
            // A line without ':' (an index file edited by hand) starts no group.
            hasSubject_[static_cast<std::size_t>(k)] = colon != std::string_view::npos;
            if (colon != std::string_view::npos)
                subjects_[static_cast<std::size_t>(k)] =
                    line.substr(std::min(colon + 2, line.size()));
        }
    }

    bool isOffsetLike(std::string_view subject) const {
        if (subject.empty()) return true;
        if (offsetIndex_) return offsetIndex_->anyBeginsWith(subject);
        return std::all_of(subject.begin(), subject.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    }

    void decideOrdinaryGroups() {
        SeenSubjects seen(static_cast<std::size_t>(n_));
        for (int i = 0; i < n_; ++i) {
            if (!hasSubject_[static_cast<std::size_t>(i)]) continue;
            std::string_view s = subjects_[static_cast<std::size_t>(i)];
            if (isOffsetLike(s)) {
                offsetLike_.push_back(i);
            } else if (!seen.seenOrAdd(s) && trie_.walk(s) == kNoTrieNode) {
                groups_.push_back({i, trie_.insert(s, i)});
            }
        }
        ordinaryGroups_ = groups_.size();
        // The offset-like subjects are searched for too; they start no group yet.
        for (int i : offsetLike_) {
            std::string_view s = subjects_[static_cast<std::size_t>(i)];
            patternOf_.push_back(s.empty() ? kEmptyPattern : trie_.insert(s, INT_MAX));
        }
        trie_.link();
    }

    void decideOffsetLikeGroups() {
        if (!offsetIndex_) offsetIndex_.emplace(offsets_, n_);
        std::set<std::string> started; // folded offset-like group subjects
        std::size_t taken = 0;         // ordinary groups whose members are taken
        for (std::size_t j = 0; j < offsetLike_.size(); ++j) {
            const int i = offsetLike_[j];
            for (; taken < ordinaryGroups_ && groups_[taken].start < i; ++taken)
                takeMembers(groups_[taken]);
            std::string_view s = subjects_[static_cast<std::size_t>(i)];
            if (s.empty() ? taken > 0 || groups_.size() > ordinaryGroups_
                          : beginsEarlier(s, i, started))
                continue;
            Group g{i, patternOf_[j]};
            groups_.push_back(g);
            if (!s.empty()) started.insert(foldedText(s));
            takeMembers(g);
        }
    }

    // Whether S begins a group subject started before line i or a taken offset.
    bool beginsEarlier(std::string_view s, int i, const std::set<std::string>& started) const {
        const int node = trie_.walk(s);
        if (node != kNoTrieNode && trie_.firstStart(node) < i) return true;
        const std::string key = foldedText(s);
        auto it = started.lower_bound(key);
        if (it != started.end() && it->compare(0, key.size(), key) == 0) return true;
        return offsetIndex_->anyTakenBeginsWith(s);
    }

    void takeMembers(const Group& g) {
        forEachMember(g, [this](int k) { offsetIndex_->take(k); });
    }

    template <class F> void forEachMember(const Group& g, F&& f) const {
        if (g.pattern == kEmptyPattern) {
            for (int k = g.start; k < n_; ++k)
                f(k);
            return;
        }
        auto [first, last] = occurrences_.from(g.pattern, g.start);
        for (const int* k = first; k != last; ++k)
            f(*k);
    }

    const core::StringList& lines_;
    const core::OffsetList& offsets_;
    const int n_;
    std::vector<std::string_view> subjects_;
    std::vector<bool> hasSubject_;
    std::optional<OffsetIndex> offsetIndex_;
    SubjectTrie trie_;
    std::vector<Group> groups_;
    std::size_t ordinaryGroups_ = 0;
    std::vector<int> offsetLike_;
    std::vector<int> patternOf_;
    Occurrences occurrences_;
};

} // namespace

std::vector<int> subjectSelection(const core::StringList& indexLines,
                                  const core::OffsetList& messageOffsets) {
    return SubjectGrouping(indexLines, messageOffsets).run();
}

} // namespace ks::packets
