/*
 * Holds the commands as one ordered list of rows and derives the menu bar and the accelerator list
 * from it. buildTable writes the rows; buildMenuBar files each row that has a menu path under its
 * popup through itemsAt, and buildAccelerators flattens the keys of all rows. The three public
 * getters build their list on first call and keep it, and the two derived ones fetch the rows
 * through commandTable, so callers need no set-up order. A change to a row therefore reaches menu
 * and keys together, but row order is also menu order.
 */
#include "model/command_table.h"

#include <algorithm>

namespace ks::model {

namespace {

using A = Availability;

// The letter is stored as its character code, 'T' as 84 and not as the control code 20, so callers
// must pass capitals for the key to equal one built elsewhere.
Key ctrl(char letter) {
    return {KeyKind::Ctrl, letter};
}
// Differs from ctrl() in the kind alone. C, F and T are used with both, so whoever looks a key up
// must compare the kind as well as the letter.
Key ctrlShift(char letter) {
    return {KeyKind::CtrlShift, letter};
}
Key ctrlArrow(Arrow arrow) {
    // Key holds a plain int, so the arrow is stored by its place in the enum, Up as 0 to Right as
    // 3. Reordering Arrow changes the stored numbers.
    return {KeyKind::CtrlArrow, static_cast<int>(arrow)};
}
Key fn(int n) {
    // The number is the one printed on the key: fn(12) is F12, not a platform key code.
    return {KeyKind::Function, n};
}
Key num(int digit) {
    return {KeyKind::Numpad, digit};
}
// The kind alone identifies these two keys. Their second value still takes part in Key's
// comparison, so any key built to match them must carry the same apostrophe or 0.
const Key kCtrlApostrophe{KeyKind::CtrlApostrophe, '\''};
const Key kCtrlInsert{KeyKind::CtrlInsert, 0};

CommandRow separator(const char* menu) {
    // The menu path is kept because it places the line: the row lands in the popup it names, after
    // the items already there. It has no keys, so it adds no accelerator, and being Live it never
    // makes id 0 count as grayed.
    return CommandRow{0, menu, "", {}, A::Live, ""};
}

// There is one page per top-level popup. Rows of a submenu use the page of the popup above it, so
// both "&Messages|Pick List" and "&Messages|Goto" point to the messages page.
const char* const kFilePage = "menu-file.html";
const char* const kEditPage = "menu-edit.html";
const char* const kViewPage = "menu-view.html";
const char* const kMessagesPage = "menu-messages.html";
const char* const kConferencesPage = "menu-conferences.html";
const char* const kDatabasePage = "menu-database.html";
const char* const kSetupPage = "menu-setup.html";
const char* const kRunPage = "menu-run.html";
const char* const kHelpPage = "menu-help.html";
// For rows that have keys but no menu, and so no menu page to belong to.
const char* const kKeysPage = "keyboard.html";

using namespace cmd;

// clang-format off
std::vector<CommandRow> buildTable() {
    // Each row fills CommandRow by position: id, menu path, text, keys, availability, guide page.
    // The path must be spelled the same in every row of a popup, '&' included, because itemsAt
    // compares titles exactly; "Messages" beside "&Messages" would open a second popup. The grayed
    // rows carry no keys, and no key stands in two rows.
    const Arrow up = Arrow::Up, down = Arrow::Down, left = Arrow::Left, right = Arrow::Right;
    // Rows are placed in the order written. The first "&Messages|Pick List" row creates both
    // "&Messages" and "Pick List", so the two submenus come before "&New", whose row follows
    // later. Where a row has several keys the first is the one for the menu to show: "Pre&vious"
    // shows numpad 4 while Ctrl+L works too. kSignature has two rows, grayed under "Goto" and live
    // under "&Messages", which isGrayedItem has to reconcile.
    return {
        // id                menu                  text                       keys                   availability   guide
        {kOpenPacket,        "&File",              "&Open Packet...",         {fn(2)},               A::Live,       kFilePage},
        {kClosePacket,       "&File",              "&Close Packet",           {},                    A::Live,       kFilePage},
        separator("&File"),
        {kSaveRep,           "&File",              "&Save REP...",            {fn(3)},               A::Live,       kFilePage},
        {kMailRun,           "&File",              "&Mail Run",               {ctrlShift('M')},      A::UntilBound, kFilePage},
        separator("&File"),
        {kImportText,        "&File",              "&Import Text...",         {},                    A::Live,       kFilePage},
        {kExportText,        "&File",              "&Export Text...",         {},                    A::Live,       kFilePage},
        {kExportFolder,      "&File",              "Export &Folder...",       {},                    A::UntilBound, kFilePage},
        separator("&File"),
        {kPrint,             "&File",              "&Print...",               {fn(4)},               A::Live,       kFilePage},
        separator("&File"),
        {kExit,              "&File",              "E&xit",                   {},                    A::Live,       kFilePage},

        {kUndo,              "&Edit",              "&Undo",                   {},                    A::Grayed,     kEditPage},
        separator("&Edit"),
        {kCut,               "&Edit",              "&Cut",                    {},                    A::Live,       kEditPage},
        // Copy from the message; Ctrl+C stays the conference pick list.
        {kCopy,              "&Edit",              "C&opy",                   {ctrlShift('C'), kCtrlInsert}, A::Live, kEditPage},
        {kPaste,             "&Edit",              "&Paste",                  {},                    A::Live,       kEditPage},
        separator("&Edit"),
        {kSelectAll,         "&Edit",              "Select &All",             {},                    A::Live,       kEditPage},
        // Ctrl+F stays Toggle Font.
        {kFind,              "&Edit",              "&Find",                   {ctrlShift('F')},      A::UntilBound, kEditPage},

        {kWelcome,           "&View",              "&Welcome",                {},                    A::Live,       kViewPage},
        {kBulletins,         "&View",              "&Bulletins...",           {},                    A::Live,       kViewPage},
        {kNews,              "&View",              "&News",                   {},                    A::Live,       kViewPage},
        {kNewFiles,          "&View",              "New &Files",              {},                    A::Live,       kViewPage},
        {kGoodbye,           "&View",              "&Goodbye",                {},                    A::Live,       kViewPage},
        separator("&View"),
        {kPacketInfo,        "&View",              "Packet &Info...",         {fn(12)},              A::Live,       kViewPage},
        {kCharacterPicker,   "&View",              "C&haracter Picker...",    {},                    A::Live,       kViewPage},
        {kPhoneList,         "&View",              "&Phone List...",          {},                    A::Live,       kViewPage},
        separator("&View"),
        {kColorText,         "&View",              "&Color Text",             {},                    A::Live,       kViewPage},
        {kEditBox,           "&View",              "&Edit Box",               {},                    A::Live,       kViewPage},
        {kToggleFont,        "&View",              "&Toggle Font",            {ctrl('F')},           A::Live,       kViewPage},
        {kHideKludges,       "&View",              "Hide &Kludge Lines",      {},                    A::Live,       kViewPage},
        {kExactAnsiColours,  "&View",              "E&xact ANSI Colors",      {},                    A::Live,       kViewPage},
        separator("&View"),
        {kSlideShow,         "&View",              "&SlideShow",              {},                    A::Live,       kViewPage},

        {kPickTotal,         "&Messages|Pick List", "&Total",                 {ctrl('T')},           A::Live,       kMessagesPage},
        {kPickSubject,       "&Messages|Pick List", "Su&bject",               {ctrl('B')},           A::Live,       kMessagesPage},
        {kPickPersonal,      "&Messages|Pick List", "&Personal",              {ctrl('P')},           A::Live,       kMessagesPage},
        {kPickAll,           "&Messages|Pick List", "&All",                   {ctrl('A')},           A::Live,       kMessagesPage},
        {kPickOther,         "&Messages|Pick List", "&Other",                 {ctrl('O')},           A::Live,       kMessagesPage},
        {kPickUnread,        "&Messages|Pick List", "&Unread",                {ctrl('U')},           A::Live,       kMessagesPage},
        {kPickConference,    "&Messages|Pick List", "&Conference",            {ctrl('C')},           A::Live,       kMessagesPage},
        {kPickRead,          "&Messages|Pick List", "&Read",                  {},                    A::Grayed,     kMessagesPage},
        {kPickKept,          "&Messages|Pick List", "&Kept",                  {},                    A::Grayed,     kMessagesPage},
        {kPickDeleted,       "&Messages|Pick List", "&Deleted",               {},                    A::Grayed,     kMessagesPage},
        {kSearch,            "&Messages|Pick List", "&Search...",             {ctrl('Q')},           A::Live,       kMessagesPage},
        {kResults,           "&Messages|Pick List", "&Results",               {ctrl('Y')},           A::Live,       kMessagesPage},
        {kPickCustom,        "&Messages|Pick List", "Cus&tom List...",        {},                    A::Grayed,     kMessagesPage},
        // Ctrl+T stays Total.
        {kPickThread,        "&Messages|Pick List", "T&hread",                {ctrlShift('T')},      A::UntilBound, kMessagesPage},

        {kFirst,             "&Messages|Goto",     "Firs&t",                  {num(7)},              A::Live,       kMessagesPage},
        {kNext,              "&Messages|Goto",     "Ne&xt",                   {num(6)},              A::Live,       kMessagesPage},
        {kPrevious,          "&Messages|Goto",     "Pre&vious",               {num(4), ctrl('L')},   A::Live,       kMessagesPage},
        {kLast,              "&Messages|Goto",     "&Last",                   {num(1)},              A::Live,       kMessagesPage},
        {kSignature,         "&Messages|Goto",     "&Setup 'Next'...",        {},                    A::Grayed,     kMessagesPage},
        {kPageUp,            "&Messages|Goto",     "Page Up",                 {num(8)},              A::Live,       kMessagesPage},
        {kPageDown,          "&Messages|Goto",     "Page Down",               {num(2)},              A::Live,       kMessagesPage},
        separator("&Messages|Goto"),
        {kGotoParent,        "&Messages|Goto",     "P&arent",                 {ctrlArrow(up)},       A::UntilBound, kMessagesPage},
        {kGotoFirstReply,    "&Messages|Goto",     "First &Reply",            {ctrlArrow(down)},     A::UntilBound, kMessagesPage},
        {kNextInThread,      "&Messages|Goto",     "Next in T&hread",         {ctrlArrow(right)},    A::UntilBound, kMessagesPage},
        {kPreviousInThread,  "&Messages|Goto",     "Previous &in Thread",     {ctrlArrow(left)},     A::UntilBound, kMessagesPage},
        separator("&Messages"),
        {kNew,               "&Messages",          "&New",                    {ctrl('N')},           A::Live,       kMessagesPage},
        {kReply,             "&Messages",          "&Reply",                  {ctrl('R')},           A::Live,       kMessagesPage},
        {kEdit,              "&Messages",          "Edit",                    {ctrl('E')},           A::Live,       kMessagesPage},
        {kSend,              "&Messages",          "&Send...",                {ctrl('S')},           A::Live,       kMessagesPage},
        separator("&Messages"),
        {kKeep,              "&Messages",          "&Keep",                   {ctrl('K')},           A::Live,       kMessagesPage},
        {kDelete,            "&Messages",          "&Delete",                 {ctrl('D')},           A::Live,       kMessagesPage},
        separator("&Messages"),
        {kSpellcheck,        "&Messages",          "Spell&check",             {ctrl('J')},           A::Live,       kMessagesPage},
        {kStealTag,          "&Messages",          "&Steal Tag...",           {ctrl('G')},           A::Live,       kMessagesPage},
        {kSignature,         "&Messages",          "Si&gnature",              {kCtrlApostrophe},     A::Live,       kMessagesPage},
        separator("&Messages"),
        {kMessagesListBox,   "&Messages",          "List &Box...",            {fn(11)},              A::Live,       kMessagesPage},

        {kConfSelect,        "&Conferences",       "&Select...",              {},                    A::UntilBound, kConferencesPage},
        {kRoute,             "&Conferences",       "&Route...",               {},                    A::Live,       kConferencesPage},
        separator("&Conferences"),
        {kConferencesListBox, "&Conferences",      "&List Box...",            {fn(10)},              A::Live,       kConferencesPage},

        {kDatabaseManager,   "&Database",          "&Manager...",             {fn(5)},               A::Live,       kDatabasePage},
        {kPack,              "&Database",          "&Pack...",                {},                    A::Live,       kDatabasePage},
        {kOverview,          "&Database",          "&Overview...",            {},                    A::Live,       kDatabasePage},
        separator("&Database"),
        {kDatabaseListBox,   "&Database",          "L&ist Box...",            {fn(9)},               A::Live,       kDatabasePage},

        {kPaths,             "&Setup",             "&Paths...",               {},                    A::Live,       kSetupPage},
        {kSystem,            "&Setup",             "&System...",              {fn(8)},               A::Live,       kSetupPage},
        {kTaglines,          "&Setup",             "&Taglines...",            {fn(6)},               A::Live,       kSetupPage},
        {kSignatureSetup,    "&Setup",             "Si&gnature...",           {fn(7)},               A::Live,       kSetupPage},
        {kSpelling,          "&Setup",             "Spe&lling...",            {},                    A::Live,       kSetupPage},
        {kTwits,             "&Setup",             "T&wits...",               {},                    A::Live,       kSetupPage},
        {kSounds,            "&Setup",             "S&ounds...",              {},                    A::Live,       kSetupPage},
        {kColors,            "&Setup",             "C&olors...",              {},                    A::Live,       kSetupPage},
        {kFonts,             "&Setup",             "&Fonts...",               {},                    A::Live,       kSetupPage},
        {kSetupMailRun,      "&Setup",             "&Mail Run...",            {},                    A::UntilBound, kSetupPage},

        {kRunCalendar,       "&Run",               "Ca&lendar",               {},                    A::Live,       kRunPage},
        {kRunFileManager,    "&Run",               "&File Manager",           {},                    A::Live,       kRunPage},
        {kRunProgramManager, "&Run",               "&Program Manager",        {},                    A::Live,       kRunPage},
        {kRunNotepad,        "&Run",               "&Notepad",                {},                    A::Live,       kRunPage},
        {kRunCalculator,     "&Run",               "&Calculator",             {},                    A::Live,       kRunPage},
        {kRunTaskManager,    "&Run",               "T&ask Manager",           {},                    A::Live,       kRunPage},
        {kRunControlPanel,   "&Run",               "C&ontrol Panel",          {},                    A::Live,       kRunPage},
        {kRunCharacterMap,   "&Run",               "Character &Map",          {},                    A::Live,       kRunPage},
        separator("&Run"),
        {kUserTelecom,       "&Run",               "User &Telecom",           {},                    A::Live,       kRunPage},
        {kUserEditor,        "&Run",               "User &Editor",            {},                    A::Live,       kRunPage},

        {kHelpIndex,         "&Help",              "&Index",                  {fn(1)},               A::Live,       kHelpPage},
        separator("&Help"),
        {kAbout,             "&Help",              "&About...",               {},                    A::Live,       kHelpPage},

        // Keys with no menu item and no action.
        {kNoAction1,         "",                   "",                        {ctrl('W')},           A::Live,       kKeysPage},
        {kNoAction2,         "",                   "",                        {ctrl('I')},           A::Live,       kKeysPage},
    };
}
// clang-format on

const char* const kRightAlignedMenu = "&Help";

// The list of items a menu path leads to, made on first use: "&Messages|Goto"
// is the submenu "Goto" of the popup "&Messages".
std::vector<MenuItem>& itemsAt(std::vector<MenuItem>& bar, const std::string& path) {
    // Points to the list of the current level and moves down one level per path part. It has to be
    // a pointer, since a reference could not be moved on to the next list.
    std::vector<MenuItem>* items = &bar;
    std::size_t from = 0;
    while (true) {
        const std::size_t cut = path.find('|', from);
        // For "&Messages|Goto" the first cut is 9, giving "&Messages", and the next part starts at
        // 10. In the last part cut is npos; the count is then far too large, and substr clips it
        // to the end of the string, giving "Goto".
        const std::string title = path.substr(from, cut - from);
        // Only entries with id 0 qualify, so a command whose text equals a popup's title is not
        // taken for that popup. Separators also have id 0, but their empty text matches no title
        // used in the table.
        auto it = std::find_if(items->begin(), items->end(),
                               [&](const MenuItem& m) { return m.id == 0 && m.text == title; });
        if (it == items->end()) {
            MenuItem popup;
            popup.text = title;
            // The address test limits this to the bar itself: a submenu that happened to be called
            // "&Help" would stay in its normal place.
            popup.rightAligned = items == &bar && title == kRightAlignedMenu;
            items->push_back(std::move(popup));
            // push_back may move the whole list and leave the old iterator dangling, so it is
            // taken afresh from the end, where the new popup stands.
            it = items->end() - 1;
        }
        items = &it->submenu;
        // The reference points into the tree being built and holds only until a list above it
        // grows. The caller should use it at once and ask again for the next row.
        if (cut == std::string::npos) return *items;
        from = cut + 1;
    }
}

std::vector<MenuItem> buildMenuBar() {
    std::vector<MenuItem> bar;
    // Walks the rows once and appends, without sorting, so a popup takes its place on the bar when
    // its first row comes by. "&File" is first because kOpenPacket heads the table.
    for (const auto& row : commandTable()) {
        // Key-only rows have no place in the menu, but buildAccelerators still picks them up.
        if (row.menu.empty()) continue;
        MenuItem item;
        item.id = row.id;
        item.text = row.text;
        // The two flags are never both set, and a Live row sets neither. Popups made by itemsAt
        // keep both false, so a popup is not disabled even if all its items are.
        item.grayed = row.availability == A::Grayed;
        item.untilBound = row.availability == A::UntilBound;
        item.keys = row.keys;
        // A separator row takes the same way as a command and arrives as an item with id 0 and
        // empty text, which is how MenuItem recognises it.
        itemsAt(bar, row.menu).push_back(std::move(item));
    }
    return bar;
}

std::vector<Accelerator> buildAccelerators() {
    std::vector<Accelerator> table;
    // Gives one entry per key, not per row: "C&opy" yields two with the same command, while
    // separators and rows without keys yield none. Entries follow table order, which does not put
    // Ctrl+Shift first: for T the Ctrl entry precedes it, for C and F it follows. Availability is
    // not carried over either, so a key may lead to a command that is still unbound.
    for (const auto& row : commandTable())
        for (const Key& key : row.keys)
            table.push_back({key.kind, key.key, row.id});
    return table;
}

} // namespace

const std::vector<CommandRow>& commandTable() {
    // Built once, on the first call, and kept until the program ends, so references to it and its
    // rows stay valid. Initialisation of a local static is also guarded when several threads make
    // the first call together.
    static const std::vector<CommandRow> table = buildTable();
    return table;
}

const std::vector<MenuItem>& menuBar() {
    // Building this calls commandTable, which builds itself if needed; the rows must therefore
    // never be made from the menu bar, or the two would wait on each other.
    static const std::vector<MenuItem> bar = buildMenuBar();
    return bar;
}

const std::vector<Accelerator>& accelerators() {
    static const std::vector<Accelerator> table = buildAccelerators();
    return table;
}

bool isGrayedItem(int id) {
    // 419 is grayed only as "Setup 'Next'..."; as "Signature" it is live.
    bool any = false;
    // All rows have to be looked at, since one id may stand in several. For kSignature the "Goto"
    // row is grayed and sets any; the later "&Messages" row is live and ends the search with
    // false.
    for (const auto& row : commandTable()) {
        if (row.id != id) continue;
        // UntilBound counts as not grayed here, because such a command can still become usable.
        if (row.availability != A::Grayed) return false;
        any = true;
    }
    // An id found in no row leaves any false, so an unknown command is not reported as grayed.
    return any;
}

} // namespace ks::model
