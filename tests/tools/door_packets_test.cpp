// Every packet a door wrote (fixtures/doors) and every packet from the wild
// (fixtures/real), opened in the whole App as a user opens it: at each
// position of the pick list the line names the message shown there, the
// Personal list holds exactly the mail to the user, and the text shown
// (kludges hidden) is the door's text line for line. Characters CP437 lacks
// are compared through the program's own conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/cp437.h"
#include "core/files.h"
#include "core/text.h"
#include "formats/utf8_body.h"
#include "packets/folder_module.h"
#include "packets/pick_list.h"
#include "support/archived_app.h"
#include "support/doors.h"
#include "support/fake_dialog_host.h"
#include "support/fixtures.h"
#include "support/next_walk.h"

namespace ks::test {
namespace {

// A text of expected.json (UTF-8) as the program shows it.
std::string shown(const std::string& utf8) {
    return formats::utf8BodyToCp437(utf8);
}

// A header field expected.json decoded as CP437, back to its bytes.
std::string headerBytes(const std::string& utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            c = c << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        out += static_cast<char>(core::unicodeToCp437(c).value_or('?'));
    }
    return core::rightTrim(out);
}

std::vector<std::string> splitOn(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size())
        lines.push_back(text.substr(start, at - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The box's lines against the door's: a line wider than the view may be
// broken at spaces into lines of at most 80 characters, nothing else.
void expectSameLines(const std::vector<std::string>& box, const std::vector<std::string>& door,
                     const std::string& where) {
    std::size_t b = 0;
    for (std::size_t d = 0; d < door.size(); ++d, ++b) {
        ASSERT_LT(b, box.size()) << where << ": the text ends before door line " << d + 1 << " \""
                                 << door[d] << "\"";
        std::string joined = box[b];
        while (joined.size() < door[d].size() && box[b].size() <= 80 && b + 1 < box.size() &&
               door[d].starts_with(joined + " "))
            joined += " " + box[++b];
        EXPECT_EQ(joined, door[d]) << where << ", door line " << d + 1;
        if (joined != door[d]) return;
    }
    EXPECT_EQ(b, box.size()) << where << ": lines after the door's text";
}

struct Packet {
    std::string path;
    // The door's account of the packet (null for a packet from the wild).
    Json expected;
};

class DoorPacketTest : public ArchivedApp<> {
  protected:
    // The packet in the QWK directory, chosen in the packet manager at
    // start-up, unpacked by ks-unpack and opened on the timer's ticks (a
    // Blue Wave packet converted first), as a user opens it.
    void open(const std::string& packet) {
        ArchivedApp::open(packet);
        for (int tick = 0; tick < 6 && folder().counts().messages == 0; ++tick)
            app->onTimer(model::ctl::kMainTimer);
    }
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }

    // Header offsets of MESSAGES.DAT in file order.
    std::vector<std::uint64_t> fileOrder() {
        // Doors name the members in lower case as often as not.
        const auto file = core::findExisting(home.file("WORK"), "MESSAGES.DAT");
        const auto offsets = messageOffsetsIn(file.value_or(""));
        return {offsets.begin(), offsets.end()};
    }
    std::size_t ordinalOf(std::uint64_t offset) {
        const auto order = fileOrder();
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), offset) -
                                        order.begin());
    }
    std::string userName() { return packets::matchName(app->config()); }

    void checkPacket(const Packet& p);
};

// The from, to and subject a message's index line shows: the whole texts the
// packet gives (HEADERS.DAT or QWKE lines), else the 25-character header's;
// for Blue Wave the .FTI's, which hold them whole.
std::string expectedLine(const Json& m) {
    const Json dat =
        m.contains("headersDat") && m["headersDat"].is_object() ? m["headersDat"] : Json::object();
    const Json kludges =
        m.contains("kludgeLines") && m["kludgeLines"].is_array() ? m["kludgeLines"] : Json::array();
    auto whole = [&](const char* field, const char* datKey, const char* qwkeKey) {
        if (m.contains("fti")) return headerBytes(m["fti"][field].get<std::string>());
        bool given = dat.contains(datKey);
        for (const auto& line : kludges)
            given = given || line.get<std::string>().starts_with(std::string(qwkeKey) + ": ");
        return given ? shown(m[field].get<std::string>())
                     : headerBytes(m["header"][field].get<std::string>());
    };
    return whole("from", dat.contains("Sender") ? "Sender" : "From", "From") + " > " +
           whole("to", "To", "To") + " : " + whole("subject", "Subject", "Subject");
}

void DoorPacketTest::checkPacket(const Packet& p) {
    open(p.path);
    if (HasFatalFailure() || IsSkipped()) return;
    const Json* messages = p.expected.is_null() ? nullptr : &p.expected["messages"];
    const auto order = fileOrder();
    ASSERT_GT(order.size(), 0u);
    if (messages) {
        ASSERT_EQ(order.size(), messages->size());
    }
    ASSERT_EQ(folder().counts().messages, static_cast<int>(order.size()));

    // Every position of the whole list.
    folder().pickCommand(packets::PickMode::Total);
    std::set<std::size_t> reached;
    std::set<std::size_t> toUser;
    for (int k = 1; k <= folder().counts().pick; ++k) {
        folder().chooseMessage(k - 1);
        const auto& message = folder().message();
        const std::size_t n = ordinalOf(message.offset);
        ASSERT_LT(n, order.size()) << "position " << k;
        reached.insert(n);
        const std::string where = p.path + " position " + std::to_string(k);
        const std::string line = withoutMarker(window.list(model::ctl::kPickCombo).items()[k - 1]);
        EXPECT_EQ(line, loadedMessageLine(*app)) << where;
        if (!messages) {
            if (core::equalsIgnoreCase(
                    message.whole.to.empty()
                        ? core::rightTrim(
                              app->module<packets::FolderModule>().message().fields.to.text())
                        : message.whole.to,
                    userName()))
                toUser.insert(n);
            continue;
        }
        const Json& m = (*messages)[n];
        if (m.contains("offset")) {
            EXPECT_EQ(m["offset"].get<std::uint64_t>(), message.offset) << where;
        }
        EXPECT_EQ(line, expectedLine(m)) << where;
        if (m["personal"].get<bool>()) toUser.insert(n);
        expectSameLines(splitOn(editBox.text(), "\r\n"),
                        splitOn(shown(m["body"].get<std::string>()), "\n"), where);
    }
    EXPECT_EQ(reached.size(), order.size()) << "every message has its line";

    // The Personal list: exactly the mail to the user.
    std::set<std::size_t> personal;
    if (!toUser.empty()) {
        folder().pickCommand(packets::PickMode::Personal);
        ASSERT_EQ(folder().pickMode(), packets::PickMode::Personal);
        for (int k = 1; k <= folder().counts().pick; ++k) {
            folder().chooseMessage(k - 1);
            personal.insert(ordinalOf(folder().message().offset));
        }
    } else {
        EXPECT_EQ(folder().counts().personal, 0);
    }
    EXPECT_EQ(personal, toUser) << p.path;
    for (const auto& m : ui.messages())
        EXPECT_NE(m.icon, platform::Icon::Stop) << m.text;
}

// The packet of a door fixture folder and the door's account of it.
Packet doorPacket(const std::string& folder) {
    const Json expected = doorExpected(folder);
    const auto& packets = expected["packets"];
    const std::string name = packets.begin().key();
    const Json& account = packets.begin().value();
    return {doorFixturePath(folder + "/" + name), account};
}

class DoorPacket : public DoorPacketTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DoorPacket, ReadsAsItsDoorWroteIt) {
    KS_SKIP_WITHOUT_DOORS();
    checkPacket(doorPacket(GetParam()));
}

// Every folder of fixtures/doors but the reply packet (not opened for
// reading); a folder added there and not here fails the test below.
constexpr const char* kDoorPackets[] = {
    "enigma-cormpt-bw",     "enigma-cormpt-qwk",     "enigma-marrow-qwke",
    "enigma-quillfx-utf8",  "enigma-saltmrsh-plain", "enigma-tidejct-kludges",
    "vision3-lantern9-qwk",
};
INSTANTIATE_TEST_SUITE_P(Doors, DoorPacket, ::testing::ValuesIn(kDoorPackets));

TEST(DoorPacketList, NamesEveryDoorFolder) {
    KS_SKIP_WITHOUT_DOORS();
    std::set<std::string> listed(std::begin(kDoorPackets), std::end(kDoorPackets));
    for (const auto& folder : doorFixtureFolders())
        if (!folder.ends_with("-rep")) {
            EXPECT_TRUE(listed.contains(folder)) << folder;
        }
}

// A reply to mail whose sender only HEADERS.DAT's Sender and the QWKE From
// line hold whole goes to the whole name, and quotes no QWKE or kludge line.
TEST_F(DoorPacketTest, AReplyGoesToTheWholeSenderAndQuotesOnlyTheText) {
    KS_SKIP_WITHOUT_DOORS();
    const Packet p = doorPacket("enigma-cormpt-qwk");
    open(p.path);
    if (HasFatalFailure() || IsSkipped()) return;
    folder().pickCommand(packets::PickMode::Total);
    for (int k = 1; k <= folder().counts().pick; ++k) {
        folder().chooseMessage(k - 1);
        const Json& m = p.expected["messages"][ordinalOf(folder().message().offset)];
        if (m["from"] != "Bartholomew Fairweather-Lindqvist") continue;
        ui.setNextAnswer(platform::Answer::Yes); // quote the whole message
        app->onMenuCommand(model::cmd::kReply);
        EXPECT_EQ(core::rightTrim(app->module<packets::FolderModule>().message().fields.to.text()),
                  "Bartholomew Fairweather-Lindqvist");
        const std::string reply = editBox.text();
        for (const char* machine : {"@MSGID", "@TZ", "From: ", "Subject: "})
            EXPECT_EQ(reply.find(machine), std::string::npos) << machine << " in\n" << reply;
        EXPECT_NE(reply.find("Revised schedule - please print it:"), std::string::npos) << reply;
        return;
    }
    FAIL() << "no message from Bartholomew Fairweather-Lindqvist";
}

// The Blue Wave packet again, made by the door for a short login name
// ("Ted Vance"): converted mail reads as the door wrote it (lone CR line
// ends, the .FTI's whole fields).
TEST_F(DoorPacketTest, ABlueWavePacketForAShortLoginNameReadsAsItsDoorWroteIt) {
    KS_SKIP_WITHOUT_DOORS();
    Json input = doorInput("enigma-cormpt-bw");
    ASSERT_TRUE(input.is_object());
    const std::string login = input["user"]["username"];
    input["user"]["username"] = "Ted Vance";
    for (auto& m : input["messages"]) {
        const std::string to = m["to"];
        if (to == login) m["to"] = "Ted Vance";
        if (core::equalsIgnoreCase(to, login) && to != login) m["to"] = "TED VANCE";
    }
    TempDir door;
    const Json expected = writeDoorPacket("enigma-write", input, door.path());
    ASSERT_TRUE(expected.is_object());
    const auto& packets = expected["packets"];
    ASSERT_EQ(packets.size(), 1u);
    checkPacket({door.file(packets.begin().key()), packets.begin().value()});
}

class RealPacket : public DoorPacketTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealPacket, EachLineNamesTheMessageItOpens) {
    KS_SKIP_WITHOUT_FIXTURES();
    checkPacket({fixturePath(GetParam()), Json()});
}

INSTANTIATE_TEST_SUITE_P(
    Real, RealPacket,
    ::testing::Values("57951+QwkNet/packets/DEMO1.QWK", "57951+QwkNet/packets/MULTICNF.QWK",
                      "57951+QwkNet/packets/ANSI_DEMO.QWK",
                      "ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/VISION3.QWK",
                      "ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/TESTBBS.QWK"));

} // namespace
} // namespace ks::test
