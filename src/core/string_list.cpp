#include "core/string_list.h"

#include <algorithm>

#include "core/text.h"

namespace ks::core {

namespace {
const std::string kEmpty;
}

int StringList::add(std::string text) {
    if (!sorted_) return insert(kNone, std::move(text));
    auto at = std::upper_bound(items_.begin(), items_.end(), text,
                               [](const std::string& a, const std::string& b) {
                                   return compareIgnoreCase(a, b) < 0;
                               });
    int index = static_cast<int>(at - items_.begin());
    items_.insert(at, std::move(text));
    if (selected_ >= index) ++selected_;
    changed(Change::Inserted, index);
    return index;
}

int StringList::insert(int index, std::string text) {
    if (index < 0 || index > count()) index = count();
    items_.insert(items_.begin() + index, std::move(text));
    if (selected_ >= index) ++selected_;
    changed(Change::Inserted, index);
    return index;
}

bool StringList::remove(int index) {
    if (index < 0 || index >= count()) return false;
    items_.erase(items_.begin() + index);
    if (selected_ == index)
        selected_ = kNone;
    else if (selected_ > index)
        --selected_;
    changed(Change::Removed, index);
    return true;
}

void StringList::clear() {
    items_.clear();
    selected_ = kNone;
    changed(Change::Cleared, kNone);
}

void StringList::assign(std::vector<std::string> texts) {
    items_ = std::move(texts);
    selected_ = kNone;
    changed(Change::Reset, kNone);
}

bool StringList::replace(int index, std::string text) {
    if (index < 0 || index >= count()) return false;
    items_[static_cast<std::size_t>(index)] = std::move(text);
    changed(Change::Removed, index);
    changed(Change::Inserted, index);
    if (selected_ == index) changed(Change::Selected, index);
    return true;
}

const std::string& StringList::get(int index) const {
    if (index < 0 || index >= count()) return kEmpty;
    return items_[static_cast<std::size_t>(index)];
}

int StringList::findPrefix(std::string_view prefix, int start) const {
    int n = count();
    if (n == 0) return kNone;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (startsWithIgnoreCase(items_[static_cast<std::size_t>(i)], prefix)) return i;
    }
    return kNone;
}

int StringList::findExact(std::string_view text, int start) const {
    int n = count();
    if (n == 0) return kNone;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (equalsIgnoreCase(items_[static_cast<std::size_t>(i)], text)) return i;
    }
    return kNone;
}

void StringList::select(int index) {
    selected_ = (index >= 0 && index < count()) ? index : kNone;
    changed(Change::Selected, selected_);
}

void StringList::changed(Change change, int index) {
    if (observer_) observer_(change, index);
}

} // namespace ks::core
