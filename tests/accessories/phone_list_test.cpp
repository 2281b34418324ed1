/*
 * Drives the phone list dialog through a fake host and checks both what the dialog shows and the
 * exact bytes of KS.PHN in the test's own start directory. Most tests write the file and set the
 * message selection first, then call open(), because init is where the dialog reads the file and
 * fills its field. After that they type into the field, press buttons and read the list, the field
 * and the messages back. Add and Erase are expected to rewrite the file at once, so the tests read
 * it without pressing OK.
 */
#include <gtest/gtest.h>

#include "accessories/phone_list.h"
#include "accessories_fixture.h"

namespace ks::test {
namespace {

using namespace accessories;
using platform::Icon;
using Lines = std::vector<std::string>;

// The logic is declared before the host that is built on it, so the host is destroyed first. The
// host starts out null, and entries() and field() dereference it, so a test has to call open()
// before either of them.
class PhoneListTest : public AccessoriesTest {
  protected:
    PhoneDialog logic{session};
    std::unique_ptr<FakeDialogHost> host;

    // Builds a new host each time, which drops the earlier one and makes references taken from
    // entries() invalid. Anything written to the file or selected in the box after this call comes
    // too late for init.
    FakeDialogHost& open() {
        host = std::make_unique<FakeDialogHost>(phoneDialog().dialog, logic);
        host->init();
        return *host;
    }
    // Gives the live list of the dialog, not a copy, so each check sees the state after the last
    // button press.
    core::StringList& entries() { return host->list(phone::kList); }
    std::string field() { return host->text(phone::kField); }
};

TEST_F(PhoneListTest, AMissingFileIsCreatedWithTheTwoDefaultEntries) {
    open();
    // With no file, the dialog reports it once and then writes the defaults, so the file can be
    // read straight after open().
    EXPECT_EQ(messageTexts(),
              (Lines{"\r\nNo ks.phn phone file found!\r\nCreating default phone file!"}));
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_EQ(
        home.read("KS.PHN"),
        "Kestrelon Support BBS       800-555-0199\r\nKestrelon Support Voice     800-555-0142\r\n");
    // The layout is a label of 28 columns and a number of 12, which makes 40. The number fills
    // columns 28 to 39, with its dashes at 28 + 3 = 31 and 28 + 7 = 35. The size is asserted first
    // because the indexing below relies on it.
    for (const auto& entry : defaultPhoneEntries()) {
        ASSERT_EQ(entry.size(), 40u);
        EXPECT_EQ(entry.find_first_not_of(' ', 28), 28u) << entry; // label padded to 28
        EXPECT_EQ(entry[31], '-');
        EXPECT_EQ(entry[35], '-');
    }
    // The support BBS is selected, and with nothing selected in the message
    // it is the text of the field.
    EXPECT_EQ(entries().selected(), 0);
    EXPECT_EQ(field(), "Kestrelon Support BBS       800-555-0199");
    EXPECT_EQ(host->caption(), "Phone List");
}

// The input is out of order and holds a blank line. One Add rewrites the whole file in sorted
// order, so the blank line moves to the top, and "mid line" comes before "zeta" and after both
// capitalised entries.
TEST_F(PhoneListTest, TheListSurvivesARestartByteForByte) {
    home.write("KS.PHN", "zeta 555-1234\r\nAlpha BBS 555-0000\r\n\r\nmid line\r\n");
    open();
    host->type(phone::kField, "Beta Board 555-2222");
    host->press(phone::kAdd);
    const std::string written = home.read("KS.PHN");
    EXPECT_EQ(written,
              "\r\nAlpha BBS 555-0000\r\nBeta Board 555-2222\r\nmid line\r\nzeta 555-1234\r\n");
    host->press(platform::kOkId);

    // The next start reads the same list and writes the same bytes.
    PhoneDialog again{session};
    // A second dialog on the same session stands for the restart. It can only show the stored
    // order if that order was really written to the file.
    FakeDialogHost second(phoneDialog().dialog, again);
    second.init();
    EXPECT_EQ(
        second.list(phone::kList).items(),
        (Lines{"", "Alpha BBS 555-0000", "Beta Board 555-2222", "mid line", "zeta 555-1234"}));
    // Adding and then erasing the same text rewrites the file twice and leaves the list as it was,
    // so the bytes must match the first write, blank first line included.
    second.type(phone::kField, "new");
    second.press(phone::kAdd);
    second.type(phone::kField, "new");
    second.press(phone::kErase);
    EXPECT_EQ(home.read("KS.PHN"), written);
}

// The file ends in two line ends, which gives two entries, "Board" and an empty one. The empty
// line is kept rather than skipped, and since the file exists no message about defaults may
// appear.
TEST_F(PhoneListTest, AnEmptyLineIsAnEntryThatSortsToTheTop) {
    home.write("KS.PHN", "Board\r\n\r\n");
    open();
    EXPECT_EQ(entries().items(), (Lines{"", "Board"}));
    EXPECT_EQ(entries().selected(), 0); // no support BBS entry: the first
    EXPECT_EQ(field(), "");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PhoneListTest, ANumberSelectedInTheMessageIsTakenAndAddStoresIt) {
    home.write("KS.PHN", "Board\r\n");
    box.setText("Call The Hub at 555-867-5309 tonight.");
    // The text before the number is 16 characters long and the number has 12, so the selection
    // runs from 16 up to, but not including, 28.
    box.setSelection(16, 28);
    open();
    EXPECT_EQ(field(), "555-867-5309");
    host->press(phone::kAdd);
    // A digit sorts ahead of a letter, so the number lands above "Board" at index 0.
    EXPECT_EQ(entries().items(), (Lines{"555-867-5309", "Board"}));
    EXPECT_EQ(entries().selected(), 0);
    EXPECT_EQ(home.read("KS.PHN"), "555-867-5309\r\nBoard\r\n");
}

// The selection is longer than the field takes, so the first 250 of the 300 characters are kept
// and the text is not refused.
TEST_F(PhoneListTest, TheTextTakenFromTheMessageIsCutTo250) {
    home.write("KS.PHN", "Board\r\n");
    box.setText(std::string(300, 'x'));
    box.setSelection(0, 300);
    open();
    EXPECT_EQ(field().size(), 250u);
}

// An entry counts as present when the typed text is its beginning, whatever the case: "kestrel"
// matches "Kestrel Hub 555-1000". Empty text would begin every entry, so it must get its own
// message and not the one for duplicates.
TEST_F(PhoneListTest, AddRefusesEmptyTextAndTheBeginningOfAnEntry) {
    home.write("KS.PHN", "Kestrel Hub 555-1000\r\n");
    open();
    struct Case {
        std::string text, message;
    };
    for (const Case& c :
         {Case{"", "\r\n\r\nNothing to add!"}, Case{"kestrel", "\r\nThat entry already exists!"},
          Case{"Kestrel Hub 555-1000", "\r\nThat entry already exists!"}}) {
        host->type(phone::kField, c.text);
        host->press(phone::kAdd);
        ASSERT_NE(ui.lastMessage(), nullptr);
        EXPECT_EQ(ui.lastMessage()->text, c.message) << c.text;
        EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
    }
    // All three refusals leave the single entry and the file as they were.
    EXPECT_EQ(entries().count(), 1);
    EXPECT_EQ(home.read("KS.PHN"), "Kestrel Hub 555-1000\r\n");
}

// "beta" begins the entries at index 1 and 2, and one press removes just the first of them. The
// selection then moves to 1 - 1 = 0, while the field keeps the typed text.
TEST_F(PhoneListTest, EraseDeletesTheFirstEntryTheTextBegins) {
    home.write("KS.PHN", "Apex\r\nBeta one\r\nBeta two\r\nCore\r\n");
    open();
    host->type(phone::kField, "beta");
    host->press(phone::kErase);
    EXPECT_EQ(entries().items(), (Lines{"Apex", "Beta two", "Core"}));
    EXPECT_EQ(entries().selected(), 0); // the entry before it
    EXPECT_EQ(field(), "beta");
    EXPECT_EQ(home.read("KS.PHN"), "Apex\r\nBeta two\r\nCore\r\n");
}

// No entry comes before index 0, so the selection becomes kNone even though "Core" is still in the
// list.
TEST_F(PhoneListTest, ErasingTheFirstEntrySelectsNothing) {
    home.write("KS.PHN", "Apex\r\nCore\r\n");
    open();
    host->type(phone::kField, "Apex");
    host->press(phone::kErase);
    EXPECT_EQ(entries().items(), (Lines{"Core"}));
    EXPECT_EQ(entries().selected(), core::StringList::kNone);
}

TEST_F(PhoneListTest, EraseReportsNothingToEraseAndAnUnknownText) {
    home.write("KS.PHN", "Apex\r\n");
    open();
    host->type(phone::kField, "");
    host->press(phone::kErase);
    // The message is compared exactly, with one CR LF followed by two bare line feeds.
    EXPECT_EQ(ui.lastMessage()->text, "\r\n\n\nNothing to erase!");
    host->type(phone::kField, "Zed");
    host->press(phone::kErase);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nThat string hasn't been ADDed yet!");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
    EXPECT_EQ(home.read("KS.PHN"), "Apex\r\n");
}

TEST_F(PhoneListTest, ChoosingAnEntryPutsItIntoTheField) {
    home.write("KS.PHN", "Apex\r\nCore\r\n");
    open();
    host->choose(phone::kList, 1);
    EXPECT_EQ(field(), "Core");
}

// The caret at 6 stands before "World". Inserting the five characters of "Kind " moves it to 6 + 5
// = 11, and the dialog does not end.
TEST_F(PhoneListTest, PasteInsertsAtTheCaretOrOverTheSelectionAndStaysOpen) {
    home.write("KS.PHN", "Apex\r\n");
    box.setText("Hello World");
    box.setSelection(6, 6);
    open();
    host->type(phone::kField, "Kind ");
    host->press(phone::kPaste);
    EXPECT_EQ(box.text(), "Hello Kind World");
    EXPECT_EQ(box.selectionStart(), 11);
    EXPECT_FALSE(host->ended());
    // Now "Hello" is selected and gets replaced. The pasted text brings its own trailing space and
    // the old one stays, hence the two spaces in the result.
    box.setSelection(0, 5);
    host->press(phone::kPaste);
    EXPECT_EQ(box.text(), "Kind  Kind World");
}

TEST_F(PhoneListTest, DialAlternatesItsCaptionAndDialsNothing) {
    home.write("KS.PHN", "Apex\r\n");
    open();
    Lines captions;
    // Three presses are needed to see the caption go back to its first form; two would not tell
    // alternating from stopping at the second text.
    for (int i = 0; i < 3; ++i) {
        host->press(phone::kDial);
        captions.push_back(host->text(phone::kDial));
    }
    EXPECT_EQ(captions, (Lines{"Not Yet", "Not Yet!", "Not Yet"}));
    EXPECT_TRUE(programs.starts().empty());
}

// The menu command and the dial button must both lead to the same sound slot and the same dialog,
// so each expected list holds the same value twice.
TEST_F(PhoneListTest, CommandAndDialButtonPlayTheirSoundAndOpenTheList) {
    PhoneListModule module(session);
    struct Sounds : model::SoundEvents {
        std::vector<int> slots;
        void play(int slot) override { slots.push_back(slot); }
    } sounds;
    // The recorder has to be in place before the first dispatch, since the sound is played while
    // the command runs.
    session.sounds = &sounds;
    home.write("KS.PHN", "Apex\r\n");
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kPhoneList));
    ASSERT_TRUE(session.commands.dispatchButton(model::ctl::kButtonDial));
    EXPECT_EQ(sounds.slots, (std::vector<int>{22, 22}));
    EXPECT_EQ(ui.dialogsRun(), (Lines{"PHONE", "PHONE"}));
}

TEST_F(PhoneListTest, HelpShowsItsFiveLines) {
    home.write("KS.PHN", "Apex\r\n");
    open();
    host->press(phone::kHelp);
    EXPECT_EQ(helpLinesShown(),
              (Lines{"Use this dialog to jot down one-line messages such a phone numbers.",
                     "To steal text from a message, select it then use the Add button.",
                     "To send a selection to the current message, use the Paste button.",
                     "The Erase button deletes the current item selection.",
                     "Later versions will have the dialer feature working. :|"}));
}

} // namespace
} // namespace ks::test
