// A QWKE packet in the whole App: Conferences | Select comes alive for it, a
// conference dropped there goes to the BBS as "AREA n D" in the next REP.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "compose/compose_module.h"
#include "compose/send.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "folders/message_append.h"
#include "model/commands.h"
#include "packets/reply_export.h"
#include "packets/text_files.h"
#include "qwk/conference_select.h"
#include "qwk/qwke.h"
#include "support/app_on_packet.h"
#include "support/doors.h"
#include "support/fake_dialog_host.h"
#include "support/spawning_programs.h"

namespace ks::test {
namespace {

using D = qwk::ConferenceSelectDialog;
using E = packets::ReplyExportDialog;

class AppQwke : public AppOnPacket {
  protected:
    const std::string buildDir = KS_BUILD_DIR;
    SpawningPrograms archivers;

    void SetUp() override {
        auto news = msg("SYSOP", "JOHN DOE", "Read only news");
        news.conference = 5;
        writePacket({msg("SYSOP", "JOHN DOE", "Welcome"), news},
                    {{5, "Retro computing, restoration and everything around it"}});
    }
    // The App with the real archivers, for REPs a door can read.
    void launchWithArchivers() {
        launchWith({ui, window, editBox, archivers, clock, lock, help,
                    platform::defaultAliases(buildDir)});
    }
    // Save REP, Export of the one outbox: what the dialog listed and said.
    struct Exported {
        std::vector<std::string> outboxes;
        std::string state;
    };
    Exported exportRep() {
        Exported seen;
        ui.onDialog("EXPORT", [&](FakeDialogHost& host, platform::DialogLogic&) {
            seen.outboxes = host.list(E::kOutboxList).items();
            seen.state = host.text(E::kOutboxState);
            host.press(E::kExport);
            return host.result();
        });
        app->onMenuCommand(model::cmd::kSaveRep);
        return seen;
    }
    // The members of REP/NODE.REP, by name, with their bytes.
    std::map<std::string, std::string> unpackedRep() {
        const std::string dir = home.file("UNPACKED");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::map<std::string, std::string> members;
        if (!archivers.run({buildDir + "/ks-unpack", home.file("REP/NODE.REP"), dir}, "", {})) {
            ADD_FAILURE() << "ks-unpack: " << archivers.lastErrorOutput();
            return members;
        }
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.') continue; // the unpacker's own record
            members[name] = core::readFile(e.path().string()).value_or("");
        }
        return members;
    }
};

// True when the door tools are there; false (the test ends) when they are
// missing, a failure where fixtures are required.
bool doorsHere() {
    const auto missing = doorsMissing();
    if (missing && fixturesRequired())
        ADD_FAILURE() << *missing << " and KS_REQUIRE_FIXTURES is set";
    return !missing;
}

TEST_F(AppQwke, SelectIsGrayedWithoutTheConferenceList) {
    launch();
    EXPECT_FALSE(app->commandAvailable(model::cmd::kConfSelect));
}

TEST_F(AppQwke, AConferenceDroppedOfflineGoesToTheDoorInTheNextRep) {
    home.write("WORK/TOREADER.EXT", "ALIAS Night Owl\r\nAREA 0 aF\r\nAREA 5 gR\r\n");
    launch();
    ASSERT_TRUE(app->commandAvailable(model::cmd::kConfSelect));

    std::vector<std::string> rows;
    ui.onDialog("CONFSELECT", [&](FakeDialogHost& host, platform::DialogLogic&) {
        rows = host.list(D::kList).items();
        EXPECT_TRUE(host.rowChecked(D::kList, 0));
        EXPECT_TRUE(host.rowChecked(D::kList, 1));
        host.tick(D::kList, 1); // dropped
        EXPECT_FALSE(host.rowChecked(D::kList, 1));
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(model::cmd::kConfSelect);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Main Board - 0: all, always sent",
                        "Retro computing, restoration and everything around it - 5: general, "
                        "read-only"}));

    // A reply waits; the REP takes it and the change.
    folders::MessageFields f;
    f.to = "SYSOP";
    f.from = "JOHN DOE";
    f.subject = "Thanks";
    ASSERT_EQ(
        folders::saveToOutbox(home.path(), "NODE", f, {"Thank you"}, {2024, 3, 5, 14, 7, 0, 2}),
        folders::AppendResult::Appended);
    // What the archiver finds to pack, as it runs.
    const std::string toDoor = qwk::toDoorPath(home.path(), "NODE");
    std::string packedToDoor;
    programs.waitForEnd([&](const FakePrograms::Start& start) {
        if (std::find(start.argv.begin(), start.argv.end(), toDoor) != start.argv.end())
            packedToDoor = core::readFile(toDoor).value_or("");
        home.write("REP/NODE.REP", "zip");
    });
    std::string state;
    ui.onDialog("EXPORT", [&](FakeDialogHost& host, platform::DialogLogic&) {
        state = host.text(packets::ReplyExportDialog::kOutboxState);
        host.press(packets::ReplyExportDialog::kExport);
        return platform::kOkId;
    });
    app->onMenuCommand(model::cmd::kSaveRep);
    EXPECT_EQ(state, "NODE.MSG: 1 message, none exported yet; 1 conference change");
    EXPECT_EQ(packedToDoor, "AREA 5 D\r\n");
    // Sent once.
    EXPECT_FALSE(home.exists("OUTBOX/NODE/TODOOR.EXT"));
}

// A read-only area offers no Reply or New; the others do.
TEST_F(AppQwke, AReadOnlyConferenceTakesNoMessages) {
    home.write("WORK/TOREADER.EXT", "AREA 0 a\r\nAREA 5 gR\r\n");
    launch();
    auto& compose = app->module<compose::ComposeModule>();
    auto& folder = app->module<packets::FolderModule>();
    for (int position : {1, 2}) {
        folder.setPickPosition(position);
        folder.loadMessage();
        const bool readOnly = folder.message().conference == 5;
        for (int id : {model::cmd::kReply, model::cmd::kNew}) {
            SCOPED_TRACE(std::to_string(position) + " " + std::to_string(id));
            // Reply asks to quote the whole message where none is marked.
            if (id == model::cmd::kReply && !readOnly) ui.setNextAnswer(platform::Answer::Yes);
            const auto before = ui.messages().size();
            app->onMenuCommand(id);
            EXPECT_EQ(compose.compositionStarted(), !readOnly);
            if (readOnly) {
                ASSERT_EQ(ui.messages().size(), before + 1);
                EXPECT_EQ(ui.lastMessage()->text, "This conference takes no messages.");
            }
            folder.loadMessage(); // the composition ends
        }
    }
}

// View | Bulletins names a described bulletin by its description, also one
// of another name than BLT-*; the others as before.
TEST_F(AppQwke, BulletinsGoByTheirDescriptions) {
    home.write("WORK/TOREADER.EXT", "AREA 0 a\r\nBULL BLT-0.1 Rules of the house\r\n"
                                    "BULL NEWSLTR.TXT The monthly letter\r\n"
                                    "BULL ../OUTSIDE.TXT Not ours\r\n");
    for (const char* file : {"WORK/BLT-0.1", "WORK/BLT-0.2", "WORK/NEWSLTR.TXT", "OUTSIDE.TXT"})
        home.write(file, "text");
    launch();
    std::vector<std::string> entries, files;
    ui.onDialog("BULLETINS", [&](FakeDialogHost& host, platform::DialogLogic&) {
        entries = host.list(packets::BulletinsDialog::kEntries).items();
        files = host.list(packets::BulletinsDialog::kFileNames).items();
        host.press(platform::kCancelId);
        return platform::kCancelId;
    });
    app->onMenuCommand(model::cmd::kBulletins);
    EXPECT_EQ(entries, (std::vector<std::string>{"Main Board - 0 - Bulletin 2",
                                                 "Rules of the house", "The monthly letter"}));
    EXPECT_EQ(files, (std::vector<std::string>{"BLT-0.2", "BLT-0.1", "NEWSLTR.TXT"}));
}

// Send keeps to the area's rules: a private-only area sends private, a
// public-only one public whatever the dialog said, a handles-only one under
// the alias; a read-only one chosen in the dialog takes nothing.
TEST_F(AppQwke, SendKeepsToTheAreasRules) {
    home.write("WORK/TOREADER.EXT", "ALIAS Night Owl\r\nAREA 0 aP\r\nAREA 5 gOH\r\n");
    launch();
    auto& folder = app->module<packets::FolderModule>();
    struct Sent {
        char status;
        std::string from;
    };
    auto sendFrom = [&](int position, int radio) {
        folder.setPickPosition(position);
        folder.loadMessage();
        app->onMenuCommand(model::cmd::kNew);
        editBox.replaceSelection("Hello there");
        ui.onDialog("MESSAGE", [radio](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(radio);
            host.press(compose::senddlg::kSend);
            return compose::senddlg::kSend;
        });
        app->onMenuCommand(model::cmd::kSend);
    };
    sendFrom(1, compose::senddlg::kPublic);  // conference 0, private only
    sendFrom(2, compose::senddlg::kPrivate); // conference 5, public only, handles
    const auto outbox = core::readFile(home.file("OUTBOX/NODE.MSG"));
    ASSERT_TRUE(outbox);
    std::vector<Sent> sent;
    for (std::size_t at = 128; at + 128 <= outbox->size();) {
        const std::string header = outbox->substr(at, 128);
        sent.push_back({header[0], core::rightTrim(header.substr(46, 25))});
        at += 128 * static_cast<std::size_t>(std::stoi(header.substr(116, 6)));
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].status, '+');
    EXPECT_EQ(sent[0].from, "JOHN DOE");
    EXPECT_EQ(sent[1].status, ' ');
    EXPECT_EQ(sent[1].from, "Night Owl");
}

// A read-only conference chosen in the Send dialog takes nothing either; the
// text stays to be sent elsewhere.
TEST_F(AppQwke, SendRefusesAReadOnlyConferenceChosenInTheDialog) {
    home.write("WORK/TOREADER.EXT", "AREA 0 a\r\nAREA 5 gR\r\n");
    launch();
    auto& folder = app->module<packets::FolderModule>();
    folder.setPickPosition(1);
    folder.loadMessage();
    ASSERT_EQ(folder.message().conference, 0);
    app->onMenuCommand(model::cmd::kNew);
    editBox.replaceSelection("Hello there");
    ui.onDialog("MESSAGE", [](FakeDialogHost& host, platform::DialogLogic&) {
        const int at = host.list(compose::senddlg::kConference).findPrefix("Retro");
        EXPECT_NE(at, core::StringList::kNone);
        host.choose(compose::senddlg::kConference, at);
        host.press(compose::senddlg::kSend);
        return compose::senddlg::kSend;
    });
    app->onMenuCommand(model::cmd::kSend);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "This conference takes no messages.");
    EXPECT_FALSE(home.exists("OUTBOX/NODE.MSG"));
    EXPECT_NE(editBox.text().find("Hello there"), std::string::npos);
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// Conference changes with no reply written: they wait beside an outbox
// without messages, which the manager lists and exports, and the REP holds
// the message file of its first block alone beside TODOOR.EXT, as the doors
// take it (neither takes a REP without its message file).
TEST_F(AppQwke, ConferenceChangesWithoutRepliesTravelInARepOfTheirOwn) {
    if (!core::fileExists(buildDir + "/ks-pack")) GTEST_SKIP() << "ks-pack is not built";
    home.write("WORK/TOREADER.EXT", "AREA 0 a\r\nAREA 5 gR\r\n");
    launchWithArchivers();
    ASSERT_FALSE(home.exists("OUTBOX/NODE.MSG"));
    ui.onDialog("CONFSELECT", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.tick(D::kList, 1);
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(model::cmd::kConfSelect);

    const Exported seen = exportRep();
    EXPECT_EQ(seen.outboxes, std::vector<std::string>{"NODE.MSG"});
    EXPECT_EQ(seen.state, "NODE.MSG: no messages; 1 conference change");
    ASSERT_TRUE(home.exists("REP/NODE.REP")) << ui.lastMessage()->text;
    EXPECT_EQ(unpackedRep(),
              (std::map<std::string, std::string>{{"NODE.MSG", folders::nameRecord("NODE")},
                                                  {"TODOOR.EXT", "AREA 5 D\r\n"}}));
    EXPECT_FALSE(home.exists("OUTBOX/NODE/TODOOR.EXT"));

    if (!doorsHere()) return;
    const ToolRun enigma =
        runTool({doorTool("enigma-read"), "--mode", "rep", home.file("REP/NODE.REP")});
    EXPECT_EQ(enigma.exitCode, 0) << enigma.err;
    EXPECT_TRUE(jsonLines(enigma.out).empty()) << enigma.out;
    const ToolRun v3 = runTool(
        {doorTool("v3read"), "-bbsid", "NODE", "-map", "0=MAIN", home.file("REP/NODE.REP")});
    EXPECT_EQ(v3.exitCode, 0) << v3.err;
    std::vector<std::string> kinds;
    for (const auto& line : jsonLines(v3.out))
        kinds.push_back(line.value("kind", "") + " " + line.value("id", ""));
    EXPECT_EQ(kinds, std::vector<std::string>{"PACKETID NODE"});
}

// Where an area takes any name the Send dialog offers the alias beside the
// real name, which stays unless the user picks the alias; other areas offer
// nothing. The door reads the From it was sent.
TEST_F(AppQwke, AnAreaOfAnyNameOffersTheAliasAsFrom) {
    if (!core::fileExists(buildDir + "/ks-pack")) GTEST_SKIP() << "ks-pack is not built";
    home.write("WORK/TOREADER.EXT", "ALIAS Night Owl\r\nAREA 0 aA\r\nAREA 5 g\r\n");
    launchWithArchivers();
    auto& folder = app->module<packets::FolderModule>();
    struct Case {
        bool pickAlias;
        bool thenConference5;
        std::vector<std::string> offered;
        std::string from;
    } cases[] = {
        {false, false, {"JOHN DOE", "Night Owl"}, "JOHN DOE"},
        {true, false, {"JOHN DOE", "Night Owl"}, "Night Owl"},
        {true, true, {}, "JOHN DOE"}, // the alias was offered for conference 0 only
    };
    for (const auto& c : cases) {
        folder.setPickPosition(1);
        folder.loadMessage();
        app->onMenuCommand(model::cmd::kNew);
        editBox.replaceSelection("Hello there");
        std::vector<std::string> offered;
        ui.onDialog("MESSAGE", [&](FakeDialogHost& host, platform::DialogLogic&) {
            EXPECT_TRUE(host.visible(compose::senddlg::kFrom));
            EXPECT_EQ(host.text(compose::senddlg::kFrom), "JOHN DOE");
            if (c.pickAlias) host.choose(compose::senddlg::kFrom, 1);
            if (c.thenConference5)
                host.choose(compose::senddlg::kConference,
                            host.list(compose::senddlg::kConference).findPrefix("Retro"));
            if (host.visible(compose::senddlg::kFrom))
                offered = host.list(compose::senddlg::kFrom).items();
            host.press(compose::senddlg::kSend);
            return compose::senddlg::kSend;
        });
        app->onMenuCommand(model::cmd::kSend);
        EXPECT_EQ(offered, c.offered);
    }
    exportRep();
    ASSERT_TRUE(home.exists("REP/NODE.REP")) << ui.lastMessage()->text;
    if (!doorsHere()) return;
    const ToolRun enigma =
        runTool({doorTool("enigma-read"), "--mode", "rep", home.file("REP/NODE.REP")});
    ASSERT_EQ(enigma.exitCode, 0) << enigma.err;
    std::vector<std::string> froms, expected;
    for (const auto& line : jsonLines(enigma.out))
        froms.push_back(line.value("from", ""));
    for (const auto& c : cases)
        expected.push_back(c.from);
    EXPECT_EQ(froms, expected);
}

} // namespace
} // namespace ks::test
