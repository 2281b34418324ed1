// The "Inbox/Qwk Manager": list entries, views, Newest/Recent/Oldest,
// Browse, Backup, Delete and the choice it hands on.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bluewave/bluewave_format.h"
#include "packet_fixture.h"
#include "packets/packet_manager.h"
#include "qwk/qwk_format.h"
#include "shell/packet_formats.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"
#include "support/undeletable.h"

namespace ks::test {
namespace {

using packets::PacketManagerDialog;
using packets::Pick;
using D = PacketManagerDialog;
using Entries = std::vector<std::string>;

// Day and minute are padded to two digits, month and hour are not: 5 March at 9:07 gives
// "3-05-1995 - 9:07", and midnight gives "0:00". The name is kept as it is, spaces included. The
// fixed width of the day matters because entryDay reads it back out of this text.
TEST(PacketListEntry, MonthDayYearHourMinuteAndSize) {
    struct Case {
        std::string name;
        std::time_t when;
        std::uintmax_t size;
        std::string entry;
    } cases[] = {
        {"NAME", localTime(1995, 3, 5, 9, 7), 1234, "NAME : 3-05-1995 - 9:07 > 1234"},
        {"NODE.QWK", localTime(2001, 12, 25, 23, 59), 0, "NODE.QWK : 12-25-2001 - 23:59 > 0"},
        {"my packet.qw1", localTime(2024, 1, 31, 0, 0), 987654,
         "my packet.qw1 : 1-31-2024 - 0:00 > 987654"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packets::packetListEntry(c.name, c.when, c.size), c.entry);
}

// The search for the dash starts behind the colon, so the dash in "A-B.QWK" is passed over and 28
// is found. Two characters that are no number give 0. An entry without a colon gives -1, which is
// how the full path of a browsed file is told from a listed packet.
TEST(PacketListEntry, DayOfMonthIsTheTwoCharactersAfterTheDashBehindTheColon) {
    EXPECT_EQ(packets::entryDay("NAME : 3-05-1995 - 9:07 > 1234"), 5);
    EXPECT_EQ(packets::entryDay("A-B.QWK : 12-28-1994 - 1:00 > 1"), 28);
    EXPECT_EQ(packets::entryDay("X : 3-xy-1995"), 0);
    EXPECT_EQ(packets::entryDay("/home/user/browsed.qwk"), -1);
    EXPECT_EQ(packets::entryDay("no colon - 12"), -1);
}

TEST(PacketPick, LargestSecondLargestAndSmallestDay) {
    // Pads the day as the real entries do: e("A", 3) gives "A : 1-03-1995 - 1:00 > 1".
    auto e = [](const std::string& name, int day) {
        return name + " : 1-" + (day < 10 ? "0" : "") + std::to_string(day) + "-1995 - 1:00 > 1";
    };
    struct Case {
        const char* what;
        // The expected numbers are indexes into the entries, not days. For days 9, 20, 20, 9 the
        // newest is index 1, the first 20. The recent one must be smaller than 20, not equal to
        // it, so it is index 0. For 10, 12, 11 the 10 becomes second when 12 arrives and then
        // loses that place to 11, giving index 2. With a single day, or no day at all, all three
        // picks fall back to index 0.
        Entries entries;
        int newest, recent, oldest;
    } cases[] = {
        {"the 3rd, 28th and 15th", {e("A", 3), e("B", 28), e("C", 15)}, 1, 2, 0},
        {"ties go to the first entry", {e("A", 9), e("B", 20), e("C", 20), e("D", 9)}, 1, 0, 0},
        {"a new largest pushes the old one down", {e("A", 10), e("B", 12), e("C", 11)}, 1, 2, 0},
        {"one entry", {e("A", 7)}, 0, 0, 0},
        {"Browse entries take no part", {"/x/a.qwk", e("B", 4), e("C", 2)}, 1, 2, 2},
        {"no entry with a day", {"/x/a.qwk", "/x/b.qwk"}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packets::pickEntry(c.entries, Pick::Newest), c.newest);
        EXPECT_EQ(packets::pickEntry(c.entries, Pick::Recent), c.recent);
        EXPECT_EQ(packets::pickEntry(c.entries, Pick::Oldest), c.oldest);
    }
    // An empty list has no index 0 to fall back to, so the pick must say that there is none.
    EXPECT_EQ(packets::pickEntry({}, Pick::Newest), core::StringList::kNone);
}

TEST(PacketManagerTemplate, HoldsEveryControlOfTheDialog) {
    const auto t = packets::packetManagerDialog(shell::packetFormats()).dialog;
    EXPECT_EQ(t.name, "PACKET");
    EXPECT_EQ(t.caption, "Inbox/Qwk Manager");
    for (int id : {100, 101, 102, 110, 111, 112, 113, 114, 115, 116, 205, 514, 516, 528, 822, 1, 2})
        EXPECT_NE(t.find(id), nullptr) << id;
    // The tests below rely on the sorting: they expect entries in name order, whatever order the
    // files were written in.
    EXPECT_TRUE(t.find(D::kList)->flags & platform::kSorted);
    // Two group starts keep the view buttons and Newest, Recent and Oldest as separate radio
    // groups, so one button of each can be checked at the same time.
    EXPECT_TRUE(t.find(qwk::kManagerView)->flags & platform::kGroupStart);
    EXPECT_TRUE(t.find(D::kNewest)->flags & platform::kGroupStart);
    EXPECT_EQ(t.find(bluewave::kManagerView)->text, "BlueWave");
    EXPECT_EQ(t.find(D::kBackup)->text, "Backup");
}

class PacketManager : public ::testing::Test {
  protected:
    // Builds a new dialog and host on the current files. Files must be written before this call,
    // because the list is filled when the dialog starts. A test may call it again to get a dialog
    // that has not ended.
    void open() {
        logic =
            std::make_unique<PacketManagerDialog>(tree.dirs, ui, viewer, shell::packetFormats());
        host = std::make_unique<FakeDialogHost>(
            packets::packetManagerDialog(shell::packetFormats()).dialog, *logic);
        host->init();
    }
    Entries entries() { return host->list(D::kList).items(); }
    std::string selected() {
        return std::string(host->list(D::kList).get(host->list(D::kList).selected()));
    }
    // Gives the index of the first entry that starts with the prefix, or -1 for none. A prefix can
    // match a longer name too, so pass enough of the name to be unique.
    int indexOf(const std::string& prefix) { return host->list(D::kList).findPrefix(prefix); }

    // Members are destroyed in reverse order, so the host goes before the logic it refers to, and
    // the logic before the ui, viewer and directories it was given.
    PacketTree tree;
    FakeUi ui;
    CountingHelpViewer viewer;
    std::unique_ptr<PacketManagerDialog> logic;
    std::unique_ptr<FakeDialogHost> host;
};

TEST_F(PacketManager, OpensOnTheQwkViewListingEveryFileWithTheNewestSelected) {
    tree.write("QWK/NODE.QWK", std::string(1234, 'x'), localTime(1995, 3, 3, 9, 7));
    tree.write("QWK/HUB.QW1", std::string(100, 'x'), localTime(1995, 1, 28, 18, 30));
    tree.write("QWK/README.TXT", "hello", localTime(1994, 11, 15, 0, 5));
    tree.write("QWK/A", "x", localTime(1994, 11, 15, 0, 5)); // a name of two characters or less
    open();
    EXPECT_TRUE(host->checked(qwk::kManagerView));
    EXPECT_TRUE(host->checked(D::kNewest));
    EXPECT_EQ(host->text(D::kPattern), "*.*");
    EXPECT_TRUE(host->visible(D::kBackup));
    // The one-character name "A" is left out of the list and of the summary too: three packets,
    // 1234 + 100 + 5 = 1339 bytes.
    EXPECT_EQ(entries(),
              (Entries{"HUB.QW1 : 1-28-1995 - 18:30 > 100", "NODE.QWK : 3-03-1995 - 9:07 > 1234",
                       "README.TXT : 11-15-1994 - 0:05 > 5"}));
    EXPECT_EQ(host->text(D::kSummary), "QWK packets found: 3     using: 1339 bytes.");
    // Opening applies Newest, which compares the days 28, 3 and 15. The January packet therefore
    // wins over the one from March.
    EXPECT_EQ(selected(), entries()[0]); // the 28th
    host->press(D::kRecent);
    EXPECT_EQ(selected(), entries()[2]); // the 15th
    host->press(D::kOldest);
    EXPECT_EQ(selected(), entries()[1]); // the 3rd
    EXPECT_TRUE(logic->choice().newPacket);
}

TEST_F(PacketManager, OnlyTheDayOfTheMonthCounts) {
    // The days are 30 and 2, so the packet from May 1994 counts as the newest and the one from
    // June 1995 as the oldest. Month and year take no part.
    tree.write("QWK/OLD.QWK", "x", localTime(1994, 5, 30, 12, 0));
    tree.write("QWK/NEW.QWK", "x", localTime(1995, 6, 2, 12, 0));
    open();
    EXPECT_EQ(selected().substr(0, 7), "OLD.QWK");
    host->press(D::kOldest);
    EXPECT_EQ(selected().substr(0, 7), "NEW.QWK");
}

TEST_F(PacketManager, AnEmptyQwkDirectoryOpensTheBackupsView) {
    // The QWK directory exists but is left empty, which is what makes the dialog start on the
    // backups instead.
    tree.write("BACKUPS/NODE.QWK", "12345", localTime(1995, 2, 1, 8, 0));
    open();
    EXPECT_TRUE(host->checked(D::kBackupsView));
    EXPECT_FALSE(host->checked(qwk::kManagerView));
    // Backup is hidden here, since the files shown are in the backups directory already.
    EXPECT_FALSE(host->visible(D::kBackup));
    EXPECT_EQ(entries(), Entries{"NODE.QWK : 2-01-1995 - 8:00 > 5"});
    EXPECT_EQ(host->text(D::kSummary), "BACKUP packets found: 1     using: 5 bytes.");
    // A packet from the backups is not new, and the flag must still say so after OK.
    EXPECT_FALSE(logic->choice().newPacket);
    host->press(1);
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(logic->choice().chosenPacket, tree.path("BACKUPS/NODE.QWK"));
    EXPECT_EQ(logic->choice().packetFileName, "NODE.QWK");
    EXPECT_FALSE(logic->choice().newPacket);
}

TEST_F(PacketManager, ViewsSetTheirPatternButtonAndFlag) {
    tree.write("QWK/NODE.QWK", "1");
    tree.write("QWK/NODE.MO1", "22");
    tree.write("QWK/HUB.TU3", "333");
    tree.write("QWK/NODE.TXT", "4444");
    // With NODE.MO1 and HUB.TU3 there is now one file for each day of the week, so each of the
    // seven BlueWave patterns has to match once. These five are empty, which leaves 2 + 3 = 5
    // bytes in that view's summary.
    for (const char* day : {"WE0", "TH1", "FR2", "SA3", "SU4"})
        tree.write(std::string("QWK/DAY.") + day, "");
    tree.write("BACKUPS/OLD.QWK", "55555");
    open();
    struct Step {
        int radio;
        std::string pattern;
        std::vector<std::string> names;
        std::string summary;
        bool backupShown, newPacket;
    } steps[] = {
        {bluewave::kManagerView,
         "*.mo?;*.tu?;*.we?;*.th?;*.fr?;*.sa?;*.su?",
         {"DAY.FR2", "DAY.SA3", "DAY.SU4", "DAY.TH1", "DAY.WE0", "HUB.TU3", "NODE.MO1"},
         "BW packets found: 7     using: 5 bytes.",
         true,
         true},
        {D::kBackupsView,
         "*.*",
         {"OLD.QWK"},
         "BACKUP packets found: 1     using: 5 bytes.",
         false,
         false},
        {qwk::kManagerView,
         "*.qw?",
         {"NODE.QWK"},
         "QWK packets found: 1     using: 1 bytes.",
         true,
         true},
    };
    // The steps run in order on one open dialog. Going back to the QWK view after the backups
    // shows that the pattern, the Backup button and the flag are all set again. Choosing the QWK
    // view narrows the pattern to "*.qw?", while the dialog opened with "*.*".
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pattern);
        host->press(s.radio);
        EXPECT_EQ(host->text(D::kPattern), s.pattern);
        std::vector<std::string> names;
        // Cutting at the first space gives the name only because no file in this test has a space
        // in its name.
        for (const auto& e : entries())
            names.push_back(e.substr(0, e.find(' ')));
        EXPECT_EQ(names, s.names);
        EXPECT_EQ(host->text(D::kSummary), s.summary);
        EXPECT_EQ(host->visible(D::kBackup), s.backupShown);
        EXPECT_EQ(logic->choice().newPacket, s.newPacket);
    }
}

TEST_F(PacketManager, EveryChangeOfThePatternListsAgain) {
    tree.write("QWK/NODE.QWK", "1");
    tree.write("QWK/NODE.REP", "22");
    tree.write("QWK/HUB.QWK", "333");
    open();
    ASSERT_EQ(entries().size(), 3u);
    // Case does not matter: the lower-case pattern finds NODE.REP.
    host->type(D::kPattern, "*.rep");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].substr(0, 8), "NODE.REP");
    // A semicolon separates patterns, and the list holds what either finds: HUB.QWK by the first
    // and NODE.QWK by the second. NODE.REP matches neither.
    host->type(D::kPattern, "hub*.*;node.q*");
    EXPECT_EQ(entries().size(), 2u);
    // Only nine characters of a pattern reach the search: "NODE.QWKX" finds nothing.
    host->type(D::kPattern, "NODE.QWKXYZ");
    EXPECT_TRUE(entries().empty());
    // The word in front follows the chosen view, not the typed pattern, and an empty list still
    // gets a summary.
    EXPECT_EQ(host->text(D::kSummary), "QWK packets found: 0     using: 0 bytes.");
}

TEST_F(PacketManager, OkAndDoubleClickChooseTheSelectedPacket) {
    tree.write("QWK/NODE.QWK", "1", localTime(1995, 3, 20, 1, 0));
    tree.write("QWK/HUB.QWK", "1", localTime(1995, 3, 10, 1, 0));
    // Each round opens a new dialog, because the first one has ended. The files are still there
    // for the second round, as choosing a packet only reports it and does not move it.
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click" : "OK");
        open();
        // NODE.QWK has the later day, 20 against 10, and is selected on opening. Choosing the
        // other one shows that the result follows the selection and not the default.
        host->choose(D::kList, indexOf("HUB.QWK"));
        if (doubleClick)
            host->notify(D::kList, platform::Notice::DoubleClicked);
        else
            host->press(1);
        EXPECT_TRUE(host->ended());
        EXPECT_EQ(host->result(), 1);
        EXPECT_EQ(logic->choice().chosenPacket, tree.path("QWK/HUB.QWK"));
        EXPECT_EQ(logic->choice().packetFileName, "HUB.QWK");
        EXPECT_TRUE(logic->choice().newPacket);
    }
}

TEST_F(PacketManager, OkWithAnEmptyListAndCancelChooseNothing) {
    // Both the QWK and the backups directory are empty here, so the list stays empty in whichever
    // view opens.
    open();
    EXPECT_TRUE(entries().empty());
    host->press(1);
    EXPECT_TRUE(host->ended());
    EXPECT_FALSE(logic->choice().chosen());

    // Now a packet is listed and selected from the start, so it must be Cancel that keeps it from
    // being chosen.
    tree.write("QWK/NODE.QWK", "1");
    open();
    host->press(2);
    EXPECT_EQ(host->result(), 2);
    EXPECT_FALSE(logic->choice().chosen());
}

TEST_F(PacketManager, BrowseAddsTheFullPathWhichOpensAsNoNewPacket) {
    tree.write("QWK/NODE.QWK", "1");
    // The space and the semicolon must come through unchanged: the path is one entry, not several
    // patterns or words. The file is never created, so the dialog has to take the path as it was
    // given.
    const std::string browsed = tree.path("elsewhere/my packet;rm -rf.qwk");
    // The fake's answer has to be in place before Browse is pressed.
    ui.setNextOpenFile(browsed);
    open();
    host->press(D::kBrowse);
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    // Browsing starts in the QWK directory with the pattern that lists every file.
    EXPECT_EQ(ui.fileDialogs()[0].prompt, tree.dirs.qwk + "/*.*");
    EXPECT_EQ(selected(), browsed);
    EXPECT_EQ(entries().size(), 2u);
    host->press(1);
    EXPECT_EQ(logic->choice().chosenPacket, browsed);
    // A browsed packet is reported by its full path alone. The file name stays empty and the flag
    // false, unlike for a packet chosen from the QWK view.
    EXPECT_EQ(logic->choice().packetFileName, "");
    EXPECT_FALSE(logic->choice().newPacket);
}

TEST_F(PacketManager, BackupMovesTheSelectedPacketUnderAFreeNumberedName) {
    tree.write("QWK/NODE.QWK", "new packet");
    // The name is taken in the backups, so the moved packet gets a digit as its last letter:
    // NODE.QWK becomes NODE.QW0. The differing contents let the checks below tell the two files
    // apart.
    tree.write("BACKUPS/NODE.QWK", "older packet");
    tree.write("QWK/HUB.QWK", "hub");
    open();
    // Chosen by name, because both packets were written just now and a tie on the day goes to the
    // first entry, HUB.QWK.
    host->choose(D::kList, indexOf("NODE.QWK"));
    host->press(D::kBackup);
    EXPECT_FALSE(tree.exists("QWK/NODE.QWK"));
    EXPECT_EQ(tree.read("BACKUPS/NODE.QW0"), "new packet");
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "older packet");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].substr(0, 7), "HUB.QWK");
    // The directory is listed again after the move, so the count and the size cover only the three
    // bytes of HUB.QWK.
    EXPECT_EQ(host->text(D::kSummary), "QWK packets found: 1     using: 3 bytes.");
}

TEST_F(PacketManager, DeleteAsksFirstAndDeletesOnlyTheSelectedFile) {
    // A name with a space: the file before the space must survive.
    tree.write("QWK/mail packet.qwk", "1");
    tree.write("QWK/mail", "2");
    open();
    host->choose(D::kList, indexOf("mail packet.qwk"));
    // The answer has to be set before the press, since the question is asked while the press is
    // being handled.
    ui.setNextAnswer(platform::Answer::No);
    host->press(D::kDelete);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "Delete the selected packet?");
    EXPECT_EQ(ui.lastMessage()->caption, "Kestrelon 2.10");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Question);
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(tree.exists("QWK/mail packet.qwk"));

    // The packet is not chosen again: after No the selection must still be on it, so this press
    // asks about the same file.
    ui.setNextAnswer(platform::Answer::Yes);
    host->press(D::kDelete);
    EXPECT_FALSE(tree.exists("QWK/mail packet.qwk"));
    EXPECT_TRUE(tree.exists("QWK/mail"));
    ASSERT_EQ(entries().size(), 1u);
    // The prefix includes the space and colon behind the name, since "mail" alone would match the
    // deleted packet's entry as well.
    EXPECT_EQ(entries()[0].substr(0, 7), "mail : ");
}

TEST_F(PacketManager, APacketThatCannotBeDeletedIsNamedAndStaysListed) {
    tree.write("QWK/NODE.QWK", "1");
    // Keeps the file from being deleted while it exists, so it has to live until the checks are
    // done.
    test::Undeletable pinned(tree.root.file("QWK/NODE.QWK"));
    // Skips the test where the file could be deleted after all, for then no error message would
    // come.
    KS_SKIP_WITHOUT_UNDELETABLE(pinned);
    open();
    host->choose(D::kList, indexOf("NODE.QWK"));
    ui.setNextAnswer(platform::Answer::Yes);
    host->press(D::kDelete);
    // Two messages appear, the question and then the error. The last one is the error, and it
    // names the full path rather than the list entry.
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCannot delete\r\n" + tree.root.file("QWK/NODE.QWK"));
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
    EXPECT_NE(indexOf("NODE.QWK"), -1);
}

TEST_F(PacketManager, DeleteLeavesABrowsedFileAlone) {
    tree.write("elsewhere/NODE.QWK", "1");
    ui.setNextOpenFile(tree.path("elsewhere/NODE.QWK"));
    open();
    // Browse also selects the entry it adds, so the Delete below is aimed at the browsed file.
    host->press(D::kBrowse);
    // With Yes as the answer, the file cannot owe its survival to a refused question.
    ui.setNextAnswer(platform::Answer::Yes);
    host->press(D::kDelete);
    EXPECT_TRUE(tree.exists("elsewhere/NODE.QWK"));
}

TEST_F(PacketManager, HelpShowsTheFiveLinesAndStaysOpen) {
    open();
    host->press(D::kHelp);
    // Stops the test if help did not open, before the pointer to the last dialog is used.
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    const FakeDialogHost* help = ui.lastDialog();
    EXPECT_EQ(help->text(150), "This dialog lets you manage and open new packets in one step.");
    EXPECT_EQ(help->text(151), "To open a new packet, select from the list and then click OK.");
    EXPECT_EQ(help->text(152), "To locate a packet in another directory or drive, use Browse.");
    EXPECT_EQ(help->text(153),
              "You can also move a packet to the backups directory, or delete it.");
    EXPECT_EQ(help->text(154), "To avoid loading a new packet, click on Cancel.");
    // Help ran as a dialog of its own, so the manager below it must still be waiting for a choice.
    EXPECT_FALSE(host->ended());
}

TEST(RunPacketManager, ReturnsWhatTheDialogChose) {
    PacketTree tree;
    tree.write("QWK/NODE.QWK", "1");
    FakeUi ui;
    CountingHelpViewer viewer;
    // Plays the user's part and must be registered before the manager runs. The only packet is
    // already selected on opening, so pressing OK is enough to choose it.
    ui.onDialog("PACKET", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(1);
        return 1;
    });
    auto choice = packets::runPacketManager(ui, viewer, tree.dirs, shell::packetFormats());
    EXPECT_EQ(choice.chosenPacket, tree.path("QWK/NODE.QWK"));
    EXPECT_EQ(choice.packetFileName, "NODE.QWK");
    EXPECT_TRUE(choice.newPacket);
}

} // namespace
} // namespace ks::test
