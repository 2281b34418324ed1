// The twit filter over the quick index and the "Setup Twits" dialog.

#include <gtest/gtest.h>

#include "databases/twits.h"
#include "support/session_fixture.h"

namespace ks::test {
namespace {

using namespace databases;
using Lines = std::vector<std::string>;

// What one run leaves behind. Offsets are kept as decimal strings so that both lists have the type
// Lines and are compared in the same way.
struct Filtered {
    Lines lines, offsets;
    // removed is what filterTwits returned and messages is the count it left in the index counts,
    // so the two are checked independently.
    int messages = 0, removed = 0;
};

// Builds an index and an offset list that belong together by position alone, runs filterTwits on
// them in place and copies out the result. Entry i gets offset 128 * (i + 1), so the fourth line
// has 512 and each surviving offset shows which line it came from.
Filtered filter(const Lines& lines, const Lines& names) {
    core::StringList index(false);
    core::OffsetList offsets;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        index.append(lines[i]);
        offsets.push_back(128 * (i + 1));
    }
    formats::IndexCounts counts;
    counts.messages = static_cast<int>(lines.size());
    Filtered f;
    f.removed = filterTwits(index, offsets, counts, names);
    f.lines = index.items();
    for (std::uint64_t o : offsets)
        f.offsets.push_back(std::to_string(o));
    f.messages = counts.messages;
    return f;
}

const Lines kLines = {
    "* SMITH > ALL : Hello",    // 128
    "BOB > SMITH : Re: Hello",  // 256
    "BOB > ANN : about SMITH",  // 384
    "ANN > BOB : Lunch",        // 512
    "smith > ALL : lower case", // 640
};

TEST(TwitFilter, ANameAnywhereInTheLineRemovesItWithItsOffset) {
    auto f = filter(kLines, {"SMITH"});
    // Two consecutive twit lines and one with the name only in its subject.
    EXPECT_EQ(f.lines, (Lines{"ANN > BOB : Lunch", "smith > ALL : lower case"}));
    // These are the offsets of the fourth and fifth lines. Dropping the right number of offsets
    // but the wrong ones would pass a size check and fail here.
    EXPECT_EQ(f.offsets, (Lines{"512", "640"}));
    EXPECT_EQ(f.messages, 5 - 3);
    EXPECT_EQ(f.removed, 3);
}

TEST(TwitFilter, CaseCountsAndBlankNamesMatchNothing) {
    struct Case {
        const char* what;
        Lines names;
        int removed;
    };
    // Counts are lines removed from kLines, not matches. For "ANN" and "lower", ANN is in the
    // third and fourth lines and lower in the fifth, which gives 3. "ANNA" is in none and "ANN >"
    // only in the fourth, so that case gives 1. The single space stands in every line and must
    // still remove nothing.
    const Case cases[] = {
        {"another letter case", {"Smith"}, 0},
        {"an empty name", {""}, 0},
        {"a name of spaces", {" ", "   "}, 0},
        {"no names", {}, 0},
        {"several names", {"ANN", "lower"}, 3},
        {"one character", {"L"}, 3}, // ALL, ALL and Lunch
        {"names of the same beginning", {"ANNA", "ANN >"}, 1},
    };
    for (const auto& c : cases) {
        auto f = filter(kLines, c.names);
        EXPECT_EQ(f.removed, c.removed) << c.what;
        EXPECT_EQ(f.messages, 5 - c.removed) << c.what;
        // Index and offsets must shrink together, or later entries would point at other messages.
        EXPECT_EQ(f.lines.size(), f.offsets.size()) << c.what;
    }
    auto empty = filter({}, {"SMITH"});
    EXPECT_EQ(empty.removed, 0);
    EXPECT_EQ(empty.messages, 0);
}

TEST(TwitFilter, TheFileIsReadWithoutEmptyLines) {
    TempDir dir;
    // Without a file the result is an empty list.
    EXPECT_EQ(readTwitNames(dir.path()), Lines{});
    dir.write("TWITS.ASC", "SMITH\r\n\r\nBob Jones\r\n");
    EXPECT_EQ(readTwitNames(dir.path()), (Lines{"SMITH", "Bob Jones"}));
}

class TwitsDialogTest : public SessionTest {
  protected:
    TwitsDialog logic{session};
    std::unique_ptr<FakeDialogHost> host;

    void SetUp() override {
        for (const char* name : {"Ann", "Bob", "Carl"})
            session.lists.users.add(name);
    }
    // Creates and initialises the dialog. It is kept out of SetUp because the lists and the switch
    // show what the session and TWITS.ASC hold at this moment, so a test prepares those first. The
    // box accessors below dereference host and need this call before them.
    FakeDialogHost& open() {
        host = std::make_unique<FakeDialogHost>(twitsDialog().dialog, logic);
        host->init();
        return *host;
    }
    core::StringList& userBox() { return host->list(twits::kUserList); }
    core::StringList& twitBox() { return host->list(twits::kTwitList); }
};

TEST_F(TwitsDialogTest, OpensWithBothListsSortedFirstEntriesSelectedAndTheSwitch) {
    home.write("TWITS.ASC", "zed\r\n\r\nMoe\r\n");
    session.config.setFlag(model::cfg::kTwitListEnabled, true);
    open();
    EXPECT_EQ(host->caption(), "Setup Twits");
    EXPECT_EQ(userBox().items(), (Lines{"Ann", "Bob", "Carl"}));
    EXPECT_EQ(userBox().selected(), 0);
    // The blank line gives no entry, and Moe comes before zed although the file has them the other
    // way round.
    EXPECT_EQ(twitBox().items(), (Lines{"Moe", "zed"}));
    EXPECT_EQ(twitBox().selected(), 0);
    EXPECT_TRUE(host->checked(twits::kEnable));
}

TEST_F(TwitsDialogTest, AddAndEraseMoveNamesBetweenTheUserListAndTheTwitList) {
    open();
    userBox().select(1); // Bob
    host->press(twits::kAdd);
    EXPECT_EQ(userBox().items(), (Lines{"Ann", "Carl"}));
    EXPECT_EQ(userBox().selected(), 0); // the entry before
    // The move reaches the session's user list at once, before the dialog is confirmed.
    EXPECT_EQ(session.lists.users.items(), (Lines{"Ann", "Carl"}));
    EXPECT_EQ(twitBox().items(), (Lines{"Bob"}));
    EXPECT_EQ(twitBox().selected(), 0);
    host->press(twits::kAdd); // Ann, the first: the first is selected after
    EXPECT_EQ(userBox().items(), (Lines{"Carl"}));
    EXPECT_EQ(userBox().selected(), 0);
    EXPECT_EQ(twitBox().items(), (Lines{"Ann", "Bob"}));
    EXPECT_EQ(twitBox().selected(), 0);

    twitBox().select(1);
    host->press(twits::kErase); // Bob goes back
    EXPECT_EQ(twitBox().items(), (Lines{"Ann"}));
    EXPECT_EQ(userBox().items(), (Lines{"Bob", "Carl"}));
    // The name that came back is the selected one, wherever sorting put it.
    EXPECT_EQ(userBox().get(userBox().selected()), "Bob");
    EXPECT_EQ(session.lists.users.items(), (Lines{"Bob", "Carl"}));

    host->press(platform::kOkId);
    EXPECT_TRUE(host->ended());
    // Bob was moved back before OK, so only Ann is written.
    EXPECT_EQ(home.read("TWITS.ASC"), "Ann\r\n");
    EXPECT_FALSE(session.config.flag(model::cfg::kTwitListEnabled));
}

TEST_F(TwitsDialogTest, ContinueStoresTheSwitchAndWritesTheListSorted) {
    home.write("TWITS.ASC", "zed\r\nMoe\r\n");
    open();
    host->press(twits::kEnable);
    // Nothing was selected by hand: opening selects entry 0, and Add takes that one.
    host->press(twits::kAdd); // Ann
    host->press(platform::kOkId);
    EXPECT_TRUE(session.config.flag(model::cfg::kTwitListEnabled));
    EXPECT_EQ(home.read("TWITS.ASC"), "Ann\r\nMoe\r\nzed\r\n");
}

// Add changes the session's user list immediately, while the file and the switch are stored on OK.
// Closing therefore drops the pending twit list and the pressed switch, but Ann remains out of the
// user list.
TEST_F(TwitsDialogTest, CancelLeavesTheFileAndSwitchButTheMovesInTheUserListStay) {
    home.write("TWITS.ASC", "Moe\r\n");
    open();
    host->press(twits::kEnable);
    host->press(twits::kAdd); // Ann
    // The close box: the dialog has no Cancel button.
    logic.onCommand(*host, platform::kCancelId, platform::Notice::Clicked);
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(home.read("TWITS.ASC"), "Moe\r\n");
    EXPECT_FALSE(session.config.flag(model::cfg::kTwitListEnabled));
    EXPECT_EQ(session.lists.users.items(), (Lines{"Bob", "Carl"}));
}

TEST_F(TwitsDialogTest, EmptyListsTakeNoMoveAndHelpShowsItsLines) {
    // Has to come before open(), which fills the user box from this list. With no TWITS.ASC
    // either, both boxes start empty and neither button has an entry to move.
    session.lists.users.clear();
    open();
    host->press(twits::kAdd);
    host->press(twits::kErase);
    EXPECT_TRUE(userBox().empty());
    EXPECT_TRUE(twitBox().empty());
    host->press(twits::kHelp);
    EXPECT_EQ(helpLinesShown().at(0), "Use this dialog to add or remove users from the twit list.");
    EXPECT_EQ(helpLinesShown().at(4),
              "Excessive use of this feature indicates an attitude problem. <g>");
}

} // namespace
} // namespace ks::test
