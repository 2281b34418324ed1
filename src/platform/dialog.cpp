/*
 * Builds the stock dialog controls and runs the table that maps a control ID and a notice to an
 * action. DialogLogic's constructor puts in the OK and Cancel rows first, so a derived constructor
 * can replace or remove them; onCommand then looks up each notice and runs its row.
 */
#include "platform/dialog.h"

namespace ks::platform {

ControlTemplate okButton(Rect rect) {
    return {kOkId, ControlKind::DefaultButton,  "OK", rect, kDefault,
            0,     "Close, keeping what is set"};
}

ControlTemplate cancelButton(Rect rect, std::string text) {
    return {kCancelId,
            ControlKind::Button,
            std::move(text),
            rect,
            0,
            0,
            "Close without keeping changes"};
}

ControlTemplate helpButton(Rect rect, std::string text) {
    return {kHelpId, ControlKind::Button, std::move(text), rect, 0, 0, "What this dialog does"};
}

// A tip of the control's own wins; otherwise the caption serves without its mnemonic marks, so
// "&Save && Exit" gives "Save & Exit". A lone '&' at the end is dropped.
std::string toolTipOf(const ControlTemplate& control) {
    if (!control.tip.empty()) return control.tip;
    std::string tip;
    const std::string& text = control.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A single '&' marks the mnemonic; "&&" is an ampersand.
        if (text[i] == '&' && ++i == text.size()) break;
        tip += text[i];
    }
    return tip;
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
    // Run from a copy, since replacing or erasing the row would otherwise destroy the function
    // while it is still running.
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
