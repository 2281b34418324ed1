/*
 * Keeps a list of texts as small entries (chunk, position, size) that point into a chunked text
 * buffer, which several lists may share. New text goes behind the old; removing or replacing only
 * counts the old bytes in dead_, and store or makeRoom compacts once these outweigh the rest. The
 * operations that edit the list finish their own state first and then report through changed.
 */
#include "core/string_list.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace ks::core {

namespace {
// Dead text is dropped once it outweighs the live text and this much.
constexpr std::size_t kCompactAtLeast = 64 * 1024;
} // namespace

// Chunks grow from 4 KiB to 1 MiB: small lists stay small, and a long fill
// takes a new chunk every megabyte.
constexpr std::size_t kFirstChunk = 4 * 1024;
constexpr std::size_t kLargestChunk = 1024 * 1024;

// Makes another chunk current and returns its start. A new one has twice the size of the last, up
// to the limit, or the size of the text if that is larger: after 4096 bytes comes 8192, but a text
// of 10000 gets 10000.
char* StringList::Text::nextChunk(std::size_t size) {
    // A chunk that a cleared list filled before is filled again.
    if (current + 1 < chunks.size() && chunks[current + 1].size >= size) {
        ++current;
        at = 0;
        return chunks[current].bytes.get();
    }
    const std::size_t grown =
        chunks.empty() ? kFirstChunk : std::min(2 * chunks.back().size, kLargestChunk);
    const std::size_t chunkSize = std::max(grown, size);
    chunks.push_back({std::make_unique_for_overwrite<char[]>(chunkSize), chunkSize});
    current = chunks.size() - 1;
    at = 0;
    return chunks.back().bytes.get();
}

StringList::Entry StringList::store(std::string_view text) {
    // An empty text takes no room in the buffer; compact knows it by its size 0.
    if (text.empty()) return {0, 0, 0};
    // A chunk never moves, so a text of this list (add(get(i))) stays where
    // it is while it is copied; only a compaction drops the chunks, so the
    // text is taken apart first when one is due.
    if (compactionDue()) {
        const std::string own(text);
        compact();
        // compact has set dead_ to 0, so this call cannot come here again.
        return store(own);
    }
    char* out = room(text.size());
    std::memcpy(out, text.data(), text.size());
    return text_->taken(text.size());
}

// With 200000 bytes written, 90000 dead ones are still kept, as 110000 live; 101000 dead against
// 99000 live are dropped.
bool StringList::compactionDue() const {
    return dead_ > kCompactAtLeast && dead_ > text_->written - dead_;
}

char* StringList::makeRoom(std::size_t size) {
    // Compacting must come first: done later, it would leave the caller writing into the old
    // buffer.
    if (compactionDue()) compact();
    return text_->room(size);
}

// The live texts into a buffer of this list's own; a list sharing the old
// one keeps it.
void StringList::compact() {
    // Holds the old chunks until the last text is copied out of them.
    auto old = std::move(text_);
    text_ = std::make_shared<Text>();
    dead_ = 0;
    for (Entry& e : entries_) {
        if (e.size == 0) continue;
        char* out = text_->room(e.size);
        std::memcpy(out, old->chunks[e.chunk].bytes.get() + e.at, e.size);
        e = text_->taken(e.size);
    }
}

StringList::StringList(StringList&& other)
    : sorted_(other.sorted_), text_(std::move(other.text_)), dead_(other.dead_),
      entries_(std::move(other.entries_)), selected_(other.selected_),
      observer_(std::move(other.observer_)) {
    // The other methods use text_ without a null check, so the emptied list needs a buffer to stay
    // usable.
    other.text_ = std::make_shared<Text>();
    other.entries_.clear();
    other.dead_ = 0;
    other.selected_ = kNone;
}

// The observer comes along with the contents and no change is reported, whereas
// assign(StringList&&) keeps this list's observer and reports a reset.
StringList& StringList::operator=(StringList&& other) {
    if (&other == this) return *this;
    sorted_ = other.sorted_;
    text_ = std::move(other.text_);
    dead_ = other.dead_;
    entries_ = std::move(other.entries_);
    selected_ = other.selected_;
    observer_ = std::move(other.observer_);
    other.text_ = std::make_shared<Text>();
    other.entries_.clear();
    other.dead_ = 0;
    other.selected_ = kNone;
    return *this;
}

void StringList::ownEmptyBuffer() {
    // Resetting a shared buffer would let new text overwrite what the other list's entries still
    // point at.
    if (text_.use_count() > 1)
        text_ = std::make_shared<Text>();
    else
        text_->reset();
    dead_ = 0;
}

int StringList::add(std::string_view text) {
    if (!sorted_) return insert(kNone, text);
    // Equal texts go behind those already there: "APPLE" added to "Apple", "pear" lands at 1. The
    // search relies on the list being in order, which insert and replace do not check.
    auto at = std::upper_bound(begin(), end(), text, [](std::string_view a, std::string_view b) {
        return compareIgnoreCase(a, b) < 0;
    });
    return insert(static_cast<int>(at - begin()), text);
}

int StringList::insert(int index, std::string_view text) {
    if (index < 0 || index > count()) index = count();
    const Entry e = store(text);
    entries_.insert(entries_.begin() + index, e);
    // The selection stays with its text: with 2 selected, an insert at 2 moves it to 3.
    if (selected_ >= index) ++selected_;
    changed(Change::Inserted, index);
    return index;
}

bool StringList::remove(int index) {
    if (index < 0 || index >= count()) return false;
    // The bytes stay where they are until a later store or makeRoom compacts.
    dead_ += entries_[static_cast<std::size_t>(index)].size;
    entries_.erase(entries_.begin() + index);
    if (selected_ == index)
        selected_ = kNone;
    else if (selected_ > index)
        --selected_;
    changed(Change::Removed, index);
    return true;
}

void StringList::clear() {
    entries_.clear();
    ownEmptyBuffer();
    selected_ = kNone;
    changed(Change::Cleared, kNone);
}

// Takes the texts in the order given, even for a sorted list. The sizes are added up first so that
// one chunk can hold them all.
void StringList::assign(const std::vector<std::string>& texts) {
    entries_.clear();
    ownEmptyBuffer();
    std::size_t bytes = 0;
    for (const auto& t : texts)
        bytes += t.size();
    reserve(texts.size(), bytes);
    for (const auto& t : texts)
        entries_.push_back(store(t));
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

// Copies the entries but shares the texts. Given itself, the list only loses its selection and
// reports the reset.
void StringList::assign(const StringList& other) {
    if (&other != this) {
        text_ = other.text_;
        entries_ = other.entries_;
        dead_ = other.dead_;
    }
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

void StringList::assign(StringList&& other) {
    if (&other != this) {
        text_ = std::move(other.text_);
        entries_ = std::move(other.entries_);
        dead_ = other.dead_;
        // Must come before clear, which works on the buffer that text_ points to.
        other.text_ = std::make_shared<Text>();
        other.clear();
    }
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

// The result has one entry for each index in order, empty where the index is out of range: {2, -1,
// 0} gives the third text, an empty one and the first. It is built aside, so source may be this
// list.
void StringList::assignPicked(const StringList& source, const std::vector<int>& order) {
    const auto sourceCount = source.entries_.size();
    // The entries point into the source's texts, which this list now shares.
    std::vector<Entry> picked(order.size(), Entry{0, 0, 0});
    for (std::size_t p = 0; p < order.size(); ++p)
        if (order[p] >= 0 && static_cast<std::size_t>(order[p]) < sourceCount)
            picked[p] = source.entries_[static_cast<std::size_t>(order[p])];
    text_ = source.text_;
    entries_ = std::move(picked);
    dead_ = 0;
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

bool StringList::replace(int index, std::string_view text) {
    if (index < 0 || index >= count()) return false;
    const Entry e = store(text);
    Entry& slot = entries_[static_cast<std::size_t>(index)];
    // Counted after store, since a compaction there copies the old text as live and sets dead_ to
    // 0.
    dead_ += slot.size;
    slot = e;
    // Both reports come with the new text already in place, so the count is the same in each.
    changed(Change::Removed, index);
    changed(Change::Inserted, index);
    if (selected_ == index) changed(Change::Selected, index);
    return true;
}

void StringList::reserve(std::size_t entries, std::size_t textBytes) {
    entries_.reserve(entries);
    // One chunk that takes them all (its room costs nothing until written).
    Text& t = *text_;
    if (t.current >= t.chunks.size() || t.chunks[t.current].size - t.at < textBytes)
        (void)t.nextChunk(textBytes);
}

std::vector<std::string> StringList::items() const {
    return {begin(), end()};
}

// Starts behind start and wraps round, testing start itself last: with 5 entries and start 3 the
// order is 4, 0, 1, 2, 3. Repeated calls thus step through all matches.
int StringList::findPrefix(std::string_view prefix, int start) const {
    int n = count();
    if (n == 0) return kNone;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (startsWithIgnoreCase(view(i), prefix)) return i;
    }
    return kNone;
}

int StringList::findExact(std::string_view text, int start) const {
    int n = count();
    if (n == 0) return kNone;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (equalsIgnoreCase(view(i), text)) return i;
    }
    return kNone;
}

// An index out of range clears the selection. The report goes out even when nothing changed.
void StringList::select(int index) {
    selected_ = (index >= 0 && index < count()) ? index : kNone;
    changed(Change::Selected, selected_);
}

void StringList::showAtTop(int index) {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs it no lower
    // than the lower one.
    top_ = std::clamp(index, 0, std::max(count() - 1, 0));
    changed(Change::Top, top_);
}

} // namespace ks::core
