// The message bases as the main window uses them: a whole App on a small
// packet left in WORK, its dialogs driven through the fake Ui.

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "core/files.h"
#include "core/text.h"
#include "databases/database_manager.h"
#include "databases/databases_module.h"
#include "databases/overview.h"
#include "databases/pack_dialog.h"
#include "databases/router.h"
#include "folders/database_list.h"
#include "packets/folder_module.h"
#include "support/app_on_packet.h"

namespace ks::databases {
namespace {

using ks::test::FakeDialogHost;
using platform::Icon;
using platform::Notice;
using Lines = std::vector<std::string>;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;

// The body is made from the subject and stays short, so a message takes one header block and one
// body block of 128 bytes; the offsets worked out in the routing test depend on that.
builder::SampleMessage msg(const char* to, const char* subject, int conference) {
    builder::SampleMessage m;
    m.to = to;
    m.subject = subject;
    m.conference = static_cast<std::uint16_t>(conference);
    m.bodyLines = {std::string("Text of ") + subject};
    return m;
}

// Starts each test with a launched App on a packet of four messages: two in conference 0 and one
// each in 3 and 30. The last two conferences share the name Retro, so a routing key has to carry
// the number as well to keep them apart.
class AppDatabasesTest : public ks::test::AppOnPacket {
  protected:
    void SetUp() override {
        writePacket({msg("JOHN DOE", "Welcome", 0), msg("ALL", "Hello", 3),
                     msg("ALL", "Thirty", 30), msg("ALL", "Rules", 0)},
                    {{3, "Retro"}, {30, "Retro"}});
        // A fatal assertion inside writePacket returns from that helper alone, so SetUp has to
        // stop by itself before launching on a broken packet.
        if (HasFatalFailure()) return;
        launch();
    }

    DatabasesModule& bases() { return app->module<DatabasesModule>(); }
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }
    Lines folderList() { return window.list(ctl::kFolderCombo).items(); }
    // Router questions answered in order: a destination (OK) or nullopt (Cancel).
    void answerRouter(std::vector<std::optional<std::string>> answers) {
        // The handler outlives this call and runs once for each ROUTER dialog, so the answers sit
        // in a shared queue that it takes from one by one. When the queue is empty, further
        // dialogs are cancelled.
        auto queue = std::make_shared<std::deque<std::optional<std::string>>>(answers.begin(),
                                                                              answers.end());
        ui.onDialog("ROUTER", [queue](FakeDialogHost& host, platform::DialogLogic&) {
            auto answer = queue->empty() ? std::nullopt : queue->front();
            if (!queue->empty()) queue->pop_front();
            if (!answer) return platform::kCancelId;
            auto& destinations = host.list(router::kDestinations);
            // Destinations are listed as name records padded with blanks, so the plain name is
            // looked up as a prefix.
            destinations.select(destinations.findPrefix(*answer));
            host.press(platform::kOkId);
            return platform::kOkId;
        });
    }
    // Takes the messages from an index on, so a test can note the count before a step and then see
    // just what that step showed.
    Lines messageTexts(std::size_t from = 0) {
        Lines out;
        for (std::size_t i = from; i < ui.messages().size(); ++i)
            out.push_back(ui.messages()[i].text);
        return out;
    }
};

TEST_F(AppDatabasesTest, RoutingAsksOncePerPairThenRoutesTheNextPacketWithoutQuestions) {
    ASSERT_TRUE(folders::createDatabase(home.path(), "Main Base") ==
                folders::CreateResult::Created);
    ASSERT_TRUE(folders::createDatabase(home.path(), "Retro Base") ==
                folders::CreateResult::Created);
    // The answers follow the order in which the keys turn up in the packet. The fourth message has
    // the same key as the first and asks nothing. The Cancel for conference 30 is stored as INBOX,
    // which counts as a learned route too.
    answerRouter({"Main Base", "Retro Base", std::nullopt});
    std::size_t before = ui.messages().size(), dialogsBefore = ui.dialogsRun().size();
    EXPECT_TRUE(bases().routePacket());

    // Each new key is shown in a box with no caption of ours, then asked.
    ASSERT_EQ(messageTexts(before),
              (Lines{"NODE : Main Board - 0", "NODE : Retro - 3", "NODE : Retro - 30"}));
    EXPECT_EQ(ui.messages()[before].caption, "");
    EXPECT_EQ(home.read("KS.RTE"),
              "NODE : Main Board - 0\r\nMain Base\r\nNODE : Retro - 3\r\nRetro Base\r\n"
              "NODE : Retro - 30\r\nINBOX\r\n");
    // The file name is the first eight characters of the database name in capitals, with blanks
    // turned into underscores.
    EXPECT_EQ(test::subjects(home.file("MAIN_BAS.DB")), (Lines{"Welcome", "Rules"}));
    EXPECT_EQ(test::subjects(home.file("RETRO_BA.DB")), (Lines{"Hello"}));
    // Byte for byte but the BBS tag.
    std::string packet = home.read("WORK/MESSAGES.DAT");
    // A database file begins with a 128-byte name record; the messages follow it.
    std::string routed = home.read("RETRO_BA.DB").substr(128);
    // The packet has its own first block of 128 bytes, then Welcome with 256, so Hello starts at
    // 384. The BBS tag lies at offset 100 of the message header and is set in the expected bytes
    // before comparing.
    std::string original = packet.substr(128 + 256, routed.size());
    original.replace(100, 4, "NODE");
    EXPECT_EQ(routed, original);
    EXPECT_EQ(ui.dialogsRun().at(dialogsBefore), "PARUSE");

    // The program starts again with the learned routes; nothing is asked.
    ui.onDialog("ROUTER", [](FakeDialogHost&, platform::DialogLogic&) -> int {
        ADD_FAILURE() << "asked again";
        return platform::kCancelId;
    });
    // Reading the data files again stands for the restart: the routes now come from KS.RTE as the
    // first run wrote it.
    bases().readDataFiles();
    before = ui.messages().size();
    // The same packet again: its messages are routed already.
    EXPECT_TRUE(bases().routePacket());
    EXPECT_EQ(test::subjects(home.file("MAIN_BAS.DB")), (Lines{"Welcome", "Rules"}));
    // The next packet of that BBS (another first block).
    packet[127] = '!';
    // Just byte 127, the last of the first block, has changed. That is enough for the packet to
    // count as a new one, so the same messages are appended a second time.
    home.write("WORK/MESSAGES.DAT", packet);
    EXPECT_TRUE(bases().routePacket());
    EXPECT_EQ(messageTexts(before), Lines{});
    EXPECT_EQ(test::subjects(home.file("MAIN_BAS.DB")),
              (Lines{"Welcome", "Rules", "Welcome", "Rules"}));
}

TEST_F(AppDatabasesTest, ProcessPacketRoutesWhenRoutingIsEnabled) {
    // The router dialog itself turns routing on.
    ui.onDialog("ROUTER", [](FakeDialogHost& host, platform::DialogLogic&) {
        // Both boxes are set before OK, and the configuration is read after the dialog has closed,
        // so this covers the way from the dialog into the stored flags.
        host.setChecked(router::kEnable, true);
        host.setChecked(router::kPersonal, true);
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kRoute);
    EXPECT_TRUE(app->config().flag(cfg::kRoutingEnabled));
    EXPECT_TRUE(app->config().flag(cfg::kRoutePersonalMail));
    EXPECT_TRUE(app->commands().dispatch(cmd::kRoute));
    // The Last button is still Previous.
    folder().setPickPosition(2);
    // Stepping back from position 2 gives 1, which a jump to the last of four messages could not.
    app->onCommand(ctl::kButtonLast);
    EXPECT_EQ(folder().pickPosition(), 1);
}

TEST_F(AppDatabasesTest, RouterDialogFromTheMenuChangesADestinationAtOnce) {
    ASSERT_TRUE(folders::createDatabase(home.path(), "Main Base") ==
                folders::CreateResult::Created);
    // KS.RTE holds pairs of lines, a key and then its destination. No database called Gone Base
    // exists, which sets up the warning checked at the end.
    home.write("KS.RTE", "NODE : Main Board - 0\r\nINBOX\r\nNODE : Retro - 3\r\nGone Base\r\n");
    bases().readDataFiles();
    window.list(ctl::kConferenceCombo).select(0); // "Main Board - 0 : ..."
    ui.onDialog("ROUTER", [](FakeDialogHost& host, platform::DialogLogic&) {
        EXPECT_EQ(host.list(router::kKeys).items(),
                  (Lines{"NODE : Main Board - 0", "NODE : Retro - 3"}));
        auto& destinations = host.list(router::kDestinations);
        // The INBOX is offered without being a database, and Main Base is the one database there
        // is. Gone Base is not added to the choices merely because a route names it.
        EXPECT_EQ(destinations.count(), 2);
        EXPECT_EQ(destinations.get(0), "INBOX");
        EXPECT_EQ(destinations.get(1), folders::nameRecord("Main Base")); // as KS.DBN holds it
        EXPECT_EQ(host.list(router::kKeys).selected(), 0);
        // The choice applies to the selected key, number 0, and is written without OK: the dialog
        // ends with Cancel below, yet KS.RTE has the new destination.
        host.choose(router::kDestinations, 1);
        // Selecting this key brings up the warning but leaves its route alone, so Gone Base is
        // still in the file afterwards.
        host.choose(router::kKeys, 1); // its database is gone
        return platform::kCancelId;
    });
    app->onMenuCommand(cmd::kRoute);
    EXPECT_EQ(home.read("KS.RTE"),
              "NODE : Main Board - 0\r\nMain Base\r\nNODE : Retro - 3\r\nGone Base\r\n");
    EXPECT_EQ(
        ui.lastMessage()->text,
        "The database: \r\nGone Base\r\nwas not found. Please select\r\nor create a new one!");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Stop);
}

TEST_F(AppDatabasesTest, ManagerCreatesRefusesClashesRenamesAndOpens) {
    ui.onDialog("DATABASE", [this](FakeDialogHost& host, platform::DialogLogic&) {
        ui.setNextInput("Fido Net");
        host.press(manager::kNew);
        // Names are compared without regard to case, and the first eight characters of both are
        // "fido net". The refused name must leave the list and its selection unchanged.
        ui.setNextInput("FIDO NETWORK"); // same first eight letters
        host.press(manager::kNew);
        EXPECT_EQ(ui.lastMessage()->text, "\r\nFirst 8 letters of database names must be unique.");
        EXPECT_EQ(host.list(manager::kList).items(), (Lines{"Fido Net"}));
        EXPECT_EQ(host.list(manager::kList).selected(), 0);

        // Refused: differs only after the eighth letter, or only in case.
        for (const char* clash : {"Fido Netmail", "FIDO NET"}) {
            // Fido Net is the sole database here, so both names clash with the very entry being
            // renamed. A change of case alone is therefore refused as well.
            ui.setNextInput(clash);
            host.press(manager::kRename);
            EXPECT_EQ(ui.lastMessage()->text, "\r\nFirst 8 letters must be unique.") << clash;
        }
        ui.setNextInput("Echo Mail");
        host.press(manager::kRename);
        EXPECT_EQ(ui.lastMessage()->text, "\r\nDatabase renamed!");
        EXPECT_EQ(host.list(manager::kList).items(), (Lines{"Echo Mail"}));
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kDatabaseManager);
    EXPECT_EQ(ui.inputs().at(0).prompt, "Enter new database name:");
    // The two New prompts were recorded first, as 0 and 1, so number 2 is the first Rename, which
    // offers the present name for editing.
    EXPECT_EQ(ui.inputs().at(2).prompt, "Enter new folder name:");
    EXPECT_EQ(ui.inputs().at(2).initial, "Fido Net");
    // Renaming moves the file as well as changing its name record. The database has no messages,
    // so the record is the whole file.
    EXPECT_FALSE(home.exists("FIDO_NET.DB"));
    EXPECT_EQ(home.read("ECHO_MAI.DB"), folders::nameRecord("Echo Mail"));
    EXPECT_EQ(folderList(), (Lines{"Echo Mail", "INBOX", "OUTBOX"}));
    // Echo Mail sorts before INBOX and pushes it from position 0 to 1; the selection has to move
    // with the entry rather than stay at its number.
    EXPECT_EQ(window.list(ctl::kFolderCombo).selected(), 1); // still the INBOX
    // The name has 9 characters, and 119 blanks fill it up to 128 before the line end.
    EXPECT_EQ(home.read("KS.DBN"), std::string("Echo Mail") + std::string(119, ' ') + "\r\n");
}

TEST_F(AppDatabasesTest, AddStoresTheShownMessageAndOpenShowsTheDatabase) {
    ASSERT_TRUE(folders::createDatabase(home.path(), "Keepers") == folders::CreateResult::Created);
    // The database was made after the App had started, so the list file and the folder combo are
    // brought up to date before the dialog opens.
    ASSERT_TRUE(folders::rebuildDatabaseList(home.path()) == folders::RebuildResult::Rebuilt);
    folder().fillFolderList();
    ui.onDialog("DATABASE", [](FakeDialogHost& host, platform::DialogLogic&) {
        // Add does not look for duplicates: pressing it twice stores the shown message twice.
        host.press(manager::kAdd);
        host.press(manager::kAdd);
        EXPECT_EQ(host.caption(), "Message appended to : Keepers");
        // A double click opens the selected database and ends the dialog by itself, with no OK
        // needed.
        host.notify(manager::kList, Notice::DoubleClicked);
        EXPECT_TRUE(host.ended());
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kDatabaseManager);
    EXPECT_EQ(test::subjects(home.file("KEEPERS_.DB")), (Lines{"Welcome", "Welcome"}));
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "KEEPERS_.DB");
    EXPECT_EQ(folder().counts().messages, 2);
    EXPECT_EQ(window.list(ctl::kFolderCombo).get(window.list(ctl::kFolderCombo).selected()),
              folders::nameRecord("Keepers"));
    EXPECT_EQ(window.list(ctl::kPickCombo).items().size(), 2u);
}

// Records a and d carry the mark D and are dropped; b is marked K and c has no mark, so both stay.
// The differing status characters of a and d show that the mark decides here.
TEST_F(AppDatabasesTest, PackWithDeleteMarkedKeepsKMessagesAndRebuildsTheOpenDatabase) {
    home.write("MARKS___.DB",
               test::folderFile("Marks",
                                {test::record({"a", 0, ' ', 'D'}), test::record({"b", 0, '-', 'K'}),
                                 test::record({"c"}), test::record({"d", 0, '*', 'D'})}));
    ASSERT_TRUE(folders::rebuildDatabaseList(home.path()) == folders::RebuildResult::Rebuilt);
    folder().fillFolderList();
    auto& folders = window.list(ctl::kFolderCombo);
    folders.select(folders.findPrefix("Marks"));
    // The selection change is sent by hand, as a user's pick in the combo would send it, and the
    // count of four then proves that Marks is open.
    app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    ASSERT_EQ(folder().counts().messages, 4);
    ui.onDialog("PACK", [](FakeDialogHost& host, platform::DialogLogic&) {
        // These are the dialog's starting values, checked before anything is pressed; the delete
        // option is already on, so pressing Pack is enough to drop the marked records.
        EXPECT_EQ(host.list(pack::kList).selected(), 0);
        EXPECT_TRUE(host.checked(pack::kDeleteMarked));
        EXPECT_FALSE(host.enabled(pack::kRepair));
        EXPECT_EQ(host.text(pack::kDays), "30");
        host.type(pack::kDays, "300"); // kept as its low eight bits
        host.press(pack::kPack);
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kPack);
    EXPECT_EQ(test::subjects(home.file("MARKS___.DB")), (Lines{"b", "c"}));
    // The backup holds the database as it was before packing, with all four messages.
    EXPECT_EQ(test::subjects(home.file("MARKS___.BAK")), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(folder().counts().messages, 2);
    EXPECT_EQ(window.list(ctl::kPickCombo).items().size(), 2u);
    // 300 is 256 + 44, so the stored byte is 44.
    EXPECT_EQ(app->config().byte(cfg::kDeleteDays), 300 & 0xFF);
    // The pack's progress, then the quick index built again.
    Lines last3(ui.dialogsRun().end() - 3, ui.dialogsRun().end());
    EXPECT_EQ(last3, (Lines{"PACK", "PARUSE", "PARUSE"}));
}

// BIGDB.DB named "BIGDB" is listed, but its name calls for BIGDB___.DB: Pack
// and a double click say what does not match, and write nothing.
TEST_F(AppDatabasesTest, PackOfADatabaseWhoseFileNameDoesNotMatchItsNameRecordSaysSo) {
    // The record is marked D, so a pack that did run would have changed the file. Finding the same
    // bytes afterwards shows that it did not.
    const std::string bytes = test::folderFile("BIGDB", {test::record({"a", 0, ' ', 'D'})});
    home.write("BIGDB.DB", bytes);
    ASSERT_TRUE(folders::rebuildDatabaseList(home.path()) == folders::RebuildResult::Rebuilt);
    ui.onDialog("PACK", [](FakeDialogHost& host, platform::DialogLogic&) {
        auto& list = host.list(pack::kList);
        list.select(list.findPrefix("BIGDB"));
        host.press(pack::kPack);
        host.notify(pack::kList, Notice::DoubleClicked);
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    const std::size_t before = ui.messages().size();
    app->onMenuCommand(cmd::kPack);
    const std::string text =
        "\r\nThe database \"BIGDB\" is kept in BIGDB.DB, but its name calls for the file "
        "BIGDB___.DB.\r\nThe file name and the name record do not match: rename the file to "
        "BIGDB___.DB to use it.";
    EXPECT_EQ(messageTexts(before), (Lines{text, text}));
    EXPECT_EQ(home.read("BIGDB.DB"), bytes);
    EXPECT_FALSE(home.exists("BIGDB___.DB"));
    EXPECT_FALSE(home.exists("BIGDB.BAK"));
}

TEST_F(AppDatabasesTest, ProcessAllPacksEveryDatabaseAndRebuildsTheCurrentFolder) {
    home.write("ONE_____.DB",
               test::folderFile("One", {test::record({"a", 0, ' ', 'D'}), test::record({"b"})}));
    home.write("TWO_____.DB",
               test::folderFile("Two", {test::record({"c"}), test::record({"d", 0, '-', 'D'})}));
    // A planted index for the old contents. It must be gone after the pack, since dropping a
    // record moves those behind it and old positions would no longer fit.
    home.write("TWO_____.NDX", "stale");
    ASSERT_TRUE(folders::rebuildDatabaseList(home.path()) == folders::RebuildResult::Rebuilt);
    ui.onDialog("PACK", [](FakeDialogHost& host, platform::DialogLogic&) {
        // With this box set, one press of Pack goes through the whole list, whichever entry was
        // selected.
        host.setChecked(pack::kAll, true);
        host.press(pack::kPack);
        EXPECT_EQ(host.list(pack::kList).selected(), 1); // the last one processed
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kPack);
    EXPECT_EQ(test::subjects(home.file("ONE_____.DB")), (Lines{"b"}));
    EXPECT_EQ(test::subjects(home.file("TWO_____.DB")), (Lines{"c"}));
    EXPECT_TRUE(home.exists("ONE_____.BAK"));
    EXPECT_TRUE(home.exists("TWO_____.BAK"));
    EXPECT_FALSE(home.exists("TWO_____.NDX"));
    // The INBOX was not packed, and shows as before.
    EXPECT_EQ(folder().counts().messages, 4);
}

TEST_F(AppDatabasesTest, RouterAskedForAPairOffersItWithTheInboxAndCanMakeANewDatabase) {
    std::size_t dialogs = 0;
    // The handler captures locals by reference, which works because the dialogs run inside
    // routePacket below.
    ui.onDialog("ROUTER", [&](FakeDialogHost& host, platform::DialogLogic&) {
        ++dialogs;
        auto& keys = host.list(router::kKeys);
        const Lines asked{"NODE : Main Board - 0", "NODE : Retro - 3", "NODE : Retro - 30"};
        // The dialog opens on the key being asked about. A fourth dialog would make at() throw, so
        // asking too often cannot pass unnoticed.
        EXPECT_EQ(keys.get(keys.selected()), asked.at(dialogs - 1));
        auto& destinations = host.list(router::kDestinations);
        EXPECT_EQ(destinations.get(destinations.selected()), "INBOX");
        // For the first key the database is made from within the dialog. It becomes the selected
        // destination at once, so OK alone routes both messages of conference 0 into it.
        if (dialogs == 1) {
            ui.setNextInput("Fresh Base");
            host.press(router::kNewDb);
            EXPECT_EQ(core::rightTrim(destinations.get(destinations.selected())), "Fresh Base");
            host.press(platform::kOkId);
            return platform::kOkId;
        }
        return platform::kCancelId;
    });
    EXPECT_TRUE(bases().routePacket());
    EXPECT_EQ(dialogs, 3u);
    EXPECT_EQ(test::subjects(home.file("FRESH_BA.DB")), (Lines{"Welcome", "Rules"}));
    // The main window's folder combo has the new database too, in first place because it sorts
    // before INBOX.
    EXPECT_EQ(window.list(ctl::kFolderCombo).findPrefix("Fresh Base"), 0);
    EXPECT_EQ(home.read("KS.DBN").substr(0, 10), "Fresh Base");
}

TEST_F(AppDatabasesTest, OverviewCountsTheRowsShownAndOpensTheChosenDatabase) {
    for (int i = 0; i < 20; ++i) {
        std::string name = "Base " + std::string(1, static_cast<char>('A' + i));
        std::vector<std::string> records;
        // Base A gets one message, Base B two, up to Base T with twenty, so a row's total tells
        // which database it shows. Messages with an even index have a blank status and count as
        // unread, which gives half of the total, rounded up.
        for (int m = 0; m <= i; ++m)
            records.push_back(test::record({"m", 0, m % 2 ? '-' : ' '}));
        home.write(folders::databaseFileName(name), test::folderFile(name, records));
    }
    ASSERT_TRUE(folders::rebuildDatabaseList(home.path()) == folders::RebuildResult::Rebuilt);
    folder().fillFolderList();
    ui.onDialog("OVERVIEW", [](FakeDialogHost& host, platform::DialogLogic& logic) {
        auto& overview = static_cast<OverviewDialog&>(logic);
        EXPECT_EQ(host.text(overview::kCount), "20");
        // The dialog shows 14 rows at a time, and its sums cover those rows, not all 20 databases:
        // 1 + 2 + ... + 14 = 105.
        EXPECT_EQ(overview.rows().size(), 14u);
        EXPECT_EQ(overview.rows()[0].total, 1);
        EXPECT_EQ(overview.total(), 14 * 15 / 2);
        host.choose(overview::kList, 9); // Base J: fewer than 14 follow, rows 7 to 20
        // Starting at Base J would leave 11 rows, so the window slides back to Base G, which has 7
        // messages. The shown totals then add up to 27 * 14 / 2 = 189.
        EXPECT_EQ(overview.rows()[0].total, 7);
        EXPECT_EQ(overview.rows()[13].total, 20);
        EXPECT_EQ(overview.total(), (7 + 20) * 14 / 2);
        EXPECT_EQ(overview.unread(), 4 + 4 + 5 + 5 + 6 + 6 + 7 + 7 + 8 + 8 + 9 + 9 + 10 + 10);
        // From Base C there are enough databases to fill all 14 rows, so the chosen one is the top
        // row, and totals run from 3 to 16.
        host.choose(overview::kList, 2);
        EXPECT_EQ(overview.rows()[0].total, 3);
        EXPECT_EQ(overview.rows()[13].total, 16);
        host.press(overview::kOpen);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kOverview);
    // Open goes by the chosen entry, Base C, and its three messages match the total its row
    // showed.
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "BASE_C__.DB");
    EXPECT_EQ(folder().counts().messages, 3);
}

} // namespace
} // namespace ks::databases
