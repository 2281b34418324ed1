#include "model/commands.h"

namespace ks::model {

const std::array<BarButton, 14>& buttonBar() {
    using S = ButtonSymbol;
    static const std::array<BarButton, 14> bar = {{
        {1, -1, 501, "Next", S::ArrowDown},
        {2, 29, 502, "Last", S::ArrowUp},
        {3, 59, 503, "Reply", S::Face},
        {4, 89, 504, "New", S::Face},
        {5, 119, 505, "Send", S::Exclamation},
        {6, 149, 512, "DB", S::Lines},
        {7, 179, 506, "Trash", S::Bin},
        {8, 209, 509, "Steal", S::Note},
        {9, 239, 649, "Query", S::Question},
        {10, 269, 510, "Results", S::List},
        {11, 299, 508, "Spell", S::Letters},
        {12, 329, 507, "Dial", S::Telephone},
        {13, 359, 595, "Qwk", S::Rectangle},
        {14, 389, 511, "Exit", S::Cross},
    }};
    return bar;
}

const std::array<int, 14>& buttonOrder() {
    static const std::array<int, 14> order = {501, 502, 503, 504, 505, 506, 508,
                                              507, 509, 649, 510, 511, 512, 595};
    return order;
}

const std::array<int, 14>& buttonCreationOrder() {
    static const std::array<int, 14> order = {501, 502, 503, 504, 505, 512, 506,
                                              509, 649, 510, 508, 507, 595, 511};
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
