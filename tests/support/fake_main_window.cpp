#include "support/fake_main_window.h"

#include <gtest/gtest.h>

#include "shell/main_window_layout.h"

namespace ks::test {

FakeMainWindow::FakeMainWindow() {
    for (const auto& c : shell::mainWindowTemplate().controls) {
        children_[c.id].rect = c.rect;
        // Combo boxes get a sorted list besides their child entry, so entries may land at other
        // positions than the order of adding suggests.
        if (c.kind == platform::ControlKind::ComboBox) lists_.emplace(c.id, core::StringList(true));
    }
}

FakeMainWindow::Child& FakeMainWindow::at(int id) {
    auto it = children_.find(id);
    if (it == children_.end()) {
        ADD_FAILURE() << "main window has no control " << id;
        static Child dummy;
        return dummy;
    }
    return it->second;
}

const FakeMainWindow::Child& FakeMainWindow::child(int id) const {
    return const_cast<FakeMainWindow*>(this)->at(id);
}

void FakeMainWindow::setChecked(int id, bool) {
    ADD_FAILURE() << "control " << id << " has no check mark";
}

bool FakeMainWindow::checked(int id) const {
    ADD_FAILURE() << "control " << id << " has no check mark";
    return false;
}

core::StringList& FakeMainWindow::list(int id) {
    auto it = lists_.find(id);
    if (it == lists_.end()) {
        ADD_FAILURE() << "main window has no list control " << id;
        static core::StringList dummy;
        return dummy;
    }
    return it->second;
}

void FakeMainWindow::setRowChecked(int id, int, bool) {
    ADD_FAILURE() << "main window list " << id << " has no ticks";
}

bool FakeMainWindow::rowChecked(int id, int) const {
    ADD_FAILURE() << "main window list " << id << " has no ticks";
    return false;
}

void FakeMainWindow::move(int id, int x, int y, int w, int h, bool repaint) {
    Child& c = at(id);
    c.rect = {x, y, w, h};
    // Counts as a repaint of the child, not of the window.
    if (repaint) ++c.repaints;
}

void FakeMainWindow::repaint(int id) {
    if (id != 0)
        ++at(id).repaints;
    else
        ++windowRepaints;
}

} // namespace ks::test
