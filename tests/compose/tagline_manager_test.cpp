/*
 * Checks the tagline manager dialog: listing, adding, erasing, importing, searching, stepping and
 * switching files, and when each setting is stored. Every test works on a fake host with two
 * tagline files and drives the dialog by control id, then compares the list shown with the lines
 * on disk. The two can differ, because a search or a tagline from the settings changes the view
 * without touching the file. The chooser position kept by the host follows the selection.
 */
#include <gtest/gtest.h>

#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "compose_fixture.h"

namespace ks::test {
namespace {

using platform::Icon;
namespace tm = compose::tagman;

// Sets up two files and names a current tagline that is in KS.TAG. The host and the logic are
// shared by all dialogs opened within one test.
class ManagerTest : public ::testing::Test {
  protected:
    FakeHost host;
    compose::TaglineManager logic{host};
    // Comes after logic so that it is destroyed before the object it refers to.
    std::unique_ptr<FakeDialogHost> dialog;

    void SetUp() override {
        // Unsorted on purpose, with a line of one letter and an empty one that the manager drops:
        // five lines on disk, three in the list.
        host.writeLines("KS.TAG",
                        {"Zebras are striped", "x", "apples grow on trees", "Bikes beat cars", ""});
        host.writeLines("OTHER.TAG", {"Other file line", "Bikes and more bikes"});
        host.config().setText(cfg::kCurrentTagline, "Bikes beat cars");
    }
    // A second call destroys the dialog of the first, so references to that one, and to its lists,
    // must not be used again.
    FakeDialogHost& open() {
        dialog = std::make_unique<FakeDialogHost>(compose::taglineManagerDialog().dialog, logic);
        dialog->init();
        return *dialog;
    }
    std::vector<std::string> entries() { return dialog->list(tm::kList).items(); }
    int selected() { return dialog->list(tm::kList).selected(); }
    std::string total() { return dialog->text(tm::kTotal); }
};

TEST_F(ManagerTest, OpensOnTheCurrentFileSorted) {
    auto& d = open();
    EXPECT_EQ(d.caption(), "Setup Taglines");
    // Sorting ignores case, or "apples" would come last behind the capital letters.
    EXPECT_EQ(entries(), (std::vector<std::string>{"apples grow on trees", "Bikes beat cars",
                                                   "Zebras are striped"}));
    EXPECT_EQ(total(), "3");
    EXPECT_EQ(host.taglines().count, 3);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(d.text(tm::kList), "Bikes beat cars");
    EXPECT_EQ(d.list(tm::kFiles).items(), (std::vector<std::string>{"KS.TAG", "OTHER.TAG"}));
    EXPECT_EQ(d.text(tm::kFiles), "KS.TAG");
    EXPECT_TRUE(d.checked(tm::kModeRandom));
    EXPECT_FALSE(d.checked(tm::kAutoGrab)); // off in a new home
    EXPECT_TRUE(d.checked(tm::kAskGrab));
    EXPECT_FALSE(d.checked(tm::kConferenceSpecific));
    // Opening writes nothing.
    EXPECT_EQ(host.lines("KS.TAG").size(), 5u);
}

TEST_F(ManagerTest, ACurrentTaglineNotInTheFileJoinsTheList) {
    host.config().setText(cfg::kCurrentTagline, "My very own");
    auto& d = open();
    EXPECT_EQ(entries().size(), 4u);
    EXPECT_EQ(d.text(tm::kList), "My very own");
    // "My very own" sorts between Bikes and Zebras, which gives position 2 in the list shown.
    EXPECT_EQ(host.taglines().chooserPosition, 2);
    EXPECT_EQ(host.lines("KS.TAG").size(), 5u); // not in the file
}

TEST_F(ManagerTest, AddWritesTheFileSorted) {
    auto& d = open();
    d.type(tm::kList, "Moose on the loose");
    d.press(tm::kAdd);
    // Add writes out the list as shown, so the file becomes sorted and loses its one-letter line
    // and its empty line: four lines instead of six.
    EXPECT_EQ(host.lines("KS.TAG"),
              (std::vector<std::string>{"apples grow on trees", "Bikes beat cars",
                                        "Moose on the loose", "Zebras are striped"}));
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(host.taglines().chooserPosition, 2);
    EXPECT_EQ(total(), "4");
}

TEST_F(ManagerTest, AddRefusesEmptyAndExistingBeginnings) {
    auto& d = open();
    d.type(tm::kList, "");
    d.press(tm::kAdd);
    d.type(tm::kList, "bikes"); // an entry starts with it
    d.press(tm::kAdd);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"\r\n\r\nNothing to add!",
                                                             "\r\nThat tagline already exists!"}));
    EXPECT_EQ(host.ui_.messages()[1].icon, Icon::Information);
    // Still five lines, the dropped ones included, which shows that a refused Add does not write
    // the file.
    EXPECT_EQ(host.lines("KS.TAG").size(), 5u);
}

TEST_F(ManagerTest, EraseRemovesTheFirstMatchingEntry) {
    auto& d = open();
    d.type(tm::kList, "bikes");
    // A beginning is enough, and case is ignored: "bikes" removes "Bikes beat cars". The entry
    // that moves into its place, Zebras, is then shown.
    d.press(tm::kErase);
    EXPECT_EQ(host.lines("KS.TAG"),
              (std::vector<std::string>{"apples grow on trees", "Zebras are striped"}));
    EXPECT_EQ(d.text(tm::kList), "Zebras are striped");
    EXPECT_EQ(host.taglines().chooserPosition, 1);
    EXPECT_EQ(total(), "2");

    d.type(tm::kList, "Zebras");
    d.press(tm::kErase); // the last entry: the one before takes its place
    EXPECT_EQ(d.text(tm::kList), "apples grow on trees");
    EXPECT_EQ(host.taglines().chooserPosition, 0);

    d.type(tm::kList, "apples");
    d.press(tm::kErase);
    EXPECT_TRUE(entries().empty());
    // With the list empty the position stays at 0 and does not become -1.
    EXPECT_EQ(host.taglines().chooserPosition, 0);
    EXPECT_EQ(host.read("KS.TAG"), "");
}

TEST_F(ManagerTest, EraseRefusals) {
    auto& d = open();
    d.type(tm::kList, "");
    d.press(tm::kErase);
    d.type(tm::kList, "Nope");
    d.press(tm::kErase);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{
                                       "Nothing to erase!", "That string hasn't been Added yet!"}));
}

TEST_F(ManagerTest, ImportAppendsAfterTheSortedEntries) {
    host.writeLines("NEW.TXT", {"Zulu first", "y", "Alpha second"});
    host.ui_.setNextOpenFile(host.file("NEW.TXT"));
    auto& d = open();
    d.press(tm::kImport);
    ASSERT_EQ(host.ui_.fileDialogs().size(), 1u);
    EXPECT_EQ(host.ui_.fileDialogs()[0].prompt, host.file("*.tag"));
    // Imported lines go to the end in their own order, Zulu before Alpha, and are not sorted in.
    // The one-letter "y" is dropped here too.
    EXPECT_EQ(host.lines("KS.TAG"),
              (std::vector<std::string>{"apples grow on trees", "Bikes beat cars",
                                        "Zebras are striped", "Zulu first", "Alpha second"}));
    EXPECT_EQ(total(), "5");
}

TEST_F(ManagerTest, SearchShowsMatchesButAddKeepsTheWholeFile) {
    host.ui_.setNextInput("BIKE");
    auto& d = open();
    d.press(tm::kSearch);
    EXPECT_EQ(host.ui_.inputs()[0].prompt, "Enter search text");
    EXPECT_EQ(host.ui_.inputs()[0].caption, "Kestrelon 2.10");
    EXPECT_TRUE(logic.showsSearch());
    EXPECT_EQ(entries(), (std::vector<std::string>{"Bikes beat cars"}));
    d.type(tm::kList, "Cars are slow");
    d.press(tm::kAdd);
    // The list on screen held a single match, so writing that list out would have lost the other
    // taglines. The new entry goes into the full file instead.
    EXPECT_EQ(host.lines("KS.TAG"),
              (std::vector<std::string>{"apples grow on trees", "Bikes beat cars", "Cars are slow",
                                        "Zebras are striped"}));
    // Adding ends the search, and the view returns to the whole file.
    EXPECT_FALSE(logic.showsSearch());
    EXPECT_EQ(entries().size(), 4u);
}

TEST_F(ManagerTest, EraseDuringASearchKeepsTheOtherLines) {
    host.ui_.setNextInput("zebra");
    auto& d = open();
    d.press(tm::kSearch);
    ASSERT_EQ(entries(), (std::vector<std::string>{"Zebras are striped"}));
    // Entry 0 of the matches is Zebras, but entry 0 of the file is "apples grow on trees". Erasing
    // by the position in the view would delete the wrong line.
    d.choose(tm::kList, 0);
    d.press(tm::kErase);
    EXPECT_EQ(host.lines("KS.TAG"),
              (std::vector<std::string>{"apples grow on trees", "Bikes beat cars"}));
}

TEST_F(ManagerTest, SearchWithoutMatchesReloads) {
    // Answers are used up in the order they are queued, one for each press of Search: no match,
    // empty text, then Cancel.
    host.ui_.setNextInput("nowhere");
    host.ui_.setNextInput("");
    host.ui_.setNextInput(std::nullopt);
    auto& d = open();
    d.press(tm::kSearch);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Search string not found."}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Exclamation);
    // A search without matches shows the whole file again instead of an empty list.
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(d.text(tm::kFiles), "KS.TAG");
    d.press(tm::kSearch);
    EXPECT_EQ(host.messageTexts().back(), "Nothing to search for!");
    d.press(tm::kSearch); // cancelled
    // Cancel adds no message, so the count stays at the two from before.
    EXPECT_EQ(host.ui_.messages().size(), 2u);
}

TEST_F(ManagerTest, NextAndLastStopAtTheEnds) {
    host.taglines().chooserPosition = 1;
    auto& d = open();
    d.press(tm::kNext);
    EXPECT_EQ(d.text(tm::kList), "Zebras are striped");
    d.press(tm::kNext);
    // Next at the last entry moves nothing and plays the refusal sound.
    EXPECT_EQ(host.sounds, (std::vector<int>{compose::kRefusalSound}));
    // This button steps back by one entry and does not jump to the end: two presses go from
    // position 2 to 0, and the third is refused.
    d.press(tm::kLast);
    d.press(tm::kLast);
    EXPECT_EQ(d.text(tm::kList), "apples grow on trees");
    d.press(tm::kLast);
    EXPECT_EQ(host.sounds.size(), 2u);
    EXPECT_EQ(host.taglines().chooserPosition, 0);
}

TEST_F(ManagerTest, ChoosingAFileShowsItWithoutMakingItCurrent) {
    auto& d = open();
    d.choose(tm::kFiles, 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Bikes and more bikes", "Other file line"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(total(), "2");
    d.type(tm::kList, "Written to other");
    // The Add goes to the file on show, not to the current one, so OTHER.TAG grows while KS.TAG
    // keeps its five lines.
    d.press(tm::kAdd);
    EXPECT_EQ(host.lines("OTHER.TAG").size(), 3u);
    EXPECT_EQ(host.lines("KS.TAG").size(), 5u);
    EXPECT_EQ(compose::currentTaglineFile(host), host.file("KS.TAG"));
}

TEST_F(ManagerTest, ChoosingAnEntryMovesTheChooser) {
    auto& d = open();
    d.choose(tm::kList, 2);
    EXPECT_EQ(host.taglines().chooserPosition, 2);
}

TEST_F(ManagerTest, ModeClicksTakeEffectAtOnceAndOkTakesTheRest) {
    // The setting says "off", the reverse of the check box, so false makes the box start checked.
    // One press then clears it, and OK stores true.
    host.config().setFlag(cfg::kAutoGrabOff, false);
    auto& d = open();
    d.press(tm::kModeSequence);
    // The mode is stored by the click itself, before OK, unlike the two grab boxes.
    EXPECT_EQ(host.config().byte(cfg::kTaglineMode), 1);
    d.press(tm::kAutoGrab);
    d.press(tm::kAskGrab);
    EXPECT_FALSE(host.config().flag(cfg::kAutoGrabOff)); // only on OK
    d.type(tm::kList, std::string(100, 'T'));
    d.press(1);
    EXPECT_TRUE(d.ended());
    // The 100 letters typed are cut to 77 when OK stores the current tagline.
    EXPECT_EQ(host.config().text(cfg::kCurrentTagline), std::string(77, 'T'));
    EXPECT_TRUE(host.config().flag(cfg::kAutoGrabOff));
    EXPECT_TRUE(host.config().flag(cfg::kAskGrabOff));
    EXPECT_EQ(host.config().byte(cfg::kTaglineMode), 1);
}

TEST_F(ManagerTest, ConferenceSpecificSwitchesTheFileAtOnce) {
    host.setConference(12);
    auto& d = open();
    d.press(tm::kConferenceSpecific);
    EXPECT_TRUE(host.config().flag(cfg::kConferenceTaglines));
    // Conference 12 has no file yet, so the press creates KS12.TAG with nine default lines and
    // shows it at once.
    EXPECT_EQ(host.lines("KS12.TAG").size(), 9u);
    EXPECT_EQ(d.text(tm::kFiles), "KS12.TAG");
    EXPECT_EQ(entries().size(), 9u);
    EXPECT_TRUE(host.messageTexts().empty()); // made with the defaults, no error
}

TEST_F(ManagerTest, ABackgroundClickChoosesATagline) {
    host.config().setByte(cfg::kTaglineMode, compose::kPickInSequence);
    // Rewritten in sorted order without the short lines, so that positions in the file and in the
    // list agree.
    host.writeLines("KS.TAG", {"apples grow on trees", "Bikes beat cars", "Zebras are striped"});
    host.taglines().chooserPosition = 0;
    auto& d = open();
    d.mouse(0, {platform::MouseEvent::Button::Left, 5, 5});
    // Picking in sequence goes from position 0 to entry 1, and the setting is stored without OK.
    EXPECT_EQ(host.config().text(cfg::kCurrentTagline), "Bikes beat cars");
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(d.text(tm::kList), "Bikes beat cars");
}

TEST_F(ManagerTest, TheCommandPlaysItsSoundAndHelpShowsItsLines) {
    compose::taglinesCommand(host);
    EXPECT_EQ(host.sounds, (std::vector<int>{compose::kTaglinesSound}));
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"TAGLINES"}));
    auto& d = open();
    d.press(tm::kHelp);
    EXPECT_EQ(host.ui_.dialogsRun().back(), "KSHELP");
}

} // namespace
} // namespace ks::test
