#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "model/command_table.h"

using namespace ks::model;

namespace {

Key ctrl(char c) {
    return {KeyKind::Ctrl, c};
}
Key ctrlShift(char c) {
    return {KeyKind::CtrlShift, c};
}
Key fn(int n) {
    return {KeyKind::Function, n};
}
Key num(int n) {
    return {KeyKind::Numpad, n};
}
Key ctrlArrow(Arrow a) {
    return {KeyKind::CtrlArrow, static_cast<int>(a)};
}

// The item a user reaches through "&Messages", "Goto", "Ne&xt".
const MenuItem* reach(std::vector<std::string> path) {
    const std::vector<MenuItem>* items = &menuBar();
    const MenuItem* found = nullptr;
    for (const auto& title : path) {
        found = nullptr;
        for (const auto& i : *items)
            if (i.text == title) found = &i;
        if (!found) return nullptr;
        items = &found->submenu;
    }
    return found;
}

std::vector<std::string> texts(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.isSeparator() ? "-" : i.text);
    return out;
}

} // namespace

TEST(MenuBar, PopupsInOrderWithHelpAtTheRight) {
    EXPECT_EQ(texts(menuBar()),
              (std::vector<std::string>{"&File", "&Edit", "&View", "&Messages", "&Conferences",
                                        "&Database", "&Setup", "&Run", "&Help"}));
    EXPECT_TRUE(menuBar().back().rightAligned);
    EXPECT_EQ(std::count_if(menuBar().begin(), menuBar().end(),
                            [](const MenuItem& m) { return m.rightAligned; }),
              1);
}

// The File, Edit and Goto menus as a user reads them, separators included.
TEST(MenuBar, MenusReadInOrder) {
    EXPECT_EQ(texts(reach({"&File"})->submenu),
              (std::vector<std::string>{"&Open Packet...", "&Close Packet", "-", "&Save REP...",
                                        "&Mail Run", "-", "&Import Text...", "&Export Text...",
                                        "Export &Folder...", "-", "&Print...", "-", "E&xit"}));
    EXPECT_EQ(texts(reach({"&Edit"})->submenu),
              (std::vector<std::string>{"&Undo", "-", "&Cut", "C&opy", "&Paste", "-", "Select &All",
                                        "&Find"}));
    EXPECT_EQ(texts(reach({"&Messages", "Goto"})->submenu),
              (std::vector<std::string>{"Firs&t", "Ne&xt", "Pre&vious", "&Last", "&Setup 'Next'...",
                                        "Page Up", "Page Down", "-", "P&arent", "First &Reply",
                                        "Next in T&hread", "Previous &in Thread"}));
    EXPECT_EQ(texts(reach({"&Messages"})->submenu).front(), "Pick List");
}

// What a user finds: an item, the key it shows, and whether it can be chosen.
TEST(MenuBar, ItemsShowTheirKeysAndState) {
    enum State { Live, Grayed, Later };
    struct Case {
        std::vector<std::string> path;
        int id;
        std::vector<Key> keys;
        State state;
    } cases[] = {
        {{"&File", "&Open Packet..."}, cmd::kOpenPacket, {fn(2)}, Live},
        {{"&File", "E&xit"}, cmd::kExit, {}, Live},
        {{"&File", "&Mail Run"}, cmd::kMailRun, {ctrlShift('M')}, Later},
        {{"&File", "Export &Folder..."}, cmd::kExportFolder, {}, Later},
        {{"&Edit", "&Undo"}, cmd::kUndo, {}, Grayed},
        {{"&Edit", "C&opy"}, cmd::kCopy, {ctrlShift('C'), {KeyKind::CtrlInsert, 0}}, Live},
        {{"&Edit", "&Find"}, cmd::kFind, {ctrlShift('F')}, Later},
        {{"&View", "&Toggle Font"}, cmd::kToggleFont, {ctrl('F')}, Live},
        {{"&View", "Packet &Info..."}, cmd::kPacketInfo, {fn(12)}, Live},
        {{"&Messages", "Pick List", "&Total"}, cmd::kPickTotal, {ctrl('T')}, Live},
        {{"&Messages", "Pick List", "&Conference"}, cmd::kPickConference, {ctrl('C')}, Live},
        {{"&Messages", "Pick List", "&Kept"}, cmd::kPickKept, {}, Grayed},
        {{"&Messages", "Pick List", "Cus&tom List..."}, cmd::kPickCustom, {}, Grayed},
        {{"&Messages", "Pick List", "T&hread"}, cmd::kPickThread, {ctrlShift('T')}, Later},
        {{"&Messages", "Goto", "Pre&vious"}, cmd::kPrevious, {num(4), ctrl('L')}, Live},
        {{"&Messages", "Goto", "&Setup 'Next'..."}, 419, {}, Grayed},
        {{"&Messages", "Goto", "Page Down"}, cmd::kPageDown, {num(2)}, Live},
        {{"&Messages", "Goto", "P&arent"}, cmd::kGotoParent, {ctrlArrow(Arrow::Up)}, Later},
        {{"&Messages", "Goto", "First &Reply"},
         cmd::kGotoFirstReply,
         {ctrlArrow(Arrow::Down)},
         Later},
        {{"&Messages", "Goto", "Next in T&hread"},
         cmd::kNextInThread,
         {ctrlArrow(Arrow::Right)},
         Later},
        {{"&Messages", "Goto", "Previous &in Thread"},
         cmd::kPreviousInThread,
         {ctrlArrow(Arrow::Left)},
         Later},
        {{"&Messages", "Si&gnature"}, 419, {{KeyKind::CtrlApostrophe, '\''}}, Live},
        {{"&Messages", "List &Box..."}, cmd::kMessagesListBox, {fn(11)}, Live},
        {{"&Conferences", "&Select..."}, 501, {}, Later},
        {{"&Database", "L&ist Box..."}, cmd::kDatabaseListBox, {fn(9)}, Live},
        {{"&Setup", "&Mail Run..."}, cmd::kSetupMailRun, {}, Later},
        {{"&Run", "Character &Map"}, 808, {}, Live},
        {{"&Help", "&Index"}, cmd::kHelpIndex, {fn(1)}, Live},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.back());
        const MenuItem* item = reach(c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, c.id);
        EXPECT_EQ(item->keys, c.keys);
        EXPECT_EQ(item->grayed, c.state == Grayed);
        EXPECT_EQ(item->untilBound, c.state == Later);
    }
    EXPECT_TRUE(isGrayedItem(cmd::kUndo));
    EXPECT_FALSE(isGrayedItem(cmd::kSignature)); // the live Signature command
    EXPECT_FALSE(isGrayedItem(cmd::kFind));      // live once bound
}

TEST(Accelerators, EachKeyOnceAndNoneOnTheCharacterKeys) {
    std::map<std::pair<KeyKind, int>, int> byKey;
    for (const auto& a : accelerators())
        EXPECT_TRUE(byKey.insert({{a.kind, a.key}, a.command}).second)
            << "key " << a.key << " twice";
    // Ctrl+H is Backspace and Ctrl+M Enter in the text box; Ctrl+I is Tab,
    // taken by the classic table's no-action command alone.
    for (char letter : {'H', 'I', 'M'})
        EXPECT_EQ(byKey.count({KeyKind::Ctrl, letter}), letter == 'I' ? 1u : 0u) << letter;
    EXPECT_EQ((byKey[{KeyKind::Ctrl, 'I'}]), cmd::kNoAction2);
    EXPECT_EQ((byKey[{KeyKind::Ctrl, 'W'}]), cmd::kNoAction1);
    EXPECT_EQ((byKey[{KeyKind::Ctrl, 'L'}]), cmd::kPrevious);
    EXPECT_EQ((byKey[{KeyKind::Numpad, 7}]), cmd::kFirst);
    EXPECT_EQ((byKey[{KeyKind::CtrlShift, 'M'}]), cmd::kMailRun);
}

TEST(ButtonBar, PlacesIdsAndCaptions) {
    const auto& bar = buttonBar();
    EXPECT_EQ(bar[0].y, -1);
    for (std::size_t i = 1; i < bar.size(); ++i)
        EXPECT_EQ(bar[i].y, bar[i - 1].y + 30);
    std::vector<int> ids;
    std::vector<std::string> captions;
    for (const auto& b : bar)
        ids.push_back(b.id), captions.push_back(b.caption);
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
    EXPECT_FALSE(map.dispatch(106));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(map.bound(105));
    EXPECT_FALSE(map.bound(106));
}
