#include <gtest/gtest.h>

#include "core/string_list.h"

using ks::core::StringList;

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
    EXPECT_EQ(sorted.get(99), "");
}

TEST(StringList, FindPrefixSearchesOnFromAPositionAndWrapsRound) {
    StringList list(false);
    for (const char* s : {"10", "1", "2", "20", "12"}) list.append(s);
    struct Case {
        const char* prefix;
        int start;
        int expected;
    } cases[] = {
        {"1", StringList::kNone, 0}, // the first entry beginning with "1" is "10"
        {"1", 0, 1},  {"1", 1, 4}, {"1", 4, 0}, // wraps round
        {"2", StringList::kNone, 2}, {"20", StringList::kNone, 3},
        {"3", StringList::kNone, StringList::kNone}, {"", 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.findPrefix(c.prefix, c.start), c.expected) << c.prefix << " from " << c.start;
    StringList names(true);
    names.add("Main Board - 0");
    EXPECT_EQ(names.findPrefix("main"), 0);
}

TEST(StringList, SelectionFollowsInsertsAndRemovals) {
    StringList list(true);
    list.add("b");
    list.add("d");
    list.select(1); // "d"
    list.add("a");
    EXPECT_EQ(list.selected(), 2);
    list.remove(0);
    EXPECT_EQ(list.selected(), 1);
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
    EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{{C::Inserted, 0}, {C::Inserted, 0}, {C::Selected, 0},
                                                     {C::Removed, 1}, {C::Cleared, -1}}));
}
