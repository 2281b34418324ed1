// A QWKE packet in the whole App: Conferences | Select comes alive for it, a
// conference dropped there goes to the BBS as "AREA n D" in the next REP.
#include <gtest/gtest.h>

#include <algorithm>

#include "compose/compose_module.h"
#include "compose/send.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/message_append.h"
#include "model/commands.h"
#include "packets/reply_export.h"
#include "packets/text_files.h"
#include "qwk/conference_select.h"
#include "qwk/qwke.h"
#include "support/app_on_packet.h"
#include "support/fake_dialog_host.h"

namespace ks::test {
namespace {

using D = qwk::ConferenceSelectDialog;

class AppQwke : public AppOnPacket {
  protected:
    void SetUp() override {
        auto news = msg("SYSOP", "JOHN DOE", "Read only news");
        news.conference = 5;
        writePacket({msg("SYSOP", "JOHN DOE", "Welcome"), news},
                    {{5, "Retro computing, restoration and everything around it"}});
    }
};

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
