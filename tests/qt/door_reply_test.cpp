// Replies written in the whole program on packets that doors made, exported
// as a REP and as a Blue Wave .NEW, and read back by the doors' own readers
// (ENiGMA's REP and Blue Wave readers, ViSiON/3's REP reader): every field
// and every line must arrive as the user wrote it. The text box is the real
// Qt one, so characters the PC set lacks reach Send as they do for a user.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bluewave/bluewave_format.h"
#include "compose/send.h"
#include "core/cp437.h"
#include "core/files.h"
#include "formats/utf8_body.h"
#include "model/commands.h"
#include "packets/folder_module.h"
#include "packets/reply_export.h"
#include "platform/programs.h"
#include "qt/qt_edit_box.h"
#include "shell/app.h"
#include "support/archived_app.h"
#include "support/doors.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_ui.h"
#include "support/spawning_programs.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace ks::test {
namespace {

namespace cmd = model::cmd;
namespace ctl = model::ctl;
namespace sd = compose::senddlg;
namespace cfg = model::cfg;
using platform::Answer;
using D = packets::ReplyExportDialog;

const std::string kUrl = "http://example.org/" + std::string(76, 'u');
const std::string kSubject46 = "Lamp oil prices for the winter, and who orders";
const std::string kTo38 = "Maximiliana Featherstonehaugh-Quibbles";

// One reply as the user writes it and as every door must read it.
struct Reply {
    std::string pick;    // part of the pick-list entry to answer; empty: New
    std::string to;      // typed into the dialog; empty: as the dialog shows it
    std::string subject; // likewise (CP437, as the dialog's field holds it)
    int conference = -1; // chosen in the dialog; -1: as it shows
    bool makePrivate = false;
    std::string typed; // UTF-8, typed at the end of the text box
    // What the doors read.
    std::string wantTo, wantSubject;
    int wantConference = 0;
    int wantReplyTo = 0;
    bool wantPrivate = false;
    std::vector<std::string> wantLines; // these lines, consecutive, in the body (UTF-8)
};

// A door-made packet in the QWK directory, opened by the program with the
// real archivers.
class DoorReplyTest : public ArchivedApp<qt::QtEditBox> {
  protected:
    void SetUp() override {
        KS_SKIP_WITHOUT_DOORS();
        ArchivedApp::SetUp();
    }

    // Opens the packet; extra members (name, bytes) are added to it first.
    void open(const std::string& fixture,
              const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        const std::string name = std::filesystem::path(fixture).filename().string();
        const std::string packet = home.file("QWK/" + name);
        std::filesystem::copy_file(doorFixturePath(fixture), packet);
        if (!extra.empty()) {
            // The door's members and the extra ones, packed again.
            TempDir members;
            ASSERT_TRUE(programs.run({buildDir + "/ks-unpack", packet, members.path()}, "", {}));
            for (const auto& [member, bytes] : extra)
                members.write(member, bytes);
            std::vector<std::string> argv{buildDir + "/ks-pack", packet};
            for (const auto& e : core::findFiles(members.path(), "*"))
                argv.push_back(members.file(e.name));
            std::filesystem::remove(packet);
            ASSERT_TRUE(programs.run(argv, "", {})) << programs.lastErrorOutput();
        }
        launch();
        ASSERT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT")
            << "not opened";
    }

    // Types as the user does: each character at the caret, then the box's
    // change notice.
    void type(const std::string& utf8) {
        const QString text = QString::fromStdString(utf8);
        for (QChar c : text) {
            QTextCursor cursor = editBox.widget()->textCursor();
            cursor.insertText(QString(c));
            editBox.widget()->setTextCursor(cursor);
            app->onCommand(ctl::kEditBox, platform::Notice::EditChange);
        }
    }

    // Walks with Next from the first message of all to the one whose header
    // subject begins with `part`.
    void show(const std::string& part) {
        app->onMenuCommand(cmd::kPickTotal);
        app->onMenuCommand(cmd::kFirst);
        for (int i = 0; i < 50; ++i) {
            if (app->module<packets::FolderModule>().message().fields.subject.text().starts_with(
                    part))
                return;
            app->onMenuCommand(cmd::kNext);
        }
        FAIL() << "no message " << part;
    }

    // Writes the reply and sends it; the answers given to Send's questions.
    compose::SendResult write(const Reply& r, std::vector<Answer> answers = {}) {
        if (r.pick.empty()) {
            app->onMenuCommand(cmd::kNew); // over a message shown or sent: nothing asked
        } else {
            show(r.pick);
            ui.setNextAnswer(Answer::Yes); // quote the whole message
            app->onMenuCommand(cmd::kReply);
        }
        QTextCursor end = editBox.widget()->textCursor();
        end.movePosition(QTextCursor::End);
        editBox.widget()->setTextCursor(end);
        type(r.typed);
        for (Answer a : answers)
            ui.setNextAnswer(a);
        std::optional<compose::SendResult> result;
        ui.onDialog("MESSAGE", [&r](FakeDialogHost& d, platform::DialogLogic&) {
            if (!r.to.empty()) d.type(sd::kTo, r.to);
            if (!r.subject.empty()) d.type(sd::kSubject, r.subject);
            if (r.conference >= 0) {
                auto& list = d.list(sd::kConference);
                const std::string suffix = " - " + std::to_string(r.conference);
                for (int i = 0; i < list.count(); ++i)
                    if (std::string(list.get(i)).ends_with(suffix)) d.choose(sd::kConference, i);
            }
            if (r.makePrivate) d.press(sd::kPrivate);
            d.press(sd::kSend);
            return sd::kSend;
        });
        const std::size_t before = outboxSize();
        app->onMenuCommand(cmd::kSend);
        return outboxSize() > before ? compose::SendResult::Sent : compose::SendResult::Cancelled;
    }

    std::size_t outboxSize() {
        const auto files = core::findFiles(home.file("OUTBOX"), "*.MSG");
        if (files.empty()) return 0;
        return core::fileSize(home.file("OUTBOX/" + files[0].name)).value_or(0);
    }

    // Exports the outbox; the packet made.
    std::string exportAs(int button, const std::string& made) {
        ui.onDialog("EXPORT", [button](FakeDialogHost& d, platform::DialogLogic&) {
            d.press(button);
            return D::kDone;
        });
        app->onMenuCommand(cmd::kSaveRep);
        const std::string path = core::joinPath(app->config().path(model::kRepPath), made);
        EXPECT_TRUE(core::fileExists(path)) << path << "; " << programs.lastErrorOutput();
        return path;
    }

    static std::vector<Json> messagesOf(const ToolRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<Json> out;
        for (const auto& j : jsonLines(run.out))
            if (j.value("kind", "") == "message" || j.value("kind", "") == "MESSAGE")
                out.push_back(j);
        return out;
    }
};

// ViSiON/3's bodyQuoted (Go's quoting of the bytes) as the bytes; CP437
// text (anything that is not UTF-8) in UTF-8, to compare with what was typed.
std::string v3Body(const Json& m) {
    const std::string q = m.value("bodyQuoted", "");
    std::string bytes;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] != '\\') {
            bytes += q[i];
            continue;
        }
        const char e = q[++i];
        if (e == 'n')
            bytes += '\n';
        else if (e == 'r')
            bytes += '\r';
        else if (e == 't')
            bytes += '\t';
        else if (e == 'x') {
            bytes += static_cast<char>(std::stoi(q.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            bytes += e;
    }
    return formats::isUtf8Body(bytes) ? bytes : core::cp437ToUtf8(bytes);
}

std::vector<std::string> linesOf(const std::string& body) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = body.find('\n', start);
        std::string line = body.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // ViSiON/3 trims the start of a body: the margin is not compared.
        line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The wanted lines, one after another, somewhere in the body; and no line
// of the program's own extended header.
void expectBody(const std::string& body, const Reply& r, const std::string& door) {
    const auto lines = linesOf(body);
    for (const auto& line : lines)
        EXPECT_FALSE(line.starts_with("@SUBJECT") || line.starts_with("@TO"))
            << door << ": " << line;
    if (r.wantLines.empty()) return;
    std::vector<std::string> want;
    for (const auto& line : r.wantLines)
        want.push_back(linesOf(line)[0]);
    auto at = std::search(lines.begin(), lines.end(), want.begin(), want.end());
    EXPECT_NE(at, lines.end()) << door << " body:\n" << body;
}

int numberOf(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_number() ? m[key].get<int>() : -1;
}

void expectFields(const Json& m, const std::string& body, const Reply& r, const std::string& door) {
    EXPECT_EQ(numberOf(m, "conference"), r.wantConference) << door << " " << r.wantSubject;
    EXPECT_EQ(m.value("to", ""), r.wantTo) << door;
    EXPECT_EQ(m.value("subject", ""), r.wantSubject) << door;
    // A new message links to none: 0, or nothing at all.
    EXPECT_EQ(std::max(numberOf(m, "replyTo"), 0), r.wantReplyTo) << door << " " << r.wantSubject;
    EXPECT_EQ(m.value("private", !r.wantPrivate), r.wantPrivate) << door << " " << r.wantSubject;
    expectBody(body, r, door);
}

std::string headersDatUtf8(const Json& m) {
    const Json& h = m["headersDat"];
    if (h.is_null() || h["values"].is_null()) return "none";
    return h["values"].value("Utf8", "?");
}

// The replies of the issue: a reply in conference 1000 (listed second in an
// unsorted CONTROL.DAT) with a subject of 46 and a link of 95 characters, a
// private new message to a To of 38 with accented letters and two the PC set
// lacks, and a reply to private mail.
std::vector<Reply> repliesFor(const std::string& fromPick, const std::string& fromName, int replyTo,
                              const std::string& privatePick, const std::string& privateFrom,
                              int privateNumber, const std::string& euroLine) {
    Reply link;
    link.pick = fromPick;
    link.to = fromName;
    link.subject = kSubject46;
    link.typed = "Thanks, see " + kUrl + " for more.";
    link.wantTo = fromName;
    link.wantSubject = kSubject46;
    link.wantConference = 1000;
    link.wantReplyTo = replyTo;
    link.wantLines = {"    Thanks, see", "    " + kUrl, "    for more."};

    Reply fresh;
    fresh.to = kTo38;
    fresh.subject = "Caf\x82 Z\x81rich";
    fresh.conference = 0; // ViSiON/3 takes private mail in its private area only
    fresh.makePrivate = true;
    fresh.typed = "Meet at the caf\xC3\xA9 Z\xC3\xBCrich.\n\xE2\x82\xAC \xC5\x91";
    fresh.wantTo = kTo38;
    fresh.wantSubject = "Caf\xC3\xA9 Z\xC3\xBCrich";
    fresh.wantConference = 0;
    fresh.wantPrivate = true;
    fresh.wantLines = {"    Meet at the caf\xC3\xA9 Z\xC3\xBCrich.", euroLine};

    Reply mail;
    mail.pick = privatePick;
    mail.to = privateFrom;
    mail.subject = "Access level";
    mail.typed = "Thank you.";
    mail.wantSubject = mail.subject;
    mail.wantTo = privateFrom;
    mail.wantConference = 0;
    mail.wantReplyTo = privateNumber;
    mail.wantPrivate = true;
    mail.wantLines = {"    Thank you."};
    return {link, fresh, mail};
}

TEST_F(DoorReplyTest, ViSiON3PacketRepliesReadRightByBothDoors) {
    open("vision3-lantern9-qwk/LANTERN9.QWK");
    auto replies = repliesFor("Guild meeting", "Aurelio Castellanos-Quintero", 502,
                              "Your new access", "Rosalind Achebe-Farrow", 501,
                              // No UTF-8 for ViSiON/3: mapped as the display maps them.
                              "    EUR o");
    for (const auto& r : replies)
        ASSERT_EQ(write(r), compose::SendResult::Sent) << r.wantSubject;
    // Nothing could not be written, so nothing was asked.
    for (const auto& m : ui.messages())
        EXPECT_EQ(m.text.find("cannot be sent"), std::string::npos) << m.text << "\n"
                                                                    << editBox.text();

    const std::string rep = exportAs(D::kExport, "LANTERN9.REP");
    const auto enigma = messagesOf(runTool({doorTool("enigma-read"), "--mode", "rep", rep}));
    const auto v3 =
        messagesOf(runTool({doorTool("v3read"), "-bbsid", "LANTERN9", "-map",
                            "0=PRIVMAIL:private_mail,1=MAIN,2=OIL,300=ARCHIVE,1000=LAMP", rep}));
    ASSERT_EQ(enigma.size(), replies.size());
    ASSERT_EQ(v3.size(), replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        expectFields(enigma[i], enigma[i].value("body", ""), replies[i], "ENiGMA");
        expectFields(v3[i], v3Body(v3[i]), replies[i], "ViSiON/3");
        // The user's name as the BBS gave it (ViSiON/3 lower-cases it).
        EXPECT_EQ(enigma[i].value("from", ""), "marek szczepanski");
        // Sections for the long fields only, never in UTF-8.
        EXPECT_EQ(headersDatUtf8(enigma[i]), i == 2 ? "none" : "false") << i;
    }
    // The accented letters went as CP437 bytes.
    EXPECT_NE(v3[1].value("bodyQuoted", "").find("caf\\x82 Z\\x81rich"), std::string::npos)
        << v3[1].value("bodyQuoted", "");
}

const std::string kCormptUser = "Theodosia Brackenridge-Vance";
const char* kCormptMap = "0=PRIVMAIL:private_mail,1=MAIN,2=DOCK,1000=LOG";

std::vector<Reply> cormptReplies(const std::string& euroLine) {
    return repliesFor("Fog signal", "Bartholomew Fairweather-Lindqvist", 1202, "Your sysop",
                      "Wilhelmina Ostrander", 1201, euroLine);
}

// ENiGMA's packet says Utf8 in HEADERS.DAT: the message with characters the
// PC set lacks goes in UTF-8 and says so; the others stay CP437.
TEST_F(DoorReplyTest, EnigmaPacketRepliesReadRightAndTheEuroGoesAsUtf8) {
    TimeZoneScope zone(kNewYork);
    open("enigma-cormpt-qwk/CORMPT.QWK");
    const auto replies = cormptReplies("    \xE2\x82\xAC \xC5\x91");
    for (const auto& r : replies)
        ASSERT_EQ(write(r), compose::SendResult::Sent) << r.wantSubject;
    for (const auto& m : ui.messages())
        EXPECT_EQ(m.text.find("cannot be sent"), std::string::npos) << m.text;

    const std::string rep = exportAs(D::kExport, "CORMPT.REP");
    const auto enigma = messagesOf(runTool({doorTool("enigma-read"), "--mode", "rep", rep}));
    const auto v3 =
        messagesOf(runTool({doorTool("v3read"), "-bbsid", "CORMPT", "-map", kCormptMap, rep}));
    ASSERT_EQ(enigma.size(), replies.size());
    ASSERT_EQ(v3.size(), replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        expectFields(enigma[i], enigma[i].value("body", ""), replies[i], "ENiGMA");
        expectFields(v3[i], v3Body(v3[i]), replies[i], "ViSiON/3");
        // The whole name of 28 characters in Sender, where ENiGMA looks for
        // it (and then keeps the header's 25: its reader stores Sender in a
        // field it does not use).
        EXPECT_EQ(enigma[i]["headersDat"]["values"].value("Sender", ""), kCormptUser);
        EXPECT_EQ(enigma[i].value("from", ""), kCormptUser.substr(0, 25));
        EXPECT_EQ(headersDatUtf8(enigma[i]), i == 1 ? "true" : "false") << i;
    }
    // Written when the clock said (New York time, UTC-5 in January).
    EXPECT_EQ(enigma[0]["headersDat"]["values"].value("WhenWritten", ""),
              "19950101000000-0500 212C");
    EXPECT_EQ(enigma[0].value("timestamp", ""), "1995-01-01T05:00:00+00:00");
}

// A BBS that sent QWKE (TOREADER.EXT beside the door's packet) also gets the
// long fields as QWKE lines at the top, which ENiGMA takes as such; the
// program's own extended lines never reach it.
TEST_F(DoorReplyTest, AQwkePacketGetsQwkeLinesTheDoorTakesAsFields) {
    open("enigma-cormpt-qwk/CORMPT.QWK", {{"TOREADER.EXT", "AREA 1000 a\r\n"}});
    auto replies = cormptReplies("    \xE2\x82\xAC \xC5\x91");
    replies.resize(2);
    for (const auto& r : replies)
        ASSERT_EQ(write(r), compose::SendResult::Sent) << r.wantSubject;
    const std::string rep = exportAs(D::kExport, "CORMPT.REP");
    const auto enigma = messagesOf(runTool({doorTool("enigma-read"), "--mode", "rep", rep}));
    ASSERT_EQ(enigma.size(), replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        expectFields(enigma[i], enigma[i].value("body", ""), replies[i], "ENiGMA");
        for (const auto& line : linesOf(enigma[i].value("body", "")))
            EXPECT_FALSE(line.starts_with("To: ") || line.starts_with("Subject: ")) << line;
    }
    // In the REP: the first message starts with its QWKE lines and a blank line.
    TempDir unpacked;
    ASSERT_TRUE(programs.run({buildDir + "/ks-unpack", rep, unpacked.path()}, "", {}));
    const std::string messages = unpacked.read("CORMPT.MSG");
    const std::string head =
        "To: Bartholomew Fairweather-Lindqvist\xE3Subject: " + kSubject46 + "\xE3\xE3";
    EXPECT_EQ(messages.substr(256, head.size()), head);
}

// With UTF-8 replies turned off in Setup System, "EUR o" goes in CP437; a
// character with no stand-in is announced first, and Cancel keeps the text
// to change.
TEST_F(DoorReplyTest, WhatTheSetCannotHoldIsAnnouncedBeforeTheOutbox) {
    open("enigma-cormpt-qwk/CORMPT.QWK");
    app->config().setFlag(cfg::kUtf8RepliesOff, true);
    Reply r = cormptReplies("")[1];
    r.typed += " \xE4\xB8\xAD\xF0\x9F\xA6\x85"; // a Chinese letter and an eagle
    EXPECT_EQ(write(r, {Answer::Cancel}), compose::SendResult::Cancelled);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text,
              "2 characters cannot be sent in this BBS's character set: shown as ?");
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::OkCancel);
    EXPECT_FALSE(home.exists("OUTBOX/CORMPT.MSG"));
    // The text stays as typed, shown, to be changed.
    EXPECT_NE(editBox.widget()->toPlainText().toStdString().find("\xE4\xB8\xAD\xF0\x9F\xA6\x85"),
              std::string::npos);
    EXPECT_TRUE(editBox.isVisible());

    // OK sends it with the two as '?'.
    ui.setNextAnswer(Answer::Ok);
    ui.onDialog("MESSAGE", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(sd::kSend);
        return sd::kSend;
    });
    app->onMenuCommand(cmd::kSend);
    const std::string rep = exportAs(D::kExport, "CORMPT.REP");
    const auto enigma = messagesOf(runTool({doorTool("enigma-read"), "--mode", "rep", rep}));
    ASSERT_EQ(enigma.size(), 1u);
    r.wantLines = {"    Meet at the caf\xC3\xA9 Z\xC3\xBCrich.", "    EUR o ??"};
    expectBody(enigma[0].value("body", ""), r, "ENiGMA");
    EXPECT_EQ(headersDatUtf8(enigma[0]), "false");
}

// The same replies as a Blue Wave upload: ENiGMA's Blue Wave reply reader
// takes the whole To and Subject from the .UPL and a text without the
// program's extended lines.
TEST_F(DoorReplyTest, BlueWaveUploadReadRightByEnigma) {
    open("enigma-cormpt-qwk/CORMPT.QWK");
    const auto replies = cormptReplies("    EUR o");
    for (const auto& r : replies)
        ASSERT_EQ(write(r), compose::SendResult::Sent) << r.wantSubject;
    const std::string upload = exportAs(bluewave::kExportButton, "CORMPT.NEW");
    const auto enigma = messagesOf(runTool({doorTool("enigma-read"), upload}));
    ASSERT_EQ(enigma.size(), replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        Reply r = replies[i];
        // The .UPL holds 35 characters of To.
        r.wantTo = r.wantTo.substr(0, 35);
        EXPECT_EQ(enigma[i].value("to", ""), r.wantTo);
        EXPECT_EQ(enigma[i].value("subject", ""), r.wantSubject);
        EXPECT_EQ(std::max(numberOf(enigma[i], "replyTo"), 0), r.wantReplyTo) << i;
        EXPECT_EQ(enigma[i].value("private", !r.wantPrivate), r.wantPrivate) << i;
        expectBody(enigma[i].value("body", ""), r, "ENiGMA Blue Wave");
        EXPECT_FALSE(enigma[i].value("echoTag", "").empty()) << i;
    }
}

} // namespace
} // namespace ks::test
