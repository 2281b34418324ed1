#include "core/string_list.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace ks::core {

namespace {
// Dead text is dropped once it outweighs the live text and this much.
constexpr std::size_t kCompactAtLeast = 64 * 1024;
} // namespace

StringList::Entry StringList::store(std::string_view text) {
    // A text of this list (add(get(i))) is copied out before the buffer moves.
    if (!text.empty() && text.data() >= text_.data() && text.data() < text_.data() + used_)
        return store(std::string(text));
    char* out = room(text.size());
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    Entry e{used_, static_cast<std::uint32_t>(text.size())};
    used_ += text.size();
    return e;
}

char* StringList::makeRoom(std::size_t size) {
    if (dead_ > kCompactAtLeast && dead_ > used_ - dead_) compact();
    if (text_.size() - used_ < size) text_.resize(std::max(2 * text_.size(), used_ + size));
    return text_.data() + used_;
}

void StringList::compact() {
    std::vector<char> packed(std::max(used_ - dead_, kCompactAtLeast));
    std::size_t at = 0;
    for (Entry& e : entries_) {
        std::memcpy(packed.data() + at, text_.data() + e.offset, e.size);
        e.offset = at;
        at += e.size;
    }
    text_ = std::move(packed);
    used_ = at;
    dead_ = 0;
}

int StringList::add(std::string_view text) {
    if (!sorted_) return insert(kNone, text);
    auto at = std::upper_bound(begin(), end(), text, [](std::string_view a, std::string_view b) {
        return compareIgnoreCase(a, b) < 0;
    });
    return insert(static_cast<int>(at - begin()), text);
}

int StringList::insert(int index, std::string_view text) {
    if (index < 0 || index > count()) index = count();
    const Entry e = store(text);
    entries_.insert(entries_.begin() + index, e);
    if (selected_ >= index) ++selected_;
    changed(Change::Inserted, index);
    return index;
}

bool StringList::remove(int index) {
    if (index < 0 || index >= count()) return false;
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
    used_ = dead_ = 0;
    selected_ = kNone;
    changed(Change::Cleared, kNone);
}

void StringList::assign(const std::vector<std::string>& texts) {
    entries_.clear();
    used_ = dead_ = 0;
    std::size_t bytes = 0;
    for (const auto& t : texts)
        bytes += t.size();
    reserve(texts.size(), bytes);
    for (const auto& t : texts)
        entries_.push_back(store(t));
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

void StringList::assign(const StringList& other) {
    if (&other != this) {
        text_.assign(other.text_.begin(),
                     other.text_.begin() + static_cast<std::ptrdiff_t>(other.used_));
        used_ = other.used_;
        entries_ = other.entries_;
        dead_ = other.dead_;
    }
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

void StringList::assign(StringList&& other) {
    if (&other != this) {
        text_ = std::move(other.text_);
        used_ = other.used_;
        entries_ = std::move(other.entries_);
        dead_ = other.dead_;
        other.clear();
    }
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

void StringList::assignPicked(const StringList& source, const std::vector<int>& order) {
    if (&source == this) {
        const StringList copy = source;
        assignPicked(copy, order);
        return;
    }
    const int sourceCount = source.count();
    auto valid = [sourceCount](int k) { return k >= 0 && k < sourceCount; };
    // The entries are laid out in list order, and the texts copied in the
    // source's order: the source is read front to back, as reading it in list
    // order would wait on memory for nearly every entry of a list that jumps
    // about the source (the Subject pick list).
    entries_.resize(order.size());
    std::size_t at = 0;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const std::uint32_t size =
            valid(order[p]) ? source.entries_[static_cast<std::size_t>(order[p])].size : 0;
        entries_[p] = {at, size};
        at += size;
    }
    if (text_.size() < at) text_.resize(at);
    used_ = at;
    dead_ = 0;
    // Lines taken in the source's own order (every pick list but Subject and
    // Search) are copied as they come: the source is read front to back.
    if (std::is_sorted(order.begin(), order.end())) {
        for (std::size_t p = 0; p < order.size(); ++p)
            if (entries_[p].size != 0)
                std::memcpy(text_.data() + entries_[p].offset,
                            source.text_.data() +
                                source.entries_[static_cast<std::size_t>(order[p])].offset,
                            entries_[p].size);
        selected_ = kNone;
        changed(Change::Reset, kNone);
        return;
    }
    // Positions by source index, a counting sort: after it, the positions of
    // source entry k end at ends[k].
    std::vector<int> ends(static_cast<std::size_t>(sourceCount) + 1, 0);
    for (int k : order)
        if (valid(k)) ++ends[static_cast<std::size_t>(k) + 1];
    for (std::size_t k = 0; k < static_cast<std::size_t>(sourceCount); ++k)
        ends[k + 1] += ends[k];
    std::vector<int> positions(static_cast<std::size_t>(ends.back()));
    for (std::size_t p = 0; p < order.size(); ++p)
        if (valid(order[p]))
            positions[static_cast<std::size_t>(ends[static_cast<std::size_t>(order[p])]++)] =
                static_cast<int>(p);
    std::size_t next = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(sourceCount); ++k) {
        const Entry& from = source.entries_[k];
        for (; next < static_cast<std::size_t>(ends[k]); ++next) {
            const Entry& to = entries_[static_cast<std::size_t>(positions[next])];
            // Lists of empty entries may own no storage at all.
            if (from.size != 0)
                std::memcpy(text_.data() + to.offset, source.text_.data() + from.offset, from.size);
        }
    }
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

bool StringList::replace(int index, std::string_view text) {
    if (index < 0 || index >= count()) return false;
    const Entry e = store(text);
    Entry& slot = entries_[static_cast<std::size_t>(index)];
    dead_ += slot.size;
    slot = e;
    changed(Change::Removed, index);
    changed(Change::Inserted, index);
    if (selected_ == index) changed(Change::Selected, index);
    return true;
}

void StringList::reserve(std::size_t entries, std::size_t textBytes) {
    entries_.reserve(entries);
    if (text_.size() < used_ + textBytes) text_.resize(used_ + textBytes);
}

std::vector<std::string> StringList::items() const {
    return {begin(), end()};
}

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

void StringList::select(int index) {
    selected_ = (index >= 0 && index < count()) ? index : kNone;
    changed(Change::Selected, selected_);
}

void StringList::showAtTop(int index) {
    top_ = std::clamp(index, 0, std::max(count() - 1, 0));
    changed(Change::Top, top_);
}

} // namespace ks::core
