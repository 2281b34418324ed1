// The packet's text files and the "View Bulletin" dialog.

#include <gtest/gtest.h>

#include "core/string_list.h"
#include "packet_fixture.h"
#include "packets/text_files.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"

namespace ks::test {
namespace {

using packets::BulletinsDialog;
using packets::PacketText;
using Entries = std::vector<std::string>;

// Each kind of text is looked up by pattern without regard to case, and the first match in name
// order wins: WELCOME.ANS comes before WELCOME.TXT. GOODBYE2.TXT does not count as a goodbye file,
// and a directory that does not exist gives no result instead of an error.
TEST(PacketTextFiles, TheFirstMatchingFileOfWork) {
    TempDir work;
    work.write("WELCOME.TXT", "w");
    work.write("WELCOME.ANS", "w");
    work.write("news.txt", "n");
    work.write("NEWFILES.LST", "f");
    work.write("GOODBYE2.TXT", "g");
    EXPECT_EQ(packets::findPacketText(work.path(), PacketText::Welcome), work.file("WELCOME.ANS"));
    EXPECT_EQ(packets::findPacketText(work.path(), PacketText::News), work.file("news.txt"));
    EXPECT_EQ(packets::findPacketText(work.path(), PacketText::NewFiles),
              work.file("NEWFILES.LST"));
    EXPECT_EQ(packets::findPacketText(work.path(), PacketText::Goodbye), std::nullopt);
    EXPECT_EQ(packets::findPacketText(work.file("missing"), PacketText::Welcome), std::nullopt);
}

// Conferences 0 Main, 1 Chat and 12 Sales, listed in ascending order.
struct Conferences {
    // The lists run in parallel: the index of a number is also the index of its display name, so
    // both have to be filled together and in the same order.
    core::StringList numbers{false}, names{false};
    Conferences() {
        for (auto [number, name] : {std::pair{"0", "Main"}, {"1", "Chat"}, {"12", "Sales"}}) {
            numbers.append(number);
            names.append(std::string(name) + " - " + number);
        }
    }
};

// The conference number stands between the dash and the dot, the bulletin number after the dot.
// For "blt-12.3" the 12 is found at index 2, whose name "Sales - 12" begins the entry. A number
// that is not listed stands in for the name, and an empty one leaves that part empty.
TEST(BulletinEntry, ConferenceDisplayNameAndBulletinNumber) {
    Conferences c;
    struct Case {
        std::string file, entry;
    } cases[] = {
        {"BLT-0.1", "Main - 0 - Bulletin 1"},
        {"blt-12.3", "Sales - 12 - Bulletin 3"},
        {"BLT-1.10", "Chat - 1 - Bulletin 10"},
        {"BLT-7.1", "7 - Bulletin 1"}, // a conference the packet does not list
        {"BLT-.2", " - Bulletin 2"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(packets::bulletinEntry(k.file, c.numbers, c.names), k.entry) << k.file;
}

// The order matters: 1000 comes before 1, so a search by prefix would give conference 1 the name
// "Big", and 10 would also find it. The whole number has to match, and the list cannot be assumed
// to be sorted.
TEST(BulletinEntry, ANumberFindsOnlyItsOwnConference) {
    // Listed as a door does: 0, 1000, 2, 1.
    core::StringList numbers{false}, names{false};
    for (auto [number, name] :
         {std::pair{"0", "Main"}, {"1000", "Big"}, {"2", "Two"}, {"1", "One"}}) {
        numbers.append(number);
        names.append(std::string(name) + " - " + number);
    }
    struct Case {
        std::string file, entry;
    } cases[] = {
        {"BLT-1.1", "One - 1 - Bulletin 1"},
        {"BLT-1000.2", "Big - 1000 - Bulletin 2"},
        {"BLT-10.1", "10 - Bulletin 1"},
        {"BLT-X.1", "X - Bulletin 1"}, // no number: no conference
    };
    for (const auto& k : cases)
        EXPECT_EQ(packets::bulletinEntry(k.file, numbers, names), k.entry) << k.file;
}

// List 100 shows the entries in sorted order. List 101 stays hidden and holds file names for the
// dialog's own use.
TEST(BulletinsTemplate, ListsAndButtons) {
    const auto& t = packets::bulletinsDialog().dialog;
    EXPECT_EQ(t.name, "BULLETINS");
    EXPECT_EQ(t.caption, "View Bulletin");
    for (int id : {100, 101, 1, 2, 205})
        EXPECT_NE(t.find(id), nullptr) << id;
    EXPECT_TRUE(t.find(100)->flags & platform::kSorted);
    EXPECT_TRUE(t.find(101)->flags & platform::kHidden);
}

class Bulletins : public ::testing::Test {
  protected:
    // Bulletins and changed conference names have to be in place before this call, because the
    // dialog reads both while it is set up.
    void open() {
        logic = std::make_unique<BulletinsDialog>(work.path(), conferences.numbers,
                                                  conferences.names, ui, viewer);
        host = std::make_unique<FakeDialogHost>(packets::bulletinsDialog().dialog, *logic);
        host->init();
    }
    Entries entries() { return host->list(BulletinsDialog::kEntries).items(); }

    TempDir work;
    Conferences conferences;
    FakeUi ui;
    CountingHelpViewer viewer;
    std::unique_ptr<BulletinsDialog> logic;
    std::unique_ptr<FakeDialogHost> host;
};

// WELCOME.TXT lies in the same directory and must be left out, since only names of the BLT form
// count as bulletins.
TEST_F(Bulletins, ListsEveryBulletinByConferenceInAlphabeticalOrder) {
    for (const char* f : {"BLT-0.1", "BLT-0.2", "BLT-12.1", "WELCOME.TXT"})
        work.write(f, f);
    open();
    EXPECT_EQ(entries(), (Entries{"Main - 0 - Bulletin 1", "Main - 0 - Bulletin 2",
                                  "Sales - 12 - Bulletin 1"}));
    EXPECT_EQ(host->list(BulletinsDialog::kEntries).selected(), 0);
    EXPECT_FALSE(host->visible(BulletinsDialog::kFileNames));
    // A filled list opens silently; the message box is kept for the case without bulletins.
    EXPECT_TRUE(ui.messages().empty());
}

// With the new names the entries sort as conference 12, then bulletins 1 and 2 of conference 0,
// while the files sort with BLT-12.1 last. Using a row of the visible list as an index into the
// files would open BLT-0.1 for row 0.
TEST_F(Bulletins, TheChoiceIsTheFileTheEntryWasMadeFrom) {
    // The entries sort another way than the file names do.
    conferences.names.replace(0, "Zeta - 0");
    conferences.names.replace(2, "Alpha - 12");
    for (const char* f : {"BLT-0.1", "BLT-0.2", "BLT-12.1"})
        work.write(f, f);
    for (bool doubleClick : {false, true}) {
        open();
        ASSERT_EQ(entries()[0], "Alpha - 12 - Bulletin 1");
        host->choose(BulletinsDialog::kEntries, 0);
        if (doubleClick)
            host->notify(BulletinsDialog::kEntries, platform::Notice::DoubleClicked);
        else
            host->press(1);
        EXPECT_TRUE(host->ended());
        EXPECT_EQ(logic->chosen(), work.file("BLT-12.1"));
    }
    open();
    // Row 2 is "Zeta - 0 - Bulletin 2". In file order index 2 would be BLT-12.1, so this row
    // checks the mapping from the other end.
    host->choose(BulletinsDialog::kEntries, 2);
    host->press(1);
    EXPECT_EQ(logic->chosen(), work.file("BLT-0.2"));
}

// The message appears during set-up and does not close the dialog. OK then ends it with an empty
// path, which stands for no choice.
TEST_F(Bulletins, NoBulletinsSaysSoAndStaysOpen) {
    work.write("WELCOME.TXT", "w");
    open();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "No bulletin files found!");
    EXPECT_EQ(ui.messages()[0].caption, "Kestrelon 2.10");
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::Ok);
    EXPECT_FALSE(host->ended());
    EXPECT_TRUE(entries().empty());
    host->press(1);
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(logic->chosen(), "");
}

// Lines without text are set to empty strings, so the five help controls hold only what this
// dialog puts there.
TEST_F(Bulletins, HelpShowsItsLines) {
    work.write("BLT-0.1", "b");
    open();
    host->press(BulletinsDialog::kHelp);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    const FakeDialogHost* help = ui.lastDialog();
    EXPECT_EQ(help->text(150), "If you setup your mail door to capture bulletins in your packet,");
    EXPECT_EQ(help->text(151), "Kestrelon will list them here.");
    EXPECT_EQ(help->text(152), "");
    EXPECT_EQ(help->text(153), "");
    EXPECT_EQ(help->text(154), "To view a bulletin, select it and click on OK.");
    EXPECT_FALSE(host->ended());
}

TEST(ChooseBulletin, OkGivesThePathAndCancelNothing) {
    TempDir work;
    work.write("BLT-0.1", "b");
    Conferences c;
    CountingHelpViewer viewer;
    for (int button : {1, 2}) {
        // Each pass has its own fake, so the script for one button cannot answer for the other.
        FakeUi ui;
        ui.onDialog("BULLETINS", [button](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(button);
            return button;
        });
        // The wrapper turns the dialog's outcome into an optional: a path after OK, and no value
        // after Cancel even though the first entry is selected.
        auto chosen = packets::chooseBulletin(ui, viewer, work.path(), {c.numbers, c.names});
        if (button == 1)
            EXPECT_EQ(chosen, work.file("BLT-0.1"));
        else
            EXPECT_EQ(chosen, std::nullopt);
    }
}

} // namespace
} // namespace ks::test
