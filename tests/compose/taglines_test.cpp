/*
 * Exercises the tagline code against a FakeHost, whose files, configuration, edit box and dialogs
 * stand in for the running program. The tests follow a tagline through its life: finding or
 * creating the file, choosing a line by mode, appending it under a message, and taking a new one
 * out of a received message. State passes between calls through the host: the chooser position,
 * the current tagline in the configuration, and the contents of KS.TAG and IGNORE.TAG. The
 * stealing tests script the STEALTAG dialog through a handler; where none is installed, the dialog
 * counts as cancelled.
 */
#include <gtest/gtest.h>

#include <set>

#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "compose_fixture.h"
#include "core/save_file.h"

namespace ks::test {
namespace {

using platform::Icon;

const std::vector<std::string> kThree = {"First tagline", "Second tagline", "Third tagline"};

// Copies the built-in list into a vector of strings so that it compares directly with what
// host.lines() returns.
std::vector<std::string> defaults() {
    const auto& d = compose::defaultTaglines();
    return {d.begin(), d.end()};
}

TEST(TaglineFile, AMissingFileIsCreatedSilentlyWithTheDefaults) {
    FakeHost host;
    // A nonzero start makes the later check for 0 meaningful: creating the file has to put the
    // chooser back to the first line.
    host.taglines().chooserPosition = 5;
    const std::string path = compose::currentTaglineFile(host);
    EXPECT_EQ(path, host.file("KS.TAG"));
    EXPECT_TRUE(host.ui_.messages().empty()); // a new user's normal state, no error
    const auto lines = host.lines("KS.TAG");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Kestrelon IS the e-mail reader of choice!");
    EXPECT_EQ(lines[7], "Kestrelon: This kid's got the right stuff!");
    // rfind with position 0 can match only at the very start, so this is a prefix test; the rest
    // of the ninth line is left open.
    EXPECT_EQ(lines[8].rfind("Kestrelon: ", 0), 0u);
    EXPECT_EQ(host.taglines().chooserPosition, 0);
    // Once there, it is used without a word.
    EXPECT_EQ(compose::currentTaglineFile(host), path);
    EXPECT_TRUE(host.ui_.messages().empty());
}

TEST(TaglineFile, ConferenceSpecificNamesTheFileByConference) {
    FakeHost host;
    host.config().setFlag(cfg::kConferenceTaglines, true);
    host.setConference(7);
    EXPECT_EQ(compose::currentTaglineFile(host), host.file("KS7.TAG"));
    EXPECT_EQ(host.lines("KS7.TAG"), defaults());
    EXPECT_FALSE(host.exists("KS.TAG"));
}

// The returned path keeps the spelling found on disk, ks.tag, instead of the KS.TAG used when a
// file is created.
TEST(TaglineFile, AnExistingFileInAnyLetterCaseIsUsed) {
    FakeHost host;
    host.writeLines("ks.tag", kThree);
    EXPECT_EQ(compose::currentTaglineFile(host), host.file("ks.tag"));
    EXPECT_TRUE(host.ui_.messages().empty());
}

class ChooserTest : public ::testing::Test {
  protected:
    FakeHost host;
    void SetUp() override { host.writeLines("KS.TAG", kThree); }
    void mode(int m) { host.config().setByte(cfg::kTaglineMode, static_cast<std::uint8_t>(m)); }
    std::string current() { return host.config().text(cfg::kCurrentTagline); }
};

TEST_F(ChooserTest, DontChangeKeepsTheTagline) {
    mode(compose::kDontChange);
    host.config().setText(cfg::kCurrentTagline, "Mine");
    host.taglines().chooserPosition = 1;
    compose::chooseTagline(host);
    EXPECT_EQ(current(), "Mine");
    EXPECT_EQ(host.taglines().chooserPosition, 1);
}

TEST_F(ChooserTest, SequenceAdvancesAndWrapsRound) {
    mode(compose::kPickInSequence);
    // The position moves first and the line is read afterwards, so 0 gives the second line and 2
    // wraps to 0. A position beyond the file, 7 with three lines, must give 1, as if counting
    // began again at 0; a plain (7 + 1) % 3 would give 2.
    struct Case {
        int from, to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {7, 1}};
    for (const auto& c : cases) {
        host.taglines().chooserPosition = c.from;
        compose::chooseTagline(host);
        EXPECT_EQ(host.taglines().chooserPosition, c.to) << "from " << c.from;
        EXPECT_EQ(current(), kThree[static_cast<std::size_t>(c.to)]);
        EXPECT_EQ(host.taglines().count, 3);
    }
}

// The position stays at 1 and the text is read again from the file, which is why "Stale" is
// replaced by the line at that index.
TEST_F(ChooserTest, BestMatchRereadsThePosition) {
    mode(compose::kGuessBestMatch);
    host.taglines().chooserPosition = 1;
    host.config().setText(cfg::kCurrentTagline, "Stale");
    compose::chooseTagline(host);
    EXPECT_EQ(host.taglines().chooserPosition, 1);
    EXPECT_EQ(current(), "Second tagline");
}

TEST_F(ChooserTest, RandomPicksEveryLineAndFollowsTheSeed) {
    mode(compose::kPickAtRandom);
    std::set<std::string> seen;
    std::vector<int> first, second;
    // Both runs use the same seed, but the second begins with the chooser position the first left
    // behind. Equal lists therefore need picks that follow the seed and not the previous position.
    for (auto* run : {&first, &second}) {
        host.taglines().seed(1234);
        for (int i = 0; i < 60; ++i) {
            compose::chooseTagline(host);
            run->push_back(host.taglines().chooserPosition);
            seen.insert(current());
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(seen, (std::set<std::string>(kThree.begin(), kThree.end())));
}

// With no lines to choose from, the chooser still ends in a usable state: a count of 1, position 0
// and a fixed text as the current tagline.
TEST_F(ChooserTest, AnEmptyFileGivesTheFailureText) {
    host.write("KS.TAG", "");
    mode(compose::kPickInSequence);
    compose::chooseTagline(host);
    EXPECT_EQ(host.taglines().count, 1);
    EXPECT_EQ(host.taglines().chooserPosition, 0);
    EXPECT_EQ(current(), "The tagline logic has failed!");
}

// Positions are raw line numbers in the file. The one-letter line and the empty one occupy 0 and
// 1, so advancing from 1 reaches the third line at 2.
TEST_F(ChooserTest, ShortLinesCountWhenNumbering) {
    host.writeLines("KS.TAG", {"x", "", "Third line here"});
    mode(compose::kPickInSequence);
    host.taglines().chooserPosition = 1;
    compose::chooseTagline(host);
    EXPECT_EQ(current(), "Third line here");
}

TEST(TaglineLines, TearLineAndTaglineLineEndTheText) {
    FakeHost host;
    host.config().setText(cfg::kCurrentTagline, "Ride on");
    // The separator byte stands before the program name and again before the tagline. In the
    // literal, the space after \xFE also ends the hex escape, which would otherwise swallow
    // following hex digits.
    EXPECT_EQ(compose::taglineLine(host.config()), " \xFE KS 2.10  \xFE Ride on");
    host.box.setText("    Hello");
    compose::appendTaglineLines(host.box, host.config());
    EXPECT_EQ(host.box.text(), "    Hello\r\n---\r\n \xFE KS 2.10  \xFE Ride on");

    // One configured character is repeated three times for the tear line, and one separator is
    // used in both places. An empty tagline leaves the second separator and its space at the end
    // of the line.
    host.config().setByte(cfg::kTearlineCharacter, '=');
    host.config().setByte(cfg::kTaglineSeparator, '*');
    host.config().setText(cfg::kCurrentTagline, "");
    host.box.setText("x");
    compose::appendTaglineLines(host.box, host.config());
    EXPECT_EQ(host.box.text(), "x\r\n===\r\n * KS 2.10  * ");
}

class KnownTest : public ::testing::Test {
  protected:
    FakeHost host;
    // The empty line is there on purpose: an empty string is contained in every text, so a lookup
    // that did not skip it would report "Nothing like it" as known.
    void SetUp() override { host.writeLines("KS.TAG", {"Bikes are great fun", "", "Short"}); }
};

TEST_F(KnownTest, ALineThatHoldsOrIsHeldByTheText) {
    // Containment is tested both ways and is case-sensitive. The empty text needs its own
    // exclusion, since every stored line contains it.
    struct Case {
        const char* text;
        bool known;
    } cases[] = {
        {"Bikes are great fun", true},    {"are great", true}, // a line contains it
        {"Really Short and sweet", true},                      // it contains a line
        {"bikes are great fun", false},                        // case counts
        {"Nothing like it", false},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose::isKnownTagline(host, c.text), c.known) << c.text;
    // A lookup also reads the ignore list and leaves an empty IGNORE.TAG behind if there was none.
    EXPECT_TRUE(host.exists("IGNORE.TAG"));
    EXPECT_EQ(host.read("IGNORE.TAG"), "");
}

TEST_F(KnownTest, IgnoredTaglinesAreKnown) {
    host.writeLines("IGNORE.TAG", {"Never again this one"});
    EXPECT_TRUE(compose::isKnownTagline(host, "Never again this one, ok"));
}

TEST_F(KnownTest, StoreAppendsALine) {
    // The last argument selects the file: false appends to KS.TAG, true to IGNORE.TAG. Existing
    // lines, empty ones included, stay as they were.
    EXPECT_TRUE(compose::storeTagline(host, "A new tagline", false));
    EXPECT_EQ(host.read("KS.TAG"), "Bikes are great fun\r\n\r\nShort\r\nA new tagline\r\n");
    EXPECT_TRUE(compose::storeTagline(host, "Not for me", true));
    EXPECT_EQ(host.read("IGNORE.TAG"), "Not for me\r\n");
    // A file whose last line has no line end gets one first; otherwise the new tagline would be
    // glued on as "no line endnext".
    host.write("IGNORE.TAG", "no line end");
    EXPECT_TRUE(compose::storeTagline(host, "next", true));
    EXPECT_EQ(host.read("IGNORE.TAG"), "no line end\r\nnext\r\n");
}

// A tagline or ignore file that cannot be saved is told by name and stays
// as it was.
TEST_F(KnownTest, AStoreThatCannotBeWrittenIsToldAndChangesNothing) {
    host.write("IGNORE.TAG", "Old one\r\n");
    for (bool ignore : {false, true}) {
        const std::string file = ignore ? "IGNORE.TAG" : "KS.TAG";
        const std::string before = host.read(file);
        // Makes the first write of the save fail. The setting is not held in the host, so it is
        // put back to 0 straight after the call and cannot reach the next round or another test.
        core::failNthSaveWrite(1);
        EXPECT_FALSE(compose::storeTagline(host, "A new tagline", ignore)) << file;
        core::failNthSaveWrite(0);
        EXPECT_EQ(host.read(file), before) << file;
        ASSERT_FALSE(host.messageTexts().empty()) << file;
        EXPECT_EQ(host.messageTexts().back(), "\r\nCannot write\r\n" + host.file(file)) << file;
    }
}

// A received message: n lines of text, then the given closing lines.
std::vector<std::string> message(std::vector<std::string> closing, int textLines = 8) {
    std::vector<std::string> lines;
    // With the default of eight text lines, the first closing line has index 8, which is far
    // enough down for a tear line to be accepted.
    for (int i = 0; i < textLines; ++i)
        lines.push_back("Body line " + std::to_string(i));
    lines.insert(lines.end(), closing.begin(), closing.end());
    return lines;
}

TEST(Stealable, TheRulesOfTheTearLine) {
    // The tear line must have an index of at least 6 counted from 0: four text lines and a dotted
    // line put it at 5, which yields nothing, while five put it at 6. A dotted tagline needs
    // exactly three dots and a space. One of eight characters stands alone but gives way to a
    // separator line below the tear line. A second separator at index 19, as in the Blue Wave
    // line, is accepted; one at 27 is too far right, and one with nothing after it yields nothing.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string stolen;
    } cases[] = {
        {"dotted line", message({"... Twelve chars", "---"}), "Twelve chars"},
        {"dotted line two above", message({"... A longer saying", "", "--- Editor"}),
         "A longer saying"},
        {"four dots are no tagline", message({".... Not a tagline", "---"}), ""},
        {"short dotted line", message({"... Eight ch", "---"}), "Eight ch"},
        {"short dotted line, separator line below",
         message({"... Eight ch", "---", " * Reader 1.0 * The longer one wins"}),
         "The longer one wins"},
        {"separator line below the tear line",
         message({"---", " * Blue Wave v2.12 * Bikes beat cars"}), "Bikes beat cars"},
        {"separator bytes", message({"---", " \xFE KS 2.10  \xFE Ride on and on"}),
         "Ride on and on"},
        {"separator line above the tear line", message({" * Wave * Up here it is", "---"}),
         "Up here it is"},
        {"second separator past 20", message({"---", " * A very long reader name * Lost"}), ""},
        {"second separator last", message({"---", " * nothing *"}), ""},
        {"tear line on line 5", message({"... Twelve chars", "---"}, 4), ""},
        {"tear line on line 6", message({"... Twelve chars", "---"}, 5), "Twelve chars"},
        {"no tear line", message({"... Twelve chars"}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose::stealableTagline(c.lines), c.stolen) << c.what;
}

// Stealing is switched on, the offered tagline is not yet in KS.TAG, and both timer flags start
// true so that a test can see whether a dialog released them again. Both configuration flags are
// inverted: true means off.
class StealTest : public ::testing::Test {
  protected:
    FakeHost host;
    void SetUp() override {
        host.writeLines("KS.TAG", kThree);
        host.box.setText(joined(message({"... Keep the rubber side down", "---"})));
        host.config().setText(cfg::kCurrentTagline, "Current one");
        host.config().setFlag(cfg::kAutoGrabOff, false); // the user switched stealing on
        host.setTimerFlags({true, true});
    }
    void answerSteal(std::function<int(FakeDialogHost&)> f) {
        // The handler captures f by value because it runs later, after answerSteal has returned
        // and its parameter is gone.
        host.ui_.onDialog("STEALTAG",
                          [f](FakeDialogHost& d, platform::DialogLogic&) { return f(d); });
    }
    std::vector<std::string> stored() { return host.lines("KS.TAG"); }
};

TEST_F(StealTest, WithoutAskingTheTaglineIsStored) {
    host.config().setFlag(cfg::kAskGrabOff, true);
    compose::autoSteal(host);
    EXPECT_EQ(stored().back(), "Keep the rubber side down");
    EXPECT_TRUE(host.ui_.dialogsRun().empty());
    // Automatic stealing adds to the file but leaves the current tagline alone, unlike stealing
    // marked text.
    EXPECT_EQ(host.config().text(cfg::kCurrentTagline), "Current one");
    // Known now: never offered again.
    compose::autoSteal(host);
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(StealTest, AskingShowsTheDialogAfterItsSound) {
    answerSteal([](FakeDialogHost& d) {
        EXPECT_EQ(d.caption(), "Stealing Tagline...");
        EXPECT_EQ(d.text(compose::steal::kText), "Keep the rubber side down");
        EXPECT_FALSE(d.checked(compose::steal::kStopStealing));
        d.type(compose::steal::kText, "Keep the rubber side down, always");
        d.press(1);
        return 1;
    });
    // The text as edited in the dialog is stored, not the text offered, and accepting it brings
    // both timer flags back to true.
    compose::autoSteal(host);
    EXPECT_EQ(host.sounds, (std::vector<int>{compose::kStealSound}));
    EXPECT_EQ(stored().back(), "Keep the rubber side down, always");
    EXPECT_EQ(host.timerFlags(), (compose::TimerFlags{true, true}));
}

TEST_F(StealTest, TheSameMessageIsAskedAboutOnce) {
    // A message is remembered by folder and offset together. Offset 128 is asked about once, 640
    // counts as new, and 640 in OTHER.DB is new again. Cancelling stores nothing, so the tagline
    // itself never becomes known and cannot be what suppresses the second question.
    host.folder.message().offset = 128;
    compose::autoSteal(host); // cancelled
    compose::autoSteal(host); // shown again, as at start-up
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"STEALTAG"}));
    // Another message with the same tagline is asked about.
    host.folder.message().offset = 640;
    compose::autoSteal(host);
    EXPECT_EQ(host.ui_.dialogsRun().size(), 2u);
    // And a message in the same place of another folder.
    host.folder.makeDatabaseCurrent("OTHER.DB");
    compose::autoSteal(host);
    EXPECT_EQ(host.ui_.dialogsRun().size(), 3u);
    EXPECT_EQ(stored(), kThree);
}

TEST_F(StealTest, IgnoreStoresTheOfferedTextInIgnoreTag) {
    // Ignore discards both the edit and the ticked check box: the tagline as first offered goes to
    // IGNORE.TAG, and asking stays on.
    answerSteal([](FakeDialogHost& d) {
        d.type(compose::steal::kText, "edited away");
        d.press(compose::steal::kStopAsking); // not taken on Ignore
        d.press(compose::steal::kIgnore);
        return 5;
    });
    compose::autoSteal(host);
    EXPECT_EQ(host.lines("IGNORE.TAG"), (std::vector<std::string>{"Keep the rubber side down"}));
    EXPECT_EQ(stored(), kThree);
    EXPECT_FALSE(host.config().flag(cfg::kAskGrabOff));
    EXPECT_EQ(host.timerFlags(), (compose::TimerFlags{true, true}));
}

// Cancel differs from accepting and ignoring in the timer flags, which remain false after the
// dialog has closed.
TEST_F(StealTest, CancelStoresNothingAndKeepsTheTimersHeld) {
    compose::autoSteal(host); // no handler: the dialog is cancelled
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"STEALTAG"}));
    EXPECT_EQ(stored(), kThree);
    EXPECT_EQ(host.read("IGNORE.TAG"), "");
    EXPECT_EQ(host.timerFlags(), (compose::TimerFlags{false, false}));
}

TEST_F(StealTest, ClearedTextIsNothingToSteal) {
    answerSteal([](FakeDialogHost& d) {
        d.type(compose::steal::kText, "");
        d.press(1);
        return 1;
    });
    compose::autoSteal(host);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Nothing to steal!"}));
    EXPECT_EQ(stored(), kThree);
}

TEST_F(StealTest, TheCheckBoxesStopStealingAndAsking) {
    answerSteal([](FakeDialogHost& d) {
        d.press(compose::steal::kStopStealing);
        d.press(compose::steal::kStopAsking);
        d.press(1);
        return 1;
    });
    compose::autoSteal(host);
    EXPECT_TRUE(host.config().flag(cfg::kAutoGrabOff));
    EXPECT_TRUE(host.config().flag(cfg::kAskGrabOff));
    // Auto-Grab is off now.
    host.box.setText(joined(message({"... Another long saying here", "---"})));
    // Asking was switched off as well, so if stealing were still on this new tagline would be
    // stored without a dialog and make five lines. Four lines prove that the first check box took
    // effect.
    compose::autoSteal(host);
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(StealTest, ShortOrKnownTaglinesAreLeftSilently) {
    // "Ten chars!" has ten characters and is too short for automatic stealing, although
    // stealableTagline itself returns even eight. "Second tagline" is long enough but already in
    // the file.
    for (const char* closing : {"... Ten chars!", "... Second tagline"}) {
        host.box.setText(joined(message({closing, "---"})));
        compose::autoSteal(host);
    }
    EXPECT_TRUE(host.ui_.dialogsRun().empty());
    EXPECT_TRUE(host.ui_.messages().empty());
    EXPECT_EQ(stored(), kThree);
}

TEST_F(StealTest, StealMarkedTextMakesItTheCurrentTagline) {
    const int at = host.box.lineIndex(8) + 4;
    host.box.setSelection(at, at + 25);
    answerSteal([](FakeDialogHost& d) {
        d.press(1);
        return 1;
    });
    compose::stealMarkedText(host);
    EXPECT_EQ(host.config().text(cfg::kCurrentTagline), "Keep the rubber side down");
    EXPECT_EQ(stored().back(), "Keep the rubber side down");
    EXPECT_TRUE(host.sounds.empty());

    // The selection is still in place, and the text now stands in KS.TAG. Here a known tagline is
    // reported, whereas automatic stealing passes over it silently.
    compose::stealMarkedText(host); // the same again
    EXPECT_EQ(host.messageTexts().back(), "\r\n\r\nDuplicate tag!");
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(StealTest, StealMarkedTextNeedsASelectionAndAnAnswer) {
    compose::stealMarkedText(host);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"\r\n\r\nNothing marked to steal!"}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Information);
    host.box.setSelection(0, 11);
    compose::stealMarkedText(host); // cancelled
    EXPECT_EQ(host.config().text(cfg::kCurrentTagline), "Current one");
    EXPECT_EQ(stored(), kThree);
}

TEST_F(StealTest, StealMarkedTextIgnoredGoesToIgnoreTag) {
    host.box.setSelection(0, 11);
    answerSteal([](FakeDialogHost& d) {
        d.press(5);
        return 5;
    });
    compose::stealMarkedText(host);
    EXPECT_EQ(host.lines("IGNORE.TAG"), (std::vector<std::string>{"Body line 0"}));
    EXPECT_EQ(stored(), kThree);
}

TEST_F(StealTest, TheStealDialogHelp) {
    // Runs the dialog logic directly, without a steal around it. Trailing spaces are trimmed from
    // the offered text, initialising the dialog already holds the timers, and Help opens its own
    // dialog while this one stays open.
    compose::StealDialog logic(host, "Some tagline   ");
    FakeDialogHost d(compose::stealDialog().dialog, logic);
    d.init();
    EXPECT_EQ(d.text(compose::steal::kText), "Some tagline");
    EXPECT_EQ(host.timerFlags(), (compose::TimerFlags{false, false}));
    d.press(compose::steal::kHelp);
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"KSHELP"}));
    EXPECT_FALSE(d.ended());
}

} // namespace
} // namespace ks::test
