/*
 * Checks the command tables of the program by value: the menu tree, the keyboard accelerators and
 * the button bar, and then the map that runs an action for a command id. Ids, texts and order are
 * compared with fixed lists, so a change to a table needs the same change here. The numbers link
 * the tables: Ctrl+apostrophe carries 419, the id of the Signature menu item. The helpers flatten
 * the menu tree, so an item can be looked up whatever submenu it is in.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/commands.h"

using namespace ks::model;

namespace {

// Walks the tree depth first and keeps menu order. Submenu titles and separators are left out,
// because they are no commands. The pointers lead into `items`, so they are good only as long as
// that list lives.
void collect(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
    for (const auto& i : items) {
        if (i.isSubmenu())
            collect(i.submenu, out);
        else if (!i.isSeparator())
            out.push_back(&i);
    }
}

// The id alone is not enough: 419 belongs both to the grayed "Setup 'Next'" and to the live
// "Signature", so the grayed state decides which one is found. Gives null if no item has both.
const MenuItem* find(int id, bool grayed) {
    std::vector<const MenuItem*> all;
    collect(menuBar(), all);
    for (auto* i : all)
        if (i->id == id && i->grayed == grayed) return i;
    return nullptr;
}

} // namespace

TEST(MenuBar, PopupsInOrderWithHelpAtTheRight) {
    std::vector<std::string> titles;
    for (const auto& p : menuBar())
        titles.push_back(p.text);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"&File", "&Edit", "&View", "&Messages", "&Conferences",
                                        "&Database", "&Setup", "&Run", "&Help"}));
    EXPECT_TRUE(menuBar().back().rightAligned);
    const auto& file = menuBar()[0].submenu;
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[0].text, "&Open Packet...\tF2");
    EXPECT_TRUE(file[2].isSeparator());
    EXPECT_EQ(file[7].text, "Export &Folder...");
    EXPECT_EQ(file[11].id, 105);
    EXPECT_EQ(file[11].text, "E&xit");
}

TEST(MenuBar, ItemTextsAndGrayedItems) {
    struct Case {
        int id;
        const char* text;
        bool grayed;
    } cases[] = {
        {203, "&Undo", true},
        {419, "&Setup 'Next'...", true},
        {419, "Si&gnature\t^'", false},
        {427, "Cus&tom List...\t^U", true},
        {432, "&Read", true},
        {430, "&Kept", true},
        {431, "&Deleted", true},
        {501, "&Select...", true},
        {262, "&Toggle Font", false},
        {434, "Page Down\tK2", false},
        {412, "List &Box...\tF11", false},
        {604, "L&ist Box...\tF9", false},
        {808, "Character &Map", false},
        {811, "User &Editor", false},
        {902, "&About...", false},
    };
    for (const auto& c : cases) {
        const MenuItem* item = find(c.id, c.grayed);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, c.text);
    }
    EXPECT_TRUE(isGrayedItem(203));
    // A grayed item with the same id exists, but one live item is enough for the command not to
    // count as grayed.
    EXPECT_FALSE(isGrayedItem(419)); // the live Signature command
}

TEST(MenuBar, PickListSubmenuOrder) {
    const auto& messages = menuBar()[3].submenu;
    ASSERT_EQ(messages[0].text, "Pick List");
    std::vector<int> ids;
    for (const auto& i : messages[0].submenu)
        ids.push_back(i.id);
    // The order is the one shown on screen and does not follow the ids, so the list must not be
    // sorted.
    EXPECT_EQ(ids,
              (std::vector<int>{420, 429, 421, 422, 423, 428, 424, 432, 430, 431, 425, 426, 427}));
}

TEST(Accelerators, TableIsCompleteAndUnique) {
    // The kind is part of the key: 'C' is bound twice, to 424 with Ctrl and to 205 with
    // Ctrl+Shift, and that is no duplicate.
    std::set<std::pair<int, int>> keys;
    std::map<std::pair<int, int>, int> byKey;
    for (const auto& a : accelerators()) {
        EXPECT_TRUE(keys.insert({static_cast<int>(a.kind), a.key}).second)
            << "duplicate key " << a.key;
        byKey[{static_cast<int>(a.kind), a.key}] = a.command;
    }
    // The classic table's 22 Ctrl, 6 keypad and 12 function keys, and the
    // two copy keys, Ctrl+Shift+C and Ctrl+Insert.
    EXPECT_EQ(accelerators().size(), 22u + 6u + 12u + 2u);
    // The map's operator[] adds a missing key with the value 0, so a lost binding shows up as a
    // wrong id of 0 and not as a crash.
    auto ctrl = [&](char c) { return byKey[{static_cast<int>(KeyKind::Ctrl), c}]; };
    EXPECT_EQ(ctrl('C'), 424);
    EXPECT_EQ((byKey[{static_cast<int>(KeyKind::CtrlShift), 'C'}]), 205);
    EXPECT_EQ((byKey[{static_cast<int>(KeyKind::CtrlInsert), 0}]), 205);
    // No new binding takes the character accelerators Ctrl+H, Ctrl+I, Ctrl+M.
    for (const auto& a : accelerators()) {
        if (a.kind == KeyKind::CtrlShift) {
            EXPECT_TRUE(a.key != 'H' && a.key != 'I' && a.key != 'M') << a.key;
        }
    }
    EXPECT_EQ(ctrl('I'), 407);
    EXPECT_EQ(ctrl('L'), 410);
    EXPECT_EQ(ctrl('W'), 406);
    EXPECT_EQ((byKey[{static_cast<int>(KeyKind::Numpad), 7}]), 408);
    EXPECT_EQ((byKey[{static_cast<int>(KeyKind::Function), 12}]), 250);
    EXPECT_EQ((byKey[{static_cast<int>(KeyKind::CtrlApostrophe), '\''}]), 419);
}

TEST(ButtonBar, PlacesIdsAndCaptions) {
    const auto& bar = buttonBar();
    // The buttons stand 30 apart from -1 on: -1, 29, 59 and so on, to 389 for the fourteenth.
    EXPECT_EQ(bar[0].y, -1);
    for (std::size_t i = 1; i < bar.size(); ++i)
        EXPECT_EQ(bar[i].y, bar[i - 1].y + 30);
    std::vector<int> ids;
    std::vector<std::string> captions;
    for (const auto& b : bar)
        ids.push_back(b.id), captions.push_back(b.caption);
    // Ids and captions pair up by position, so 512 goes with "DB" and 649 with "Query". Button ids
    // may also be in the menu with another meaning: 501 is "Next" here but the grayed "Select"
    // there.
    EXPECT_EQ(ids, (std::vector<int>{501, 502, 503, 504, 505, 512, 506, 509, 649, 510, 508, 507,
                                     595, 511}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Next", "Last", "Reply", "New", "Send", "DB",
                                                  "Trash", "Steal", "Query", "Results", "Spell",
                                                  "Dial", "Qwk", "Exit"}));
}

TEST(CommandMap, DispatchRunsTheBoundActionOnly) {
    CommandMap map;
    int ran = 0;
    map.bind(105, [&] { ++ran; });
    EXPECT_TRUE(map.dispatch(105));
    // An id with no action is reported by the return value and is no error; nothing runs, so `ran`
    // stays at 1.
    EXPECT_FALSE(map.dispatch(106));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(map.bound(105));
    EXPECT_FALSE(map.bound(106));
}
