/*
 * Keeps one mark per list row aligned while rows come and go. follow() must see the list's changes
 * in order, since it alone resizes the vector that at() and set() check rows against.
 */
#include "platform/row_ticks.h"

namespace ks::platform {

namespace {
bool inside(int row, std::size_t size) {
    return row >= 0 && static_cast<std::size_t>(row) < size;
}
} // namespace

bool RowTicks::at(int row) const {
    return inside(row, ticks_.size()) && ticks_[static_cast<std::size_t>(row)] != 0;
}

void RowTicks::set(int row, bool ticked) {
    if (inside(row, ticks_.size())) ticks_[static_cast<std::size_t>(row)] = ticked ? 1 : 0;
}

void RowTicks::follow(core::StringList::Change change, int index, int count) {
    using Change = core::StringList::Change;
    switch (change) {
    case Change::Inserted:
        // An index equal to the size appends. One beyond it shows the ticks are out of step, so
        // the break leads to the rebuild below, which drops them all.
        if (index >= 0 && static_cast<std::size_t>(index) <= ticks_.size()) {
            ticks_.insert(ticks_.begin() + index, 0);
            return;
        }
        break;
    case Change::Removed:
        if (inside(index, ticks_.size())) {
            ticks_.erase(ticks_.begin() + index);
            return;
        }
        break;
    case Change::Selected:
    case Change::Top: // the list scrolled: the rows are the same
        return;
    case Change::Cleared:
    case Change::Reset:
        break;
    }
    // Every row anew.
    ticks_.assign(static_cast<std::size_t>(count < 0 ? 0 : count), 0);
}

} // namespace ks::platform
