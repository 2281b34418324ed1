#pragma once
// The subjects of the Subject pick list in a trie with failure links: the
// walk answers "does S begin a group subject started before line i", the
// multi-pattern (Aho-Corasick) search finds every subject a line contains.
// Letter case is ignored throughout. Used by pick_list_subject.cpp only.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "packets/capitals.h"

namespace ks::packets {

inline constexpr int kNoTrieNode = -1;

// Trie edges below the root: open addressing keyed by (node, byte).
class TrieEdges {
  public:
    TrieEdges() : keys_(1024, 0), values_(1024, 0) {}

    int find(int node, unsigned char c) const {
        const std::uint64_t key = keyOf(node, c);
        for (std::size_t i = slot(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == 0) return kNoTrieNode;
        }
    }
    void insert(int node, unsigned char c, int child) {
        if ((used_ + 1) * 2 > keys_.size()) grow();
        place(keyOf(node, c), child);
        ++used_;
    }

  private:
    static std::uint64_t keyOf(int node, unsigned char c) {
        return ((static_cast<std::uint64_t>(node) << 8) | c) + 1;
    }
    std::size_t slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
    }
    void place(std::uint64_t key, int value) {
        std::size_t i = slot(key);
        while (keys_[i] != 0)
            i = (i + 1) & (keys_.size() - 1);
        keys_[i] = key;
        values_[i] = value;
    }
    void grow() {
        std::vector<std::uint64_t> keys(keys_.size() * 2, 0);
        std::vector<int> values(keys.size(), 0);
        keys.swap(keys_);
        values.swap(values_);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0) place(keys[i], values[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    std::size_t used_ = 0;
};

// Folded subjects in a trie with failure links for the multi-pattern search.
// Every node remembers the first line whose group subject passes through it,
// so "S begins a group subject started before line i" is one walk.
class SubjectTrie {
  public:
    SubjectTrie() : nodes_(1) { root_.fill(kNoTrieNode); }

    // The node spelling the folded text, or kNoTrieNode.
    int walk(std::string_view text) const {
        int node = 0;
        for (char c : text) {
            node = child(node, capitalOf(c));
            if (node == kNoTrieNode) return kNoTrieNode;
        }
        return node;
    }
    // Adds the text and returns its pattern number; `start` is the line of its
    // group (INT_MAX for a subject that may not start one).
    int insert(std::string_view text, int start) {
        int node = 0;
        for (char c : text) {
            const unsigned char b = capitalOf(c);
            int next = child(node, b);
            if (next == kNoTrieNode) next = addChild(node, b);
            node = next;
            nodes_[static_cast<std::size_t>(node)].firstStart =
                std::min(nodes_[static_cast<std::size_t>(node)].firstStart, start);
        }
        Node& end = nodes_[static_cast<std::size_t>(node)];
        if (end.pattern == kNoTrieNode) end.pattern = patterns_++;
        return end.pattern;
    }
    int firstStart(int node) const { return nodes_[static_cast<std::size_t>(node)].firstStart; }
    int patterns() const { return patterns_; }

    // Failure and output links, breadth first, then the transition table
    // when it fits.
    void link() {
        std::vector<int> queue{0};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int u = queue[head];
            for (int v = node(u).firstChild; v != kNoTrieNode; v = node(v).nextSibling) {
                queue.push_back(v);
                node(v).fail = u == 0 ? 0 : failTarget(node(u).fail, node(v).label);
                const Node& f = node(node(v).fail);
                node(v).output = f.pattern != kNoTrieNode ? node(v).fail : f.output;
            }
        }
        buildTable(queue);
    }

    // Calls found(pattern) for every pattern that occurs in the text, letter
    // case ignored, once per occurrence.
    template <class Found> void search(std::string_view text, Found&& found) const {
        if (!table_.empty()) return searchTable(text, found);
        int state = 0;
        for (char c : text) {
            const unsigned char b = capitalOf(c);
            int next = child(state, b);
            while (next == kNoTrieNode && state != 0) {
                state = node(state).fail;
                next = child(state, b);
            }
            state = next == kNoTrieNode ? 0 : next;
            for (int t = node(state).pattern != kNoTrieNode ? state : node(state).output;
                 t != kNoTrieNode; t = node(t).output)
                found(node(t).pattern);
        }
    }

  private:
    // Cells of the full transition table at most (32 MiB).
    static constexpr std::size_t kTableCells = std::size_t{8} << 20;

    // One row per node over the bytes that occur in subjects (symbol 0: any
    // other byte, which always leads back to the root).
    void buildTable(const std::vector<int>& breadthFirst) {
        std::array<int, 256> symbolOfFolded{};
        int symbols = 1;
        for (std::size_t n = 1; n < nodes_.size(); ++n)
            if (symbolOfFolded[nodes_[n].label] == 0) symbolOfFolded[nodes_[n].label] = symbols++;
        const std::size_t width = static_cast<std::size_t>(symbols);
        if (nodes_.size() * width > kTableCells) return;
        for (int b = 0; b < 256; ++b)
            symbol_[static_cast<std::size_t>(b)] = symbolOfFolded[capitalOf(static_cast<char>(b))];
        width_ = width;
        // Rows in breadth-first order: the states near the root, where the
        // search spends nearly all its steps, share the first rows and stay
        // in the cache.
        std::vector<std::size_t> rowOf(nodes_.size());
        for (std::size_t r = 0; r < breadthFirst.size(); ++r)
            rowOf[static_cast<std::size_t>(breadthFirst[r])] = r;
        // By row: the first pattern end to report.
        report_.assign(nodes_.size(), kNoTrieNode);
        for (std::size_t n = 0; n < nodes_.size(); ++n)
            report_[rowOf[n]] =
                nodes_[n].pattern != kNoTrieNode ? static_cast<int>(n) : nodes_[n].output;
        // A cell holds where the next state's row begins, and whether that
        // state reports a pattern: one load per character, and no multiply
        // on the way to the next. A cell of 0 goes to the root, which reports
        // nothing.
        table_.assign(nodes_.size() * width, 0);
        for (int u : breadthFirst) {
            int* row = table_.data() + rowOf[static_cast<std::size_t>(u)] * width;
            // Missing edges go where the failure node's do; it comes earlier.
            if (u != 0)
                std::copy_n(table_.data() + rowOf[static_cast<std::size_t>(node(u).fail)] * width,
                            width, row);
            for (int v = node(u).firstChild; v != kNoTrieNode; v = node(v).nextSibling) {
                const std::size_t next = rowOf[static_cast<std::size_t>(v)];
                row[symbolOfFolded[node(v).label]] =
                    static_cast<int>(next * width) | (report_[next] != kNoTrieNode ? kReports : 0);
            }
        }
    }

    template <class Found> void searchTable(std::string_view text, Found& found) const {
        const char* at = text.data();
        const char* const end = at + text.size();
        std::size_t row = 0;
        while (at != end) {
            const int cell = stepToReport(at, end, row);
            if ((cell & kReports) == 0) return;
            for (int t = report_[row / width_]; t != kNoTrieNode; t = node(t).output)
                found(node(t).pattern);
        }
    }
    // The steps from `row` up to the next state that reports a pattern (or
    // the end of the text): a loop that calls nothing, so the state stays in
    // a register. Returns the last cell taken.
    int stepToReport(const char*& at, const char* end, std::size_t& row) const {
        const int* const table = table_.data();
        std::size_t state = row;
        const char* p = at;
        int cell;
        do {
            cell =
                table[state + static_cast<std::size_t>(symbol_[static_cast<unsigned char>(*p++)])];
            state = static_cast<std::size_t>(cell & ~kReports);
        } while ((cell & kReports) == 0 && p != end);
        at = p;
        row = state;
        return cell;
    }
    // The flag of a table cell whose state reports a pattern; rows begin
    // below it (the table has at most kTableCells cells).
    static constexpr int kReports = 1 << 30;
    static_assert(kTableCells < kReports);

    struct Node {
        int fail = 0;
        int output = kNoTrieNode; // nearest pattern end on the failure chain
        int pattern = kNoTrieNode;
        int firstStart = INT_MAX;
        int firstChild = kNoTrieNode;
        int nextSibling = kNoTrieNode;
        unsigned char label = 0;
    };

    Node& node(int n) { return nodes_[static_cast<std::size_t>(n)]; }
    const Node& node(int n) const { return nodes_[static_cast<std::size_t>(n)]; }

    int child(int n, unsigned char b) const { return n == 0 ? root_[b] : edges_.find(n, b); }

    int addChild(int parent, unsigned char b) {
        const int n = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        nodes_.back().label = b;
        nodes_.back().nextSibling = node(parent).firstChild;
        node(parent).firstChild = n;
        if (parent == 0)
            root_[b] = n;
        else
            edges_.insert(parent, b, n);
        return n;
    }

    int failTarget(int f, unsigned char b) const {
        while (true) {
            const int next = child(f, b);
            if (next != kNoTrieNode) return next;
            if (f == 0) return 0;
            f = node(f).fail;
        }
    }

    std::vector<Node> nodes_;
    std::array<int, 256> root_;
    TrieEdges edges_;
    int patterns_ = 0;
    std::vector<int> table_;
    std::vector<int> report_; // per table row: the first pattern end to report, or kNoTrieNode
    std::size_t width_ = 0;
    std::array<int, 256> symbol_{}; // raw byte to the symbol of its capital
};

} // namespace ks::packets
