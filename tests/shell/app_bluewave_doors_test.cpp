// Blue Wave packets a door wrote (ENiGMA's own writer, fixtures/doors or
// remade with it), opened from the QWK directory in the whole program with
// the real ks-unpack: whole names and subjects in the pick list and the
// reply, the user's mail in the Personal list whatever the length of the
// login name, a packet with no mail for its user, one named like no Blue
// Wave packet, an archive that is no packet, and routing into a database.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include "compose/send.h"
#include "core/cp437.h"
#include "core/files.h"
#include "databases/base_fixture.h"
#include "databases/router.h"
#include "folders/database_list.h"
#include "packets/folder_module.h"
#include "packets/packet_manager.h"
#include "packets/packet_module.h"
#include "support/archived_app.h"
#include "support/doors.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;
using Lines = std::vector<std::string>;

constexpr const char* kCormorant = "enigma-cormpt-bw";
constexpr const char* kCormorantPacket = "CORMPT.TH1";

// "From > To : Subject" of a message as the door wrote its .FTI.
std::string doorLine(const Json& message) {
    const Json& fti = message["fti"];
    return fti["from"].get<std::string>() + " > " + fti["to"].get<std::string>() + " : " +
           fti["subject"].get<std::string>();
}

// A pick-list line in UTF-8, without its read or mark marker.
std::string shownLine(const std::string& line) {
    std::string text = core::cp437ToUtf8(line);
    if (text.size() > 2 && text[1] == ' ' && !std::isalnum(static_cast<unsigned char>(text[0])))
        text.erase(0, 2);
    return text;
}

class BlueWaveDoorTest : public ArchivedApp<> {
  protected:
    TempDir made;

    void SetUp() override {
        KS_SKIP_WITHOUT_DOORS();
        ArchivedApp::SetUp();
    }

    // The door's packet in QWK under `name`.
    void waiting(const std::string& packet, const std::string& name) {
        ASSERT_TRUE(core::saveFile(home.file("QWK/" + name), core::readFile(packet).value()).ok());
    }
    // CORMPT remade by ENiGMA's writer from the door input of the fixture, as
    // `edit` leaves it; the packet's path.
    std::string remade(const std::function<void(Json&)>& edit) {
        Json input = doorInput(kCormorant);
        edit(input);
        const Json expected = writeDoorPacket("enigma-write", input, made.path());
        if (!expected.is_object() || expected["packets"].empty()) return {};
        return made.file(expected["packets"].begin().key());
    }

    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }
    Lines pickList() {
        Lines out;
        for (const auto& line : window.list(ctl::kPickCombo).items())
            out.push_back(shownLine(line));
        return out;
    }
    // The lines of the Total list and of the message loaded at each position.
    std::pair<Lines, Lines> totalListAndShown() {
        app->onMenuCommand(cmd::kPickTotal);
        const Lines lines = pickList();
        Lines shown;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            folder().chooseMessage(static_cast<int>(k));
            const auto& whole = folder().message().whole;
            shown.push_back(
                core::cp437ToUtf8(whole.from + " > " + whole.to + " : " + whole.subject));
        }
        return {lines, shown};
    }
    bool told(const std::string& text) const {
        const Lines all = ui.messageTexts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool textShown(const std::string& text) const {
        return editBox.text().find(text) != std::string::npos;
    }
};

// The door's six messages open with their whole names and subjects; the
// 28-character login name finds the user's three, whatever their letter
// case, and a reply goes to the whole sender under the whole subject.
TEST_F(BlueWaveDoorTest, TheDoorsPacketOpensWholeWithTheUsersMailInPersonal) {
    waiting(doorFixturePath(std::string(kCormorant) + "/" + kCormorantPacket), kCormorantPacket);
    launch();
    const Json expected = doorExpected(kCormorant);
    Lines door, personal;
    for (const auto& m : expected["packets"][kCormorantPacket]["messages"]) {
        door.push_back(doorLine(m));
        if (m["personal"].get<bool>()) personal.push_back(doorLine(m));
    }
    ASSERT_EQ(personal.size(), 3u);
    EXPECT_FALSE(told("No personal messages."));
    EXPECT_FALSE(textShown("No open packets found."));
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    EXPECT_EQ(pickList(), personal);
    EXPECT_TRUE(textShown("Welcome to Cormorant Point BBS!"));
    const auto [lines, shown] = totalListAndShown();
    EXPECT_EQ(lines, door);
    EXPECT_EQ(shown, door);

    // The reply to the first message.
    app->onMenuCommand(cmd::kPickPersonal);

    ui.setNextAnswer(platform::Answer::Yes);
    app->onMenuCommand(cmd::kReply);
    std::string to, subject;
    ui.onDialog("MESSAGE", [&](FakeDialogHost& host, platform::DialogLogic&) {
        to = host.text(compose::senddlg::kTo);
        subject = host.text(compose::senddlg::kSubject);
        host.press(platform::kCancelId);
        return platform::kCancelId;
    });
    app->onMenuCommand(cmd::kSend);
    EXPECT_EQ(to, "Wilhelmina Ostrander");
    EXPECT_EQ(subject, "Welcome aboard, please read the house rules before posting");
}

// Closed at exit, the packet is packed again with its converted files; the
// next start opens it as a QWK packet with the names still whole.
TEST_F(BlueWaveDoorTest, ThePackedAgainPacketKeepsTheWholeNames) {
    waiting(doorFixturePath(std::string(kCormorant) + "/" + kCormorantPacket), kCormorantPacket);
    launch();
    const Lines personal = pickList();
    ASSERT_EQ(personal.size(), 3u);
    ui.setNextAnswer(platform::Answer::Yes);
    app->onCommand(ctl::kButtonExit);
    ASSERT_TRUE(window.closed);
    app->shutdown(); // "At exit": packed again, WORK erased
    ASSERT_TRUE(core::findFiles(home.file("WORK"), "*.*").empty());
    app.reset();

    launch();
    EXPECT_TRUE(home.exists("WORK/HEADERS.DAT"));
    EXPECT_FALSE(home.exists("WORK/CORMPT.DAT")); // the Blue Wave texts, converted
    EXPECT_EQ(pickList(), personal);
}

// Remade for a user the packet holds no mail for, and named NODE.BW, which
// no Blue Wave view lists: it opens from the QWK view on the Total list.
TEST_F(BlueWaveDoorTest, APacketWithNoMailForItsUserOpensWhateverItsName) {
    const std::string packet = remade([](Json& input) {
        input["user"]["username"] = "Ted Vance";
        input["user"]["realName"] = "Ted Vance";
    });
    ASSERT_FALSE(packet.empty());
    waiting(packet, "NODE.BW");
    launch();
    const Json expected = doorExpected(kCormorant);
    Lines door;
    for (const auto& m : expected["packets"][kCormorantPacket]["messages"])
        door.push_back(doorLine(m));
    EXPECT_EQ(app->module<packets::PacketModule>().workflow().packetPath, home.file("QWK/NODE.BW"));
    EXPECT_EQ(app->config().packetInfo(model::kUserName), "Ted Vance");
    EXPECT_TRUE(told("No personal messages."));
    EXPECT_FALSE(textShown("No open packets found."));
    EXPECT_TRUE(window.menuChecks.at(cmd::kPickTotal));
    EXPECT_EQ(pickList(), door);
}

// A packet with no mail at all (the door's .MIX, .FTI and .DAT are empty)
// opens as an empty INBOX rather than being waited for without end.
TEST_F(BlueWaveDoorTest, APacketWithoutMessagesOpensEmpty) {
    const std::string packet = remade([](Json& input) { input["messages"] = Json::array(); });
    ASSERT_FALSE(packet.empty());
    waiting(packet, "CORMPT.TH0");
    launch();
    const auto& state = app->module<packets::PacketModule>().workflow();
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.packetPath, home.file("QWK/CORMPT.TH0"));
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    EXPECT_EQ(app->config().packetInfo(model::kBbsName), "Cormorant Point BBS");
    EXPECT_EQ(folder().counts().messages, 0);
    EXPECT_EQ(pickList(), Lines{});
}

// An archive that holds no packet: the packet manager's choice is told what
// it lacks, and the packet open stays open and shown.
TEST_F(BlueWaveDoorTest, AnArchiveOfSomethingElseSaysWhyItDoesNotOpen) {
    waiting(doorFixturePath(std::string(kCormorant) + "/" + kCormorantPacket), kCormorantPacket);
    launch();
    const Lines before = pickList();
    ASSERT_EQ(before.size(), 3u);
    home.write("README.TXT", "Not mail.\r\n");
    const ToolRun zip =
        runTool({buildDir + "/ks-pack", home.file("QWK/NOTES.QWK"), home.file("README.TXT")});
    ASSERT_EQ(zip.exitCode, 0) << zip.err;
    ui.onDialog("PACKET", [](FakeDialogHost& d, platform::DialogLogic&) {
        auto& list = d.list(packets::PacketManagerDialog::kList);
        list.select(list.findPrefix("NOTES.QWK"));
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kOpenPacket);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "NOTES.QWK is not a QWK packet: no CONTROL.DAT");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
    for (int i = 0; i < 6; ++i)
        app->onTimer(ctl::kMainTimer);
    EXPECT_EQ(app->module<packets::PacketModule>().workflow().packetPath,
              home.file("QWK/") + kCormorantPacket);
    EXPECT_EQ(pickList(), before);
    EXPECT_FALSE(home.exists("WORK/README.TXT"));
}

// With routing on, the converted packet's areas go to the database the
// router is told, and the packet to BACKUPS; the INBOX still opens whole.
TEST_F(BlueWaveDoorTest, RoutingTheConvertedPacketFillsTheDatabase) {
    launch(); // nothing waiting yet
    ASSERT_TRUE(folders::createDatabase(home.path(), "Harbor Base") ==
                folders::CreateResult::Created);
    app->config().setFlag(cfg::kRoutingEnabled, true);
    ui.onDialog("ROUTER", [](FakeDialogHost& host, platform::DialogLogic&) {
        auto& destinations = host.list(databases::router::kDestinations);
        destinations.select(destinations.findPrefix("Harbor Base"));
        host.press(platform::kOkId);
        return platform::kOkId;
    });
    const std::size_t before = ui.messages().size();
    waiting(doorFixturePath(std::string(kCormorant) + "/" + kCormorantPacket), kCormorantPacket);
    app->onMenuCommand(cmd::kOpenPacket);

    // Each area asked about once, by its conference name as the router keys it.
    EXPECT_EQ(ui.messageTexts(before),
              (Lines{"CORMPT : Front Desk - 1", "CORMPT : Harbor Chatter - 2",
                     "CORMPT : Lighthouse Keepers' Logboo", "CORMPT : private_mail - 4"}));
    EXPECT_EQ(databases::test::subjects(home.file("HARBOR_B.DB")),
              (Lines{"Welcome aboard, please re", "Dock 7 ice", "Sm?rrebr?d night at the h",
                     "Fog signal schedule for t", "Re: Fog signal schedule f",
                     "Your sysop access request"}));
    EXPECT_TRUE(home.exists(std::string("BACKUPS/") + kCormorantPacket));
    EXPECT_FALSE(home.exists(std::string("QWK/") + kCormorantPacket));
    EXPECT_EQ(pickList().size(), 3u);
}

} // namespace
} // namespace ks::test
