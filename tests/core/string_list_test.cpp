#include <gtest/gtest.h>

#include "core/string_list.h"

using ks::core::StringList;

// An entry equal but for case is kept and goes behind the earlier one, so "ALPHA" lands after
// "Alpha".
TEST(StringList, SortedAddIgnoresCaseAndInsertKeepsOrder) {
    StringList sorted(true);
    sorted.add("beta");
    sorted.add("Alpha");
    sorted.add("gamma");
    sorted.add("ALPHA");
    EXPECT_EQ(sorted.items(), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "gamma"}));
    // Insert at a position or at the end keeps the order given, even in a sorted list.
    sorted.insert(0, "zulu");
    sorted.append("aardvark");
    EXPECT_EQ(sorted.get(0), "zulu");
    EXPECT_EQ(sorted.get(sorted.count() - 1), "aardvark");
    // A position past the end reads as an empty text and does not fail.
    EXPECT_EQ(sorted.get(99), "");
}

TEST(StringList, FindPrefixSearchesOnFromAPositionAndWrapsRound) {
    StringList list(false);
    for (const char* s : {"10", "1", "2", "20", "12"})
        list.append(s);
    // The search begins at the entry after start, and kNone begins at the top. From 1 it passes
    // "2" and "20" and finds "12" at 4; from 4 it goes round to "10" at 0. An empty prefix fits
    // the next entry, so start 2 gives 3.
    struct Case {
        const char* prefix;
        int start;
        int expected;
    } cases[] = {
        {"1", StringList::kNone, 0}, // the first entry beginning with "1" is "10"
        {"1", 0, 1},
        {"1", 1, 4},
        {"1", 4, 0}, // wraps round
        {"2", StringList::kNone, 2},
        {"20", StringList::kNone, 3},
        {"3", StringList::kNone, StringList::kNone},
        {"", 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.findPrefix(c.prefix, c.start), c.expected)
            << c.prefix << " from " << c.start;
    StringList names(true);
    names.add("Main Board - 0");
    EXPECT_EQ(names.findPrefix("main"), 0);
}

TEST(StringList, SelectionFollowsInsertsAndRemovals) {
    StringList list(true);
    list.add("b");
    list.add("d");
    list.select(1); // "d"
    // "a" goes in at 0, so "d" moves from 1 to 2 and the selection moves with it.
    list.add("a");
    EXPECT_EQ(list.selected(), 2);
    list.remove(0);
    EXPECT_EQ(list.selected(), 1);
    // This removes the selected entry itself, which clears the selection and does not pass it to a
    // neighbour.
    list.remove(1);
    EXPECT_EQ(list.selected(), StringList::kNone);
    EXPECT_FALSE(list.remove(5));
}

TEST(StringList, ObserverSeesEveryChange) {
    StringList list(true);
    std::vector<std::pair<StringList::Change, int>> seen;
    list.setObserver([&](StringList::Change c, int i) { seen.emplace_back(c, i); });
    list.add("m");
    list.add("a");
    list.select(0);
    list.remove(1);
    list.clear();
    using C = StringList::Change;
    // Inserted carries the place where the sorted add put the entry: "a" goes before "m", so both
    // report 0. Removed carries the position the entry had, and Cleared has no position, hence -1.
    EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{{C::Inserted, 0},
                                                    {C::Inserted, 0},
                                                    {C::Selected, 0},
                                                    {C::Removed, 1},
                                                    {C::Cleared, -1}}));
}

TEST(StringList, EntriesTakenFromTheListItselfAndManyReplacesKeepEveryText) {
    // Texts share one buffer: adding an entry of the list to the list, and
    // replacing entries until the buffer is mostly dead and compacted, must
    // leave every entry as written.
    StringList list(false);
    list.append("first entry of the list");
    // Each pass appends the entry just added, so the text handed in comes from the list that is
    // growing. The loop ends with 201 entries; the insert at 3 then moves the last one to 201.
    for (int i = 0; i < 200; ++i)
        list.append(list.get(i));
    list.insert(3, list.get(0).substr(6));
    EXPECT_EQ(list.get(3), "entry of the list");
    EXPECT_EQ(list.get(201), "first entry of the list");

    StringList lines(false);
    std::vector<std::string> want;
    for (int i = 0; i < 100; ++i) {
        want.push_back("line " + std::to_string(i));
        lines.append(want.back());
    }
    for (int round = 0; round < 2000; ++round) {
        // 37 and 100 share no factor, so every 100 rounds replace each entry once, and 2000 rounds
        // replace each 20 times. That writes about a million bytes while only some 50,000 are
        // live.
        const int at = (round * 37) % 100;
        want[static_cast<std::size_t>(at)] = std::string(500 + round % 7, 'a' + round % 26);
        lines.replace(at, want[static_cast<std::size_t>(at)]);
        lines.replace((at + 1) % 100, lines.get((at + 1) % 100)); // itself again
    }
    lines.remove(10);
    want.erase(want.begin() + 10);
    EXPECT_EQ(lines.items(), want);
}

TEST(StringList, AssignFromAnotherListCopiesOrTakesItsEntriesAndResets) {
    StringList source(false), copy(true), taken(true);
    for (const char* s : {"zulu", "alpha", "mike"})
        source.append(s);
    std::vector<StringList::Change> seen;
    copy.setObserver([&](StringList::Change c, int) { seen.push_back(c); });
    copy.append("old");
    copy.select(0);
    // The target is a sorted list, yet it takes the source's order as it stands.
    copy.assign(source);
    EXPECT_EQ(copy.items(), (std::vector<std::string>{"zulu", "alpha", "mike"}));
    EXPECT_EQ(copy.selected(), StringList::kNone);
    EXPECT_EQ(seen.back(), StringList::Change::Reset);
    taken.assign(std::move(source));
    EXPECT_EQ(taken.items(), (std::vector<std::string>{"zulu", "alpha", "mike"}));
    // The move form must leave the source empty, which is more than a moved-from object promises
    // by itself.
    EXPECT_TRUE(source.empty());
}

TEST(StringList, AssignPickedTakesEntriesInAnyOrderWithRepeats) {
    StringList lines(false);
    for (const char* s : {"zero", "one", "", "three", "four"})
        lines.append(s);
    StringList pick(true);
    pick.append("old");
    pick.select(0);
    // Positions -1 and 9 lie outside the five lines and give empty entries, so the result has as
    // many entries as positions asked for. Position 2 is a line that is really empty.
    pick.assignPicked(lines, {4, 1, 4, 2, 0, -1, 9, 3});
    EXPECT_EQ(pick.items(),
              (std::vector<std::string>{"four", "one", "four", "", "zero", "", "", "three"}));
    EXPECT_EQ(pick.selected(), StringList::kNone);
    // Source and target are the same list, so the picked texts must be taken before the old
    // entries go.
    lines.assignPicked(lines, {3, 3, 0});
    EXPECT_EQ(lines.items(), (std::vector<std::string>{"three", "three", "zero"}));
}

// A pick list holds no second copy of the lines it was picked from: both
// lists see one buffer, and whatever either one then does (replace, append,
// remove, clear, refill, a compaction) leaves the other's texts as they were.
TEST(StringList, PickedAndAssignedListsShareTextsButNotChanges) {
    StringList lines(false);
    for (int i = 0; i < 2000; ++i)
        lines.append("* line " + std::to_string(i));
    StringList pick(false), all(false);
    pick.assignPicked(lines, {1999, 5, 5, 0});
    all.assign(lines);
    EXPECT_EQ(pick.get(0).data(), lines.get(1999).data()); // the same bytes
    const std::vector<std::string> picked{"* line 1999", "* line 5", "* line 5", "* line 0"};

    pick.replace(1, "line 5");
    lines.replace(5, "line 5 read");
    for (int i = 0; i < 5000; ++i) // the buffer grows and moves
        lines.append(std::string(100, 'x'));
    EXPECT_EQ(pick.items(),
              (std::vector<std::string>{"* line 1999", "line 5", "* line 5", "* line 0"}));
    EXPECT_EQ(lines.get(5), "line 5 read");
    EXPECT_EQ(all.get(5), "* line 5");
    EXPECT_EQ(all.count(), 2000);
    // Many replaces compact a list into a buffer of its own.
    for (int r = 0; r < 200; ++r)
        for (int i = 0; i < 2000; ++i)
            all.replace(i, "replaced " + std::to_string(r));
    EXPECT_EQ(all.get(1999), "replaced 199");
    lines.clear();
    lines.append("new");
    lines.assign(std::vector<std::string>{"refilled"});
    EXPECT_EQ(pick.items(),
              (std::vector<std::string>{"* line 1999", "line 5", "* line 5", "* line 0"}));
    StringList moved(std::move(pick));
    EXPECT_TRUE(pick.empty()); // NOLINT: a list moved from is empty and usable
    pick.append("again");
    EXPECT_EQ(pick.items(), std::vector<std::string>{"again"});
    EXPECT_EQ(moved.get(0), picked[0]);
}

// An index file of empty lines gives lists that hold no text at all; taking
// entries from one copied from no storage (undefined behaviour, stopped by
// the sanitizer build).
TEST(StringList, AssignPickedFromEntriesWithoutTextGivesEmptyEntries) {
    StringList empties(false);
    empties.assign(std::vector<std::string>{"", "", ""});
    StringList pick(false);
    pick.assignPicked(empties, {2, 0, 1});
    EXPECT_EQ(pick.items(), (std::vector<std::string>{"", "", ""}));
    StringList none(false);
    // Here the source has no entries at all, so both positions are out of range and still give two
    // empty ones.
    none.assignPicked(StringList(false), {0, 1});
    EXPECT_EQ(none.items(), (std::vector<std::string>{"", ""}));
}
