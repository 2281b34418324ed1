#pragma once
// The ordered string list behind every list box and combo box of the program
// (shown or hidden). Widgets only mirror it, so order and prefix search are the
// same in a test as on screen.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::core {

class StringList {
public:
    static constexpr int kNone = -1;

    explicit StringList(bool sorted = true) : sorted_(sorted) {}

    bool sorted() const { return sorted_; }

    // Add: for a sorted list the entry goes to its alphabetical place (letter
    // case ignored, after equal entries); for an unsorted one at the end.
    // Returns the index of the new entry.
    int add(std::string text);
    // Insert at a position (kNone or past the end: at the end); order kept.
    int insert(int index, std::string text);
    int append(std::string text) { return insert(kNone, std::move(text)); }
    // Returns false when the index is out of range.
    bool remove(int index);
    void clear();
    // For lists of a hundred thousand entries (the quick index, the pick
    // list): a whole list built elsewhere moved in at once, and one entry
    // replaced without moving those after it, as remove and insert would.
    // Replaces every entry by the texts given, in their order (never sorted):
    // announced as Cleared, then one Inserted per entry, so a mirror stays
    // right. The selection is cleared.
    void assign(std::vector<std::string> texts);
    // The entry at index replaced in place (order kept, the selection kept):
    // announced as Removed and Inserted at index, then Selected when the entry
    // was the selected one. Returns false when the index is out of range.
    bool replace(int index, std::string text);

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // The entry at index, or an empty text when out of range.
    const std::string& get(int index) const;
    const std::vector<std::string>& items() const { return items_; }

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

    // A widget mirrors the list through these notices, one per change, so it
    // never needs to copy the whole list again.
    // Reset: every entry replaced at once (index kNone); a mirror copies the
    // whole list again.
    enum class Change { Inserted, Removed, Cleared, Selected, Reset };
    using Observer = std::function<void(Change, int index)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void changed(Change change, int index);

    bool sorted_;
    std::vector<std::string> items_;
    int selected_ = kNone;
    Observer observer_;
};

} // namespace ks::core
