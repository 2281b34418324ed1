#include "support/fake_dialog_host.h"

#include <gtest/gtest.h>

#include "platform/memory_edit_box.h"

namespace ks::test {

using platform::ControlKind;

namespace {

bool isListKind(ControlKind k) {
    return k == ControlKind::ListBox || k == ControlKind::ComboBox || k == ControlKind::ComboEdit;
}

// Multi-line fields are left out, so their text is not cut to maxLength.
bool cutsToMaxLength(ControlKind k) {
    return k == ControlKind::Edit || k == ControlKind::ComboEdit;
}

} // namespace

// The template is copied, but the logic is held by reference and must outlive the host.
FakeDialogHost::FakeDialogHost(const platform::DialogTemplate& dialogTemplate,
                               platform::DialogLogic& logic)
    : template_(dialogTemplate), logic_(logic), caption_(dialogTemplate.caption) {
    int group = -1;
    for (const auto& t : template_.controls) {
        // The first radio button opens group 0 whether flagged or not; after that a new group
        // begins at each kGroupStart. Four buttons flagged start, none, start, none get groups 0,
        // 0, 1, 1. This runs before the ID check, so a button without an ID still counts as the
        // start of a group.
        if (t.kind == ControlKind::RadioButton && (group < 0 || (t.flags & platform::kGroupStart)))
            ++group;
        if (t.id < 0) continue; // a static nobody addresses
        Control c;
        c.tpl = t;
        c.text = t.text;
        c.checked = (t.flags & platform::kChecked) != 0;
        c.enabled = (t.flags & platform::kDisabled) == 0;
        c.visible = (t.flags & platform::kHidden) == 0;
        c.rect = t.rect;
        if (t.kind == ControlKind::RadioButton) c.radioGroup = group;
        if (isListKind(t.kind))
            c.list = std::make_unique<core::StringList>((t.flags & platform::kSorted) != 0);
        if (t.kind == ControlKind::ListBox && (t.flags & platform::kCheckRows))
            c.ticks = std::make_unique<platform::RowTicks>();
        // The control must be in the map before the observer is set, because the observer keeps a
        // reference to it and map elements stay where they are. For a duplicate ID the first
        // control is kept.
        auto [at, made] = controls_.emplace(t.id, std::move(c));
        if (!made)
            ADD_FAILURE() << "dialog " << template_.name << ": control " << t.id << " twice";
        else if (at->second.ticks)
            at->second.list->setObserver(
                [&c = at->second](core::StringList::Change change, int index) {
                    // Tells the tick store of each change to the list, so that ticks stay with
                    // their rows as entries come and go.
                    c.ticks->follow(change, index, c.list->count());
                });
    }
}

// The constructor does not call the logic, so a test must call this before it acts as the user.
void FakeDialogHost::init() {
    logic_.onInit(*this);
}

FakeDialogHost::Control& FakeDialogHost::find(int id, const char* what) {
    auto it = controls_.find(id);
    if (it != controls_.end()) return it->second;
    ADD_FAILURE() << "dialog " << template_.name << ": " << what << " of unknown control " << id;
    dummy_ = Control{};
    dummy_.list = std::make_unique<core::StringList>();
    return dummy_;
}

const FakeDialogHost::Control& FakeDialogHost::find(int id, const char* what) const {
    // Casting const away is allowed here because the lookup writes to dummy_ alone, which is
    // mutable.
    return const_cast<FakeDialogHost*>(this)->find(id, what);
}

const FakeDialogHost::Control& FakeDialogHost::control(int id) const {
    return find(id, "control");
}

bool FakeDialogHost::isList(const Control& c) const {
    return c.list != nullptr;
}

FakeDialogHost::Control* FakeDialogHost::actOn(int id, const char* what) {
    if (ended_) {
        ADD_FAILURE() << "dialog " << template_.name << ": " << what << " " << id
                      << " after the dialog ended";
        return nullptr;
    }
    if (!has(id)) {
        find(id, what);
        return nullptr;
    }
    Control& c = controls_.at(id);
    if (!c.enabled || !c.visible) {
        ADD_FAILURE() << "dialog " << template_.name << ": " << what << " " << id << " while it is "
                      << (c.enabled ? "hidden" : "disabled");
        return nullptr;
    }
    return &c;
}

// Expects a radio button. Other controls share group -1, so passing a check box would clear the
// other check boxes as well.
void FakeDialogHost::checkRadio(Control& c) {
    for (auto& [id, other] : controls_)
        if (other.radioGroup == c.radioGroup) other.checked = false;
    c.checked = true;
}

void FakeDialogHost::press(int id) {
    Control* c = actOn(id, "press");
    if (!c) return;
    // The state changes before the notice, since the logic reads the new value while handling
    // Clicked. Pressing a radio button that is already checked leaves it checked and still sends
    // the notice.
    if (c->tpl.kind == ControlKind::CheckBox) c->checked = !c->checked;
    if (c->tpl.kind == ControlKind::RadioButton) checkRadio(*c);
    logic_.onCommand(*this, id, platform::Notice::Clicked);
}

void FakeDialogHost::notify(int id, platform::Notice notice) {
    if (actOn(id, "notice to")) logic_.onCommand(*this, id, notice);
}

void FakeDialogHost::type(int id, const std::string& text) {
    Control* c = actOn(id, "type into");
    if (!c) return;
    ControlKind k = c->tpl.kind;
    if (k != ControlKind::Edit && k != ControlKind::MultiEdit && k != ControlKind::ComboEdit) {
        ADD_FAILURE() << "dialog " << template_.name << ": typing into control " << id
                      << ", which is no edit field";
        return;
    }
    // Replaces the whole text rather than adding to it, and goes through setText so that the
    // length limit applies before the logic sees EditChange.
    setText(id, text);
    logic_.onCommand(*this, id, platform::Notice::EditChange);
}

void FakeDialogHost::choose(int id, int index) {
    Control* c = actOn(id, "choose in");
    if (!c) return;
    // Accepts kNone and 0 up to count - 1; with three entries, 3 fails the test and no notice is
    // sent.
    if (!isList(*c) || index < core::StringList::kNone || index >= c->list->count()) {
        ADD_FAILURE() << "dialog " << template_.name << ": choosing entry " << index
                      << " of control " << id;
        return;
    }
    c->list->select(index);
    // An editable combo keeps its own text, so the chosen entry is copied into it. The other lists
    // need no copy, as text() reads their selection.
    if (c->tpl.kind == ControlKind::ComboEdit) c->text = c->list->get(index);
    logic_.onCommand(*this, id, platform::Notice::SelChange);
}

void FakeDialogHost::tick(int id, int row) {
    Control* c = actOn(id, "tick in");
    if (!c) return;
    if (!c->ticks || row < 0 || row >= c->list->count()) {
        ADD_FAILURE() << "dialog " << template_.name << ": ticking row " << row << " of control "
                      << id << (c->ticks ? "" : ", which has no ticks");
        return;
    }
    // With row 0 selected, ticking row 2 sends SelChange first and Clicked after the toggle;
    // ticking row 0 sends Clicked alone.
    if (c->list->selected() != row) choose(id, row);
    // The logic may have ended the dialog in answer to SelChange; the tick then stays as it was.
    if (ended_) return;
    c->ticks->set(row, !c->ticks->at(row));
    logic_.onCommand(*this, id, platform::Notice::Clicked);
}

void FakeDialogHost::mouse(int id, const platform::MouseEvent& event) {
    // ID 0 means the dialog itself, which has no entry among the controls to look up.
    if (id != 0 && !actOn(id, "mouse on")) return;
    logic_.onMouse(*this, id, event);
}

void FakeDialogHost::fireTimer(int timerId) {
    if (ended_ || !timerRunning(timerId)) {
        ADD_FAILURE() << "dialog " << template_.name << ": timer " << timerId
                      << (ended_ ? " after the dialog ended" : " is not running");
        return;
    }
    // No time passes: the test decides when the timer fires. The entry stays in timers_, so the
    // timer can fire again until the logic stops it.
    logic_.onTimer(*this, timerId);
}

platform::RecordingCanvas FakeDialogHost::paint(int id) {
    platform::RecordingCanvas canvas;
    if (id != 0 && find(id, "paint").tpl.kind != ControlKind::Canvas) {
        ADD_FAILURE() << "dialog " << template_.name << ": control " << id << " is no canvas";
        return canvas;
    }
    // Drawing happens here on request; repaint merely counts, so a test must call this to see what
    // the logic draws.
    logic_.onPaint(*this, id, canvas);
    return canvas;
}

int FakeDialogHost::timerInterval(int timerId) const {
    auto it = timers_.find(timerId);
    // 0 stands for a timer that is not running.
    return it == timers_.end() ? 0 : it->second;
}

int FakeDialogHost::repaintRequests(int id) const {
    auto it = repaints_.find(id);
    return it == repaints_.end() ? 0 : it->second;
}

void FakeDialogHost::setText(int id, const std::string& text) {
    Control& c = find(id, "setText");
    switch (c.tpl.kind) {
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
        ADD_FAILURE() << "dialog " << template_.name << ": setText on list control " << id
                      << "; its entries are in list(" << id << ")";
        return;
    case ControlKind::MultiEdit: {
        // Passing the text through the edit box gives the logic the same line ends back as a real
        // field would.
        platform::MemoryEditBox box; // line ends as the multi-line field keeps them
        box.setText(text);
        c.text = box.text();
        return;
    }
    default:
        c.text = text;
        // A maxLength of 0 means no limit. With 5, "abcdefg" is kept as "abcde"; the count is in
        // bytes.
        if (cutsToMaxLength(c.tpl.kind) && c.tpl.maxLength > 0 &&
            c.text.size() > static_cast<std::size_t>(c.tpl.maxLength))
            c.text.resize(static_cast<std::size_t>(c.tpl.maxLength));
    }
}

std::string FakeDialogHost::text(int id) const {
    const Control& c = find(id, "text");
    ControlKind k = c.tpl.kind;
    // A list shows no text of its own: it reads as its selected entry.
    if (k == ControlKind::ListBox || k == ControlKind::ComboBox)
        return std::string(c.list->get(c.list->selected()));
    return c.text;
}

void FakeDialogHost::setChecked(int id, bool checked) {
    Control& c = find(id, "setChecked");
    // Checking a radio button clears the rest of its group. Unchecking one touches that button
    // alone, so a group can be left with none checked.
    if (c.tpl.kind == ControlKind::RadioButton && checked) {
        checkRadio(c);
    } else if (c.tpl.kind == ControlKind::RadioButton || c.tpl.kind == ControlKind::CheckBox) {
        c.checked = checked;
    } else {
        ADD_FAILURE() << "dialog " << template_.name << ": setChecked on control " << id
                      << ", which cannot be checked";
    }
}

bool FakeDialogHost::checked(int id) const {
    const Control& c = find(id, "checked");
    // The has(id) test avoids a second failure for an unknown ID, which find has already reported.
    if (c.tpl.kind != ControlKind::RadioButton && c.tpl.kind != ControlKind::CheckBox && has(id))
        ADD_FAILURE() << "dialog " << template_.name << ": checked() of control " << id
                      << ", which cannot be checked";
    return c.checked;
}

void FakeDialogHost::setEnabled(int id, bool enabled) {
    find(id, "setEnabled").enabled = enabled;
}

bool FakeDialogHost::enabled(int id) const {
    return find(id, "enabled").enabled;
}

void FakeDialogHost::setVisible(int id, bool visible) {
    find(id, "setVisible").visible = visible;
}

bool FakeDialogHost::visible(int id) const {
    return find(id, "visible").visible;
}

void FakeDialogHost::setFocus(int id) {
    // Called for its check of the ID; the result is not needed.
    find(id, "setFocus");
    focused_ = id;
}

core::StringList& FakeDialogHost::list(int id) {
    Control& c = find(id, "list");
    if (!isList(c)) {
        ADD_FAILURE() << "dialog " << template_.name << ": list() of control " << id
                      << ", which is no list or combo box";
        dummy_.list = std::make_unique<core::StringList>();
        return *dummy_.list;
    }
    return *c.list;
}

// Returns null for an unknown ID as well as for a list without ticks, so callers must test the
// pointer. The failure is already recorded by then.
platform::RowTicks* FakeDialogHost::ticksOf(int id, const char* what) const {
    const Control& c = find(id, what);
    if (!c.ticks && has(id))
        ADD_FAILURE() << "dialog " << template_.name << ": " << what << " of control " << id
                      << ", whose rows have no ticks";
    return c.ticks.get();
}

void FakeDialogHost::setRowChecked(int id, int row, bool checked) {
    if (auto* ticks = ticksOf(id, "setRowChecked")) ticks->set(row, checked);
}

bool FakeDialogHost::rowChecked(int id, int row) const {
    const auto* ticks = ticksOf(id, "rowChecked");
    return ticks && ticks->at(row);
}

void FakeDialogHost::move(int id, int x, int y, int w, int h, bool repaint) {
    (void)repaint;
    // The repaint flag is ignored, so moving a control does not add to its repaint count.
    find(id, "move").rect = {x, y, w, h};
}

platform::Rect FakeDialogHost::rect(int id) const {
    return find(id, "rect").rect;
}

void FakeDialogHost::repaint(int id) {
    if (id != 0) find(id, "repaint");
    ++repaints_[id];
}

void FakeDialogHost::setCaption(const std::string& caption) {
    caption_ = caption;
}

void FakeDialogHost::startTimer(int timerId, int milliseconds) {
    // Starting a running timer again replaces its interval.
    timers_[timerId] = milliseconds;
}

void FakeDialogHost::stopTimer(int timerId) {
    timers_.erase(timerId);
}

void FakeDialogHost::end(int result) {
    if (ended_) return; // the first end counts, as in the Qt dialog
    // Set before onClose, so that an end() called from inside it returns at once instead of
    // closing a second time.
    ended_ = true;
    result_ = result;
    logic_.onClose(*this, result);
}

} // namespace ks::test
