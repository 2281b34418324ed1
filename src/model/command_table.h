#pragma once
// The one command table: a row per menu item or key-only command, with its
// ID, where it stands in the menu, its text, its keys, whether it is live and
// the guide page that describes it. The menu bar, the accelerator table and
// the guide's checks are all read from it.

#include <string>
#include <vector>

#include "model/commands.h"

namespace ks::model {

// CtrlShift takes its letter before the Ctrl binding of that letter, which
// then does not fire.
enum class KeyKind { Ctrl, CtrlApostrophe, Function, Numpad, CtrlShift, CtrlInsert, CtrlArrow };

enum class Arrow { Up, Down, Left, Right };

struct Key {
    KeyKind kind;
    // Ctrl, CtrlShift: the letter 'A'..'Z'; Function: 1..12; Numpad: the
    // digit 0..9; CtrlArrow: an Arrow.
    int key;

    bool operator==(const Key&) const = default;
};

enum class Availability {
    Live,       // always has an action
    Grayed,     // disabled for good, no action
    UntilBound, // shown disabled until a module binds the command
};

struct CommandRow {
    int id = 0;            // 0 for a separator
    std::string menu;      // "&File", "&Messages|Pick List"; empty for a key-only command
    std::string text;      // with '&' mnemonics, no key hint
    std::vector<Key> keys; // the first one is shown in the menu
    Availability availability = Availability::Live;
    std::string guide; // the page of the user guide that describes it

    bool isSeparator() const { return id == 0; }
};

// In menu order: popups appear in the order of their first row.
const std::vector<CommandRow>& commandTable();

struct MenuItem {
    int id = 0;       // 0 for a separator or a submenu
    std::string text; // with '&' mnemonics, no key hint
    bool grayed = false;
    bool untilBound = false;
    std::vector<Key> keys; // of its row; the first is the one to show
    std::vector<MenuItem> submenu;
    bool rightAligned = false; // "&Help" sits at the right end of the bar

    bool isSeparator() const { return id == 0 && text.empty(); }
    bool isSubmenu() const { return !submenu.empty(); }
};

// The menu bar built from the table: one MenuItem per popup.
const std::vector<MenuItem>& menuBar();

struct Accelerator {
    KeyKind kind;
    int key;
    int command;
};

// Every key of the table with its command.
const std::vector<Accelerator>& accelerators();

// Items that are disabled for good: no row of the command is live.
[[nodiscard]] bool isGrayedItem(int id);

} // namespace ks::model
