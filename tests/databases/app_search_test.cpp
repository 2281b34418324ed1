// Search, Results, the twit filter and the user list in a whole App on a
// packet of 1,000 messages left in WORK, with two databases beside it.

#include <gtest/gtest.h>

#include "core/files.h"
#include "databases/search_all.h"
#include "databases/search_dialog.h"
#include "databases/twits.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"
#include "packets/folder_module.h"
#include "packets/progress_dialog.h"
#include "support/app_on_packet.h"
#include "support/session_fixture.h"

namespace ks::test {
namespace {

using Lines = std::vector<std::string>;
using platform::Icon;
using platform::Notice;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;
namespace search = databases::search;
using packets::ProgressDialog;

// Each sample has a single short body line, so its record takes 256 bytes: a 128-byte header and
// one 128-byte text block. The offsets checked below, such as 128 + 10 * 256, rest on that, and a
// longer body would move every message after it.
builder::SampleMessage msg(const std::string& from, const std::string& subject,
                           const std::string& body) {
    builder::SampleMessage m;
    m.from = from;
    m.to = "ALL";
    m.subject = subject;
    m.bodyLines = {body};
    return m;
}

// What a progress dialog showed when it closed.
struct Shown {
    // The counts are kept as the text on screen: first the messages gone through, then what the
    // pass singled out, hits for a search or twits for a folder scan.
    std::string caption, first, second;
};

// SetUp leaves a running App with the packet open. The tests then act through menu commands and
// control notices, as a user would, and read the result from the fake window, edit box and
// dialogs. Dialog handlers must be registered before the command that opens the dialog.
class AppSearchTest : public AppOnPacket {
  protected:
    HelpOpened help;
    std::vector<Shown> progress;
    // Boxes shown while launching would mix with those a test provokes, so messageTexts() starts
    // from this count.
    std::size_t startupMessages = 0;

    platform::HelpViewer& helpViewer() override { return help; }

    void SetUp() override {
        std::vector<builder::SampleMessage> messages;
        for (int i = 0; i < 1000; ++i) {
            std::string body = "plain text " + std::to_string(i);
            // The three spellings tell the case rules apart: typed as "Needle" a body search lists
            // 10, 500 and 990, typed as "needle" it lists 10 and 500 but not 990.
            if (i == 10) body = "a needle in here";
            if (i == 500) body = "NEEDLE AGAIN";
            if (i == 990) body = "The Needle";
            // USER numbers stop at 149, so "USER 14" fits 14 and 140 to 149, eleven senders.
            // Messages 5 and 6 belong to the twit, which leaves no USER 5 or USER 6.
            const std::string from = i == 5 || i == 6 ? "ZED TWIT"
                                     : i < 150        ? "USER " + std::to_string(i)
                                                      : "LATE";
            messages.push_back(msg(from, "Subject " + std::to_string(i), body));
        }
        // A fatal assertion in a helper returns from that helper only; the wrapper makes SetUp
        // stop too, rather than launch on half a packet.
        ASSERT_NO_FATAL_FAILURE(writePacket(messages));
        // Each database has one hit, and not in its first message, so opening a folder at its
        // start cannot pass for opening the hit.
        writeDatabase("ALPHA___.DB", "Alpha",
                      {msg("A1", "first", "no word"), msg("A2", "second", "a needle too")});
        writeDatabase("BETA____.DB", "Beta",
                      {msg("B1", "one", "nothing"), msg("B2", "two", "nothing"),
                       msg("B3", "three", "needle here")});
        // The progress dialogs run to their end, as on screen.
        ui.onDialog("PARUSE", [this](FakeDialogHost& host, platform::DialogLogic&) {
            // No real timer runs in a test, so the steps are fired by hand until the dialog ends
            // itself.
            while (!host.ended())
                host.fireTimer(ProgressDialog::kStepTimer);
            // Read after the last step, so these are the final counts and not those of a pass
            // under way.
            progress.push_back({host.caption(), host.text(ProgressDialog::kFirstCount),
                                host.text(ProgressDialog::kSecondCount)});
            return host.result();
        });
        ASSERT_NO_FATAL_FAILURE(launch());
        // Taken last in SetUp, once the launch has shown whatever it had to show.
        startupMessages = ui.messages().size();
    }

    // Writes the name record of 128 bytes and then the messages in the order given, so message n,
    // counted from 0, starts at 128 + n * 256.
    void writeDatabase(const std::string& file, const std::string& name,
                       const std::vector<builder::SampleMessage>& messages) {
        std::string bytes = folders::nameRecord(name);
        for (const auto& m : messages)
            bytes += builder::messageRecord(m);
        home.write(file, bytes);
    }

    // Runs Search with the boxes given checked and the texts typed.
    void searchFor(std::vector<int> checks, std::vector<std::pair<int, std::string>> texts) {
        // The handler holds copies of both arguments, so it does not depend on the parameters of
        // this call.
        ui.onDialog("SEARCH", [checks, texts](FakeDialogHost& host, platform::DialogLogic&) {
            // A press toggles a box, so this counts on the dialog opening with these boxes clear,
            // even after an earlier search.
            for (int id : checks)
                host.press(id);
            for (const auto& [id, text] : texts)
                host.type(id, text);
            host.press(platform::kOkId);
            return host.result();
        });
        app->onMenuCommand(cmd::kSearch);
    }
    Lines pickList() { return window.list(ctl::kPickCombo).items(); }
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }
    // The messages shown since start-up.
    Lines messageTexts() { return ui.messageTexts(startupMessages); }
    void switchTo(const std::string& entry) {
        auto& folders = window.list(ctl::kFolderCombo);
        // Selecting an entry only moves the selection in the fake list; the notice sent next is
        // what makes the App act on it.
        folders.select(folders.findPrefix(entry));
        app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    }
};

TEST_F(AppSearchTest, ABodySearchListsExactlyItsHitsAndResultsShowsThemAgain) {
    // Drops what was recorded during SetUp, so that the size checked below counts this search
    // alone.
    progress.clear();
    searchFor({search::kUseBody}, {{search::kBody, "Needle"}});
    // The star marks an unread message. The search opens its first hit at once, so USER 10 has
    // lost its star while the other two keep theirs.
    EXPECT_EQ(pickList(), (Lines{"USER 10 > ALL : Subject 10", "* LATE > ALL : Subject 500",
                                 "* LATE > ALL : Subject 990"}));
    EXPECT_TRUE(window.menuChecks.at(packets::pickModeMenuItem(packets::PickMode::Search)));
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].caption, "Searching Messages...");
    EXPECT_EQ(progress[0].first, "1000");
    EXPECT_EQ(progress[0].second, "3");
    EXPECT_EQ(messageTexts(), Lines{});

    // Leaving the search view must not discard the hits: the list grows to the whole packet, and
    // the Results button then brings back the same three.
    app->onMenuCommand(cmd::kPickTotal);
    EXPECT_EQ(pickList().size(), 1000u);
    app->onCommand(ctl::kButtonResults, Notice::Clicked);
    EXPECT_EQ(pickList(), (Lines{"USER 10 > ALL : Subject 10", "* LATE > ALL : Subject 500",
                                 "* LATE > ALL : Subject 990"}));
    // Each result read stays findable: the third, then the first again.
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    // Index 2 is the hit in message 990. Reading it takes away its star, which is why the list
    // expected below differs from the earlier ones in that line.
    window.list(ctl::kPickCombo).select(2);
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    app->onMenuCommand(cmd::kPickTotal);
    app->onMenuCommand(cmd::kResults);
    EXPECT_EQ(pickList(), (Lines{"USER 10 > ALL : Subject 10", "* LATE > ALL : Subject 500",
                                 "LATE > ALL : Subject 990"}));
    // Results opens its first entry again, not the one read last: the name record and ten messages
    // come before it, 128 + 2560 = 2688.
    EXPECT_EQ(folder().message().offset, 128u + 10 * 256u);
    // The dialog offers the body text again, in its list too (OK would
    // search it again, so it is cancelled).
    ui.onDialog("SEARCH", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(platform::kCancelId);
        return host.result();
    });
    app->onMenuCommand(cmd::kSearch);
    // The text is looked up after the dialog has closed, and Cancel has not cleared it.
    EXPECT_EQ(ui.lastDialog()->text(search::kBody), "Needle");
    EXPECT_EQ(ui.lastDialog()->list(search::kBody).items(), Lines{"Needle"});
}

// A message opened from the results of a body search shows its hit found:
// highlighted in the text box, the find bar open with the text.
TEST_F(AppSearchTest, AResultOpensWithItsHitHighlighted) {
    searchFor({search::kUseBody}, {{search::kBody, "Needle"}});
    // Entry 1 of the results is message 500, whose body has the word in capitals although it was
    // typed as "Needle".
    window.list(ctl::kPickCombo).select(1);
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    const std::string text = editBox.text();
    const auto hit = text.find("NEEDLE AGAIN");
    // Fatal, because the range expected below is computed from this position.
    ASSERT_NE(hit, std::string::npos);
    const int at = static_cast<int>(hit);
    // The range covers the six letters of the word and ends before the space: at to at + 6.
    EXPECT_EQ(editBox.highlights(), (std::vector<platform::TextHighlight>{{at, at + 6, true}}));
    ASSERT_FALSE(window.findBarTexts.empty());
    EXPECT_EQ(window.findBarTexts.back(), "Needle");
    // Out of the results, the bar's text is still found; closed, nothing is.
    app->onMenuCommand(cmd::kPickTotal);
    // Opens an entry of the current pick list and returns how many highlights the edit box then
    // has. In the total view the index equals the message number, as all 1,000 are listed in
    // packet order.
    auto open = [this](int index) {
        window.list(ctl::kPickCombo).select(index);
        app->onCommand(ctl::kPickCombo, Notice::SelChange);
        return editBox.highlights().size();
    };
    EXPECT_EQ(open(10), 1u); // "a needle in here"
    (void)app->onFind("", display::FindStep::Close);
    EXPECT_TRUE(editBox.highlights().empty());
    // The body does hold the word, so no highlight here means that closing the bar dropped the
    // text and not that nothing matched.
    EXPECT_EQ(open(500), 0u); // "NEEDLE AGAIN"
}

TEST_F(AppSearchTest, TheFieldSearchNeedsNoFileAndNoHitSaysSo) {
    searchFor({search::kUseFrom}, {{search::kFrom, "USER 14"}});
    // The text may stand anywhere in the name's start, so 140 to 149 are hits along with 14. Only
    // the first, opened by the search, is without a star.
    EXPECT_EQ(pickList(), (Lines{"USER 14 > ALL : Subject 14", "* USER 140 > ALL : Subject 140",
                                 "* USER 141 > ALL : Subject 141", "* USER 142 > ALL : Subject 142",
                                 "* USER 143 > ALL : Subject 143", "* USER 144 > ALL : Subject 144",
                                 "* USER 145 > ALL : Subject 145", "* USER 146 > ALL : Subject 146",
                                 "* USER 147 > ALL : Subject 147", "* USER 148 > ALL : Subject 148",
                                 "* USER 149 > ALL : Subject 149"}));
    const Lines before = pickList();
    // Unlike a body search, where capitals in the message can match other typing, a sender typed
    // in lower case does not find "USER 14".
    searchFor({search::kUseFrom}, {{search::kFrom, "user 14"}});
    EXPECT_EQ(messageTexts(), Lines{"\r\nNo messages found."});
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
    EXPECT_EQ(pickList(), before); // the pick list is kept
    // The results were cleared by that search.
    app->onMenuCommand(cmd::kResults);
    // One box came from the failed search and the second from asking for results when there are
    // none.
    EXPECT_EQ(messageTexts().size(), 2u);
}

TEST_F(AppSearchTest, CancelKeepsTheResultsAndTheDialogOpensClearedWithTheNamesOfThePacket) {
    searchFor({search::kUseFrom}, {{search::kFrom, "USER 14"}});
    ui.onDialog("SEARCH", [](FakeDialogHost& host, platform::DialogLogic&) {
        // The first search checked this box, so finding it clear shows that the choices are not
        // carried over.
        EXPECT_FALSE(host.checked(search::kUseFrom));
        EXPECT_TRUE(host.checked(search::kOr));
        EXPECT_FALSE(host.checked(search::kAnd));
        EXPECT_EQ(host.focused(), search::kBody);
        // The sender of the message on display, and the names gathered from
        // the first 100 messages only.
        EXPECT_EQ(host.text(search::kFrom), "USER 14");
        const auto& users = host.list(search::kFrom);
        // Messages 0 to 99 give the names up to USER 99; USER 120 and LATE first appear later in
        // the packet.
        EXPECT_NE(users.findExact("USER 99"), core::StringList::kNone);
        EXPECT_EQ(users.findExact("USER 120"), core::StringList::kNone);
        EXPECT_EQ(users.findExact("LATE"), core::StringList::kNone);
        EXPECT_EQ(host.list(search::kTo).items(), users.items());
        // Enough is filled in for a valid search, so a Cancel that searched anyway would show up
        // in the results.
        host.press(search::kUseBody);
        host.type(search::kBody, "plain");
        host.press(platform::kCancelId);
        return host.result();
    });
    app->onMenuCommand(cmd::kSearch);
    app->onMenuCommand(cmd::kResults);
    // Still USER 14 and 140 to 149. A search for "plain" would have listed 997 messages.
    EXPECT_EQ(pickList().size(), 11u);
}

TEST_F(AppSearchTest, ATwitAddedInSetupTwitsLeavesEveryPickListOfTheNextScanAndIsCounted) {
    ui.onDialog("TWITS", [](FakeDialogHost& host, platform::DialogLogic&) {
        auto& users = host.list(databases::twits::kUserList);
        // The name can be picked because messages 5 and 6 lie within the part of the packet that
        // names are gathered from.
        users.select(users.findExact("ZED TWIT"));
        host.press(databases::twits::kAdd);
        host.press(databases::twits::kEnable);
        host.press(platform::kOkId);
        return host.result();
    });
    app->onMenuCommand(cmd::kTwits);
    EXPECT_EQ(home.read("TWITS.ASC"), "ZED TWIT\r\n");
    // Adding a twit takes the name out of the user list as well as writing it to the file.
    EXPECT_EQ(app->session().lists.users.findExact("ZED TWIT"), core::StringList::kNone);

    progress.clear();
    // Choosing the folder again forces a new scan; the filter takes effect there.
    switchTo("INBOX");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].first, "1000");
    // All 1,000 messages are still gone through, and messages 5 and 6 are counted as twits, which
    // leaves 998.
    EXPECT_EQ(progress[0].second, "2");
    EXPECT_EQ(folder().counts().messages, 998);
    for (auto mode : {cmd::kPickTotal, cmd::kPickAll, cmd::kPickUnread})
        for (const auto& line : (app->onMenuCommand(mode), pickList()))
            EXPECT_EQ(line.find("ZED TWIT"), std::string::npos) << line;
    // Nor does a search find it.
    searchFor({search::kUseFrom}, {{search::kFrom, "ZED"}});
    EXPECT_EQ(messageTexts(), Lines{"\r\nNo messages found."});
}

TEST_F(AppSearchTest, UsersAscHoldsTheSendersAfterExitAndIsReadOnTheNextStart) {
    app->shutdown();
    const std::string users = home.read("USERS.ASC");
    // The line end is part of the text looked for, so a longer name that merely begins the same
    // way cannot match.
    EXPECT_NE(users.find("USER 0\r\n"), std::string::npos);
    EXPECT_NE(users.find("USER 99\r\n"), std::string::npos);
    EXPECT_NE(users.find("ZED TWIT\r\n"), std::string::npos);
    EXPECT_EQ(users.find("USER 100\r\n"), std::string::npos);

    // The next run starts with the names, before any packet adds to them.
    home.write("USERS.ASC", users + "REMEMBERED\r\n");
    // With the packet gone, the added name can come only from USERS.ASC.
    ASSERT_TRUE(core::removeFile(home.file("WORK/MESSAGES.DAT")));
    // The second App gets its own window but shares the other fakes and the home directory. The
    // first one must have been shut down by then, since that is what writes the file.
    FakeMainWindow window2;
    shell::App next(shell::Services{ui, window2, editBox, programs, clock, lock, help, {}},
                    home.path());
    next.construct();
    ASSERT_TRUE(next.startup(true));
    EXPECT_NE(next.session().lists.users.findExact("REMEMBERED"), core::StringList::kNone);
}

TEST_F(AppSearchTest, AnAllFoldersSearchListsTheHitsOfEveryFolderAndOpensTheChosenOne) {
    Lines listed;
    // Registered before the search, which opens this list itself. The handler copies the entries
    // out, then picks the last one, the Beta hit.
    ui.onDialog("SRCHALL", [&listed](FakeDialogHost& host, platform::DialogLogic&) {
        auto& list = host.list(databases::allFolders::kList);
        listed = list.items();
        list.select(list.count() - 1);
        host.press(platform::kOkId);
        return host.result();
    });
    searchFor({search::kUseBody, search::kAllFolders}, {{search::kBody, "needle"}});
    // Typed in lower case: "The Needle" of the INBOX is no hit.
    ASSERT_EQ(listed.size(), 4u);
    // USER 10 has its star here, unlike in a search of one folder, because nothing is opened until
    // an entry is chosen.
    EXPECT_EQ(listed[0], "INBOX | * USER 10 > ALL : Subject 10");
    EXPECT_EQ(listed[1], "INBOX | * LATE > ALL : Subject 500");
    EXPECT_EQ(listed[2], "Alpha | * A2 > ALL : second");
    EXPECT_EQ(listed[3], "Beta | * B3 > ALL : three");
    // The Beta hit is open: the folder, its message and the results of the
    // current folder untouched.
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "BETA____.DB");
    // B3 is the third record: 128 + 2 * 256 = 640.
    EXPECT_EQ(folder().message().offset, 128u + 2 * 256u);
    // Pick positions count from 1 and the list from 0. The star is gone because the message has
    // been opened.
    EXPECT_EQ(pickList().at(static_cast<std::size_t>(folder().pickPosition() - 1)),
              "B3 > ALL : three");
    EXPECT_TRUE(app->session().lists.searchResults.empty());
}

TEST_F(AppSearchTest, AnAllFoldersFieldSearchWithNoHitSaysSo) {
    searchFor({search::kUseSubject, search::kAllFolders}, {{search::kSubject, "nowhere"}});
    EXPECT_EQ(messageTexts(), Lines{"\r\nNo messages found."});
    // Without a hit the search leaves the packet's own folder open.
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
}

} // namespace
} // namespace ks::test
