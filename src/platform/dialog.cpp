#include "platform/dialog.h"

namespace ks::platform {

ControlTemplate okButton(Rect rect) {
    return {kOkId, ControlKind::DefaultButton, "OK", rect, kDefault};
}

ControlTemplate cancelButton(Rect rect, std::string text) {
    return {kCancelId, ControlKind::Button, std::move(text), rect};
}

ControlTemplate helpButton(Rect rect, std::string text) {
    return {kHelpId, ControlKind::Button, std::move(text), rect};
}

ControlTemplate listBox(int id, Rect rect, unsigned flags) {
    return {id, ControlKind::ListBox, "", rect, flags};
}

ControlTemplate comboEdit(int id, Rect rect, int maxLength) {
    return {id, ControlKind::ComboEdit, "", rect, kSorted, maxLength};
}

const ControlTemplate* DialogTemplate::find(int id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

DialogLogic::DialogLogic() {
    onEnd(kOkId);
    onEnd(kCancelId);
}

void DialogLogic::onCommand(DialogHost& host, int id, Notice notice) {
    auto row = rows_.find({id, notice});
    if (row == rows_.end()) return;
    Action action = row->second; // the row may put rows of its own
    action(host);
}

void DialogLogic::on(int id, Notice notice, Action action) {
    rows_[{id, notice}] = std::move(action);
}

void DialogLogic::onEnd(int id) {
    on(id, Notice::Clicked, [id](DialogHost& host) { host.end(id); });
}

void DialogLogic::off(int id, Notice notice) {
    rows_.erase({id, notice});
}

} // namespace ks::platform
