/*
 * Spells out the menu bar, the accelerators and the button bar as literal tables, and holds the
 * maps that run what is bound to an id. The tables know nothing of actions: a caller binds them to
 * ids in a CommandMap, and a dispatch call looks the id up. Menu commands, buttons and selections
 * each have their own map, because their numbers overlap: 501 is "&Select..." in the menu and
 * "Next" on the button bar. Ids, key hints and grayed states are repeated by hand between the
 * tables and have to be changed together.
 */
#include "model/commands.h"

namespace ks::model {

namespace {

// Whatever follows a tab in the text is only the key hint, such as "\tF2". The key itself works
// through buildAccelerators, so a changed hint needs a changed entry there.
MenuItem item(int id, std::string text) {
    return MenuItem{id, std::move(text), false, {}, false};
}
MenuItem grayed(int id, std::string text) {
    // The flag affects the item alone; isGrayedItem has its own list of ids, which must be kept in
    // step.
    return MenuItem{id, std::move(text), true, {}, false};
}
MenuItem separator() {
    // A separator is simply a MenuItem left at its defaults.
    return MenuItem{};
}
MenuItem popup(std::string text, std::vector<MenuItem> items) {
    return MenuItem{0, std::move(text), false, std::move(items), false};
}

std::vector<MenuItem> buildMenuBar() {
    std::vector<MenuItem> bar;
    bar.push_back(
        popup("&File", {item(101, "&Open Packet...\tF2"), item(107, "&Close Packet"), separator(),
                        item(106, "&Save REP...\tF3"), separator(), item(102, "&Import Text..."),
                        item(103, "&Export Text..."), item(108, "Export &Folder..."), separator(),
                        item(104, "&Print...\tF4"), separator(), item(105, "E&xit")}));
    bar.push_back(
        popup("&Edit", {grayed(203, "&Undo"), separator(), item(204, "&Cut"), item(205, "C&opy"),
                        item(206, "&Paste"), separator(), item(207, "Select &All")}));
    bar.push_back(
        popup("&View", {item(252, "&Welcome"), item(253, "&Bulletins..."), item(257, "&News"),
                        item(254, "New &Files"), item(255, "&Goodbye"), separator(),
                        item(250, "Packet &Info...\tF12"), item(251, "C&haracter Picker..."),
                        item(256, "&Phone List..."), separator(), item(258, "&Color Text"),
                        item(259, "&Edit Box"), item(262, "&Toggle Font"),
                        item(263, "Hide &Kludge Lines"), separator(), item(260, "&SlideShow")}));
    // Built before the bar because it goes inside "&Messages", as does gotoMenu; both are copied
    // into that popup's list.
    MenuItem pickList = popup(
        "Pick List", {item(420, "&Total\t^T"), item(429, "Su&bject\t^B"),
                      item(421, "&Personal\t^P"), item(422, "&All\t^A"), item(423, "&Other\t^O"),
                      item(428, "&Unread\t^U"), item(424, "&Conference\t^C"), grayed(432, "&Read"),
                      grayed(430, "&Kept"), grayed(431, "&Deleted"), item(425, "&Search...\t^Q"),
                      item(426, "&Results\t^Y"), grayed(427, "Cus&tom List...\t^U")});
    MenuItem gotoMenu =
        popup("Goto", {item(408, "Firs&t\tK7"), item(409, "Ne&xt\tK6"), item(410, "Pre&vious\tK4"),
                       item(411, "&Last\tK1"), grayed(419, "&Setup 'Next'..."),
                       item(433, "Page Up\tK8"), item(434, "Page Down\tK2")});
    bar.push_back(popup(
        "&Messages", {pickList, gotoMenu, separator(), item(415, "&New\t^N"),
                      item(416, "&Reply\t^R"), item(435, "Edit\t^E"), item(413, "&Send...\t^S"),
                      separator(), item(418, "&Keep\t^K"), item(417, "&Delete\t^D"), separator(),
                      item(414, "Spell&check\t^J"), item(261, "&Steal Tag...\t^G"),
                      item(419, "Si&gnature\t^'"), separator(), item(412, "List &Box...\tF11")}));
    bar.push_back(popup("&Conferences", {grayed(501, "&Select..."), item(502, "&Route..."),
                                         separator(), item(503, "&List Box...\tF10")}));
    bar.push_back(popup("&Database",
                        {item(601, "&Manager...\tF5"), item(605, "&Pack..."),
                         item(606, "&Overview..."), separator(), item(604, "L&ist Box...\tF9")}));
    bar.push_back(
        popup("&Setup",
              {item(701, "&Paths..."), item(702, "&System...\tF8"), item(704, "&Taglines...\tF6"),
               item(708, "Si&gnature...\tF7"), item(706, "Spe&lling..."), item(705, "T&wits..."),
               item(703, "S&ounds..."), item(707, "C&olors..."), item(709, "&Fonts...")}));
    bar.push_back(popup(
        "&Run", {item(801, "Ca&lendar"), item(802, "&File Manager"), item(803, "&Program Manager"),
                 item(804, "&Notepad"), item(805, "&Calculator"), item(806, "T&ask Manager"),
                 item(807, "C&ontrol Panel"), item(808, "Character &Map"), separator(),
                 item(810, "User &Telecom"), item(811, "User &Editor")}));
    // Kept in a variable so that the flag can be set before the popup is copied into the bar;
    // setting it afterwards would change only the local one.
    MenuItem help = popup("&Help", {item(901, "&Index\tF1"), separator(), item(902, "&About...")});
    help.rightAligned = true;
    bar.push_back(help);
    return bar;
}

std::vector<Accelerator> buildAccelerators() {
    std::vector<Accelerator> a;
    auto ctrl = [&](char letter, int command) { a.push_back({KeyKind::Ctrl, letter, command}); };
    ctrl('A', 422);
    ctrl('B', 429);
    ctrl('C', 424);
    ctrl('D', 417);
    ctrl('E', 435);
    ctrl('F', 262);
    ctrl('G', 261);
    // 407, like 406 on Ctrl+W below, appears in no menu, so this key is the only way to it in
    // these tables.
    ctrl('I', 407);
    ctrl('J', 414);
    ctrl('K', 418);
    // A second key for 410, whose menu hint names only the numpad 4 bound further down.
    ctrl('L', 410);
    ctrl('N', 415);
    ctrl('O', 423);
    ctrl('P', 421);
    ctrl('Q', 425);
    ctrl('R', 416);
    ctrl('S', 413);
    ctrl('T', 420);
    ctrl('U', 428);
    ctrl('W', 406);
    ctrl('Y', 426);
    a.push_back({KeyKind::CtrlApostrophe, '\'', 419});
    // Copy from the message; Ctrl+C stays the conference pick list.
    a.push_back({KeyKind::CtrlShift, 'C', 205});
    // Both this and Ctrl+Shift+C lead to 205, though the menu text of "C&opy" shows neither.
    a.push_back({KeyKind::CtrlInsert, 0, 205});
    auto num = [&](int digit, int command) { a.push_back({KeyKind::Numpad, digit, command}); };
    num(1, 411);
    num(7, 408);
    num(6, 409);
    num(4, 410);
    num(8, 433);
    num(2, 434);
    auto fn = [&](int n, int command) { a.push_back({KeyKind::Function, n, command}); };
    fn(1, 901);
    fn(2, 101);
    fn(3, 106);
    fn(4, 104);
    fn(5, 601);
    fn(6, 704);
    fn(7, 708);
    fn(8, 702);
    fn(9, 604);
    fn(10, 503);
    fn(11, 412);
    fn(12, 250);
    return a;
}

} // namespace

const std::vector<MenuItem>& menuBar() {
    static const std::vector<MenuItem> bar = buildMenuBar();
    return bar;
}

const std::vector<Accelerator>& accelerators() {
    static const std::vector<Accelerator> table = buildAccelerators();
    return table;
}

const std::array<BarButton, 14>& buttonBar() {
    using S = ButtonSymbol;
    // The second value grows by 30 from button to button: button n has 30 * (n - 1) - 1, so the
    // first has -1 and the fourteenth 389. A button put in between moves all that follow.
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
    // Holds the same fourteen ids as buttonBar in a different order. The array size is fixed, so a
    // forgotten id would still compile and leave a 0 at the end.
    static const std::array<int, 14> order = {501, 502, 503, 504, 505, 506, 508,
                                              507, 509, 649, 510, 511, 512, 595};
    return order;
}

const std::array<int, 14>& buttonCreationOrder() {
    // This is the sequence of the rows in buttonBar, so moving a row there means moving its id
    // here.
    static const std::array<int, 14> order = {501, 502, 503, 504, 505, 512, 506,
                                              509, 649, 510, 508, 507, 595, 511};
    return order;
}

bool isGrayedItem(int id) {
    // 419 is grayed only as "Setup 'Next'..."; as "Signature" it is live.
    switch (id) {
    case 203:
    case 427:
    case 430:
    case 431:
    case 432:
    case 501:
        return true;
    default:
        return false;
    }
}

void CommandMap::bind(int id, Action action) {
    // Binding an id again replaces its earlier action, so the last call counts.
    actions_[id] = std::move(action);
}

void CommandMap::bindButton(int id, Action action) {
    buttons_[id] = std::move(action);
}

bool CommandMap::dispatchButton(int id) const {
    auto it = buttons_.find(id);
    // False means that nothing is bound to the id. True means that an action was found and has
    // run, not that it succeeded.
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
    // The index is handed on as it came, so the action itself has to decide which values it
    // accepts.
    it->second(index);
    return true;
}

bool CommandMap::dispatch(int id) const {
    // Looks only among menu commands; an id bound through bindButton or bindSelection is not found
    // here. Grayed states are not consulted either, so a grayed command that has been bound would
    // run.
    auto it = actions_.find(id);
    if (it == actions_.end()) return false;
    it->second();
    return true;
}

} // namespace ks::model
