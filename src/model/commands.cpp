#include "model/commands.h"

namespace ks::model {

const std::array<BarButton, 14>& buttonBar() {
    using S = ButtonSymbol;
    static const std::array<BarButton, 14> bar = {{
        {1, -1, ctl::kButtonNext, "Next", S::ArrowDown},
        {2, 29, ctl::kButtonLast, "Last", S::ArrowUp},
        {3, 59, ctl::kButtonReply, "Reply", S::Face},
        {4, 89, ctl::kButtonNew, "New", S::Face},
        {5, 119, ctl::kButtonSend, "Send", S::Exclamation},
        {6, 149, ctl::kButtonDb, "DB", S::Lines},
        {7, 179, ctl::kButtonTrash, "Trash", S::Bin},
        {8, 209, ctl::kButtonSteal, "Steal", S::Note},
        {9, 239, ctl::kButtonQuery, "Query", S::Question},
        {10, 269, ctl::kButtonResults, "Results", S::List},
        {11, 299, ctl::kButtonSpell, "Spell", S::Letters},
        {12, 329, ctl::kButtonDial, "Dial", S::Telephone},
        {13, 359, ctl::kButtonQwk, "Qwk", S::Rectangle},
        {14, 389, ctl::kButtonExit, "Exit", S::Cross},
    }};
    return bar;
}

const std::array<int, 14>& buttonOrder() {
    static const std::array<int, 14> order = {
        ctl::kButtonNext,  ctl::kButtonLast,  ctl::kButtonReply,   ctl::kButtonNew,
        ctl::kButtonSend,  ctl::kButtonTrash, ctl::kButtonSpell,   ctl::kButtonDial,
        ctl::kButtonSteal, ctl::kButtonQuery, ctl::kButtonResults, ctl::kButtonExit,
        ctl::kButtonDb,    ctl::kButtonQwk};
    return order;
}

const std::array<int, 14>& buttonCreationOrder() {
    static const std::array<int, 14> order = {
        ctl::kButtonNext,  ctl::kButtonLast,    ctl::kButtonReply, ctl::kButtonNew,
        ctl::kButtonSend,  ctl::kButtonDb,      ctl::kButtonTrash, ctl::kButtonSteal,
        ctl::kButtonQuery, ctl::kButtonResults, ctl::kButtonSpell, ctl::kButtonDial,
        ctl::kButtonQwk,   ctl::kButtonExit};
    return order;
}

void CommandMap::bind(int id, Action action) {
    actions_[id] = std::move(action);
}

void CommandMap::bindButton(int id, Action action) {
    buttons_[id] = std::move(action);
}

bool CommandMap::dispatchButton(int id) const {
    auto it = buttons_.find(id);
    if (it == buttons_.end()) return false;
    it->second();
    return true;
}

void CommandMap::bindSelection(int comboId, Selection action) {
    selections_[comboId] = std::move(action);
}

bool CommandMap::dispatchSelection(int comboId, int index) const {
    auto it = selections_.find(comboId);
    if (it == selections_.end()) return false;
    it->second(index);
    return true;
}

bool CommandMap::dispatch(int id) const {
    auto it = actions_.find(id);
    if (it == actions_.end()) return false;
    it->second();
    return true;
}

} // namespace ks::model
