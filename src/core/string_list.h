#pragma once
// The ordered string list behind every list box and combo box of the program
// (shown or hidden). Widgets only mirror it, so order and prefix search are the
// same in a test as on screen.
//
// The quick index keeps a million lines in these lists, so the texts live side
// by side in chunks of a buffer and an entry is a place in it: adding an entry
// allocates nothing but a new chunk now and then, a chunk never moves (so no
// text is copied as the buffer grows), and clearing frees nothing. A list
// assigned or picked from another shares that one's buffer (the pick list
// holds no second copy of the index lines): bytes are only ever added after
// the last text, so what one list writes never changes another's texts. A
// text seen through get() or the iterators stays valid until the list next
// changes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ks::core {

class StringList {
    struct Entry {
        std::uint32_t chunk, at, size;
    };

  public:
    static constexpr int kNone = -1;

    explicit StringList(bool sorted = true) : sorted_(sorted), text_(std::make_shared<Text>()) {}
    // A copy shares the texts; a list moved from is left empty.
    StringList(const StringList&) = default;
    StringList& operator=(const StringList&) = default;
    StringList(StringList&& other);
    StringList& operator=(StringList&& other);

    bool sorted() const { return sorted_; }

    // Add: for a sorted list the entry goes to its alphabetical place (letter
    // case ignored, after equal entries); for an unsorted one at the end.
    // Returns the index of the new entry. The text may be one of this list's.
    int add(std::string_view text);
    // Insert at a position (kNone or past the end: at the end); order kept.
    int insert(int index, std::string_view text);
    int append(std::string_view text) { return insert(kNone, text); }
    // Appends an entry written in place, for the quick index: write(out)
    // writes at most maxSize bytes from `out` and returns the end of what it
    // wrote. It must not read this list. Saves building the text apart and
    // copying it.
    template <class Write> int appendWritten(std::size_t maxSize, Write&& write) {
        char* out = room(maxSize);
        const char* end = write(out);
        entries_.push_back(text_->taken(static_cast<std::size_t>(end - out)));
        changed(Change::Inserted, count() - 1);
        return count() - 1;
    }
    // Returns false when the index is out of range.
    bool remove(int index);
    void clear();
    // For lists of a hundred thousand entries (the quick index, the pick
    // list): a whole list built elsewhere moved in at once, and one entry
    // replaced without moving those after it, as remove and insert would.
    // Replaces every entry by the texts given, in their order (never sorted):
    // announced as Reset, so a mirror copies the list again. The selection is
    // cleared.
    void assign(const std::vector<std::string>& texts);
    void assign(const StringList& other);
    void assign(StringList&& other);
    // Every entry replaced by the source's entries at the indexes given, in
    // their order (an index out of range gives an empty entry); announced as
    // Reset. For pick lists of a hundred thousand lines taken in any order.
    void assignPicked(const StringList& source, const std::vector<int>& order);
    // The entry at index replaced in place (order kept, the selection kept):
    // announced as Removed and Inserted at index, then Selected when the entry
    // was the selected one. Returns false when the index is out of range.
    bool replace(int index, std::string_view text);
    // Room for this many entries and text bytes in all, ahead of a long fill.
    void reserve(std::size_t entries, std::size_t textBytes);

    int count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // The entry at index, or an empty text when out of range.
    std::string_view get(int index) const {
        if (index < 0 || index >= count()) return {};
        return view(index);
    }
    // A copy of every entry, for small lists and for comparing in tests;
    // long lists are read through get() or the iterators.
    std::vector<std::string> items() const;

    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return list_->view(index_); }
        std::string_view operator[](difference_type n) const { return list_->view(index_ + n); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto old = *this;
            --index_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return a.index_ - b.index_;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) {
            return a.index_ <=> b.index_;
        }

      private:
        friend class StringList;
        const_iterator(const StringList* list, difference_type index)
            : list_(list), index_(index) {}
        const StringList* list_ = nullptr;
        difference_type index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count()}; }

    // Select-by-prefix: the first entry after `start` that begins with the
    // prefix (letter case ignored), wrapping round to the front; kNone (or an
    // out-of-range start) searches the whole list from the front. Returns the
    // index found or kNone.
    int findPrefix(std::string_view prefix, int start = kNone) const;
    // Exact match, letter case ignored, with the same search order.
    int findExact(std::string_view text, int start = kNone) const;

    // The current selection of the control this list backs (kNone: none).
    int selected() const { return selected_; }
    void select(int index);
    // The entry the list's widget is asked to show on its top line.
    void showAtTop(int index);
    int top() const { return top_; }

    // A widget mirrors the list through these notices, one per change, so it
    // never needs to copy the whole list again.
    // Reset: every entry replaced at once (index kNone); a mirror copies the
    // whole list again.
    // Top: a wish that the widget scroll the entry to its top line.
    enum class Change { Inserted, Removed, Cleared, Selected, Reset, Top };
    using Observer = std::function<void(Change, int index)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // While a Batch lives the list's changes are not announced; its end
    // announces them all as one Reset. For a long fill (the conference runs
    // of a scan) that a widget should take in once, not entry by entry.
    class Batch {
      public:
        explicit Batch(StringList& list) : list_(list), observer_(std::move(list.observer_)) {
            list.observer_ = nullptr;
        }
        ~Batch() {
            list_.observer_ = std::move(observer_);
            list_.changed(Change::Reset, kNone);
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        StringList& list_;
        Observer observer_;
    };

  private:
    std::string_view view(std::ptrdiff_t index) const {
        const Entry& e = entries_[static_cast<std::size_t>(index)];
        if (e.size == 0) return {};
        return {text_->chunks[e.chunk].bytes.get() + e.at, e.size};
    }
    // Copies the text to the end of the buffer and returns its entry.
    Entry store(std::string_view text);
    // Room for `size` more bytes after the texts, in one chunk (the dead
    // texts dropped first when they outweigh the live ones); returns where
    // they go.
    char* room(std::size_t size) {
        if (dead_ == 0) return text_->room(size);
        return makeRoom(size);
    }
    // A buffer of this list's own, empty, when it shares one.
    void ownEmptyBuffer();
    char* makeRoom(std::size_t size);
    [[nodiscard]] bool compactionDue() const;
    void compact();
    void changed(Change change, int index) {
        if (observer_) observer_(change, index);
    }

    // Every entry's text, side by side in chunks, then room; shared by the
    // lists assigned from one another. A chunk's room is not written until a
    // text goes there, so it costs no memory before.
    struct Text {
        struct Chunk {
            std::unique_ptr<char[]> bytes;
            std::size_t size;
        };
        std::vector<Chunk> chunks;
        std::size_t current = 0, at = 0; // where the next text goes
        std::size_t written = 0;         // bytes of the texts stored since the last reset

        char* room(std::size_t size) {
            if (current < chunks.size() && chunks[current].size - at >= size)
                return chunks[current].bytes.get() + at;
            return nextChunk(size);
        }
        char* nextChunk(std::size_t size);
        // The entry of the `size` bytes just written at room().
        Entry taken(std::size_t size) {
            const Entry e{static_cast<std::uint32_t>(current), static_cast<std::uint32_t>(at),
                          static_cast<std::uint32_t>(size)};
            at += size;
            written += size;
            return e;
        }
        void reset() { current = at = written = 0; }
    };
    bool sorted_;
    std::shared_ptr<Text> text_;
    std::size_t dead_ = 0; // bytes of this list's removed and replaced texts
    std::vector<Entry> entries_;
    int selected_ = kNone;
    int top_ = 0;
    Observer observer_;
};

} // namespace ks::core
