// The folders, pick lists and marks as the main window uses them, on a small
// packet left in WORK.

#include <gtest/gtest.h>

#include <filesystem>

#include "compose/compose_module.h"
#include "compose/send.h"
#include "core/files.h"
#include "core/text.h"
#include "display/display_module.h"
#include "packets/folder_module.h"
#include "packets/packet_module.h"
#include "platform/recording_canvas.h"
#include "support/app_on_packet.h"
#include "support/next_walk.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::Icon;
using platform::Notice;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;

builder::SampleMessage msg(const char* from, const char* to, const char* subject, int conference,
                           char status = ' ') {
    builder::SampleMessage m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.conference = static_cast<std::uint16_t>(conference);
    m.status = status;
    m.bodyLines = {std::string("Text of ") + subject};
    return m;
}

class FolderTest : public AppOnPacket {
  protected:
    void SetUp() override {
        writePacket({msg("SYSOP", "JOHN DOE", "Welcome", 0), msg("BOB", "ALL", "Hello", 0, '-'),
                     msg("ANN", "CARL", "Re: Hello", 3), msg("CARL", "ANN", "World", 3),
                     msg("SYSOP", "ALL", "Rules", 0)},
                    {{3, "Retro"}});
        if (HasFatalFailure()) return;
        launch();
    }

    std::vector<std::string> pickList() { return window.list(ctl::kPickCombo).items(); }
    std::string workFile() { return *core::readFile(home.file("WORK/MESSAGES.DAT")); }
};

TEST_F(FolderTest, PacketLeftInWorkOpensAsTheInbox) {
    EXPECT_EQ(app->bbsId(), "NODE");
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    EXPECT_EQ(app->module<packets::FolderModule>().counts().messages, 5);
    EXPECT_EQ(app->module<packets::FolderModule>().counts().personal, 1);
    EXPECT_EQ(
        window.list(ctl::kConferenceCombo).items(),
        (std::vector<std::string>{"Main Board - 0 : 2", "Retro - 3 : 2", "Main Board - 0 : 1"}));
    EXPECT_EQ(window.list(ctl::kFolderCombo).items(),
              (std::vector<std::string>{"INBOX", "OUTBOX"}));
    EXPECT_EQ(window.list(ctl::kFolderCombo).selected(), 0);
    // The first message was shown: its unread marker is gone and the file says read.
    EXPECT_EQ(pickList().at(0), "SYSOP > JOHN DOE : Welcome");
    EXPECT_EQ(workFile()[128], '-');
    EXPECT_TRUE(home.exists("NODE.DAT"));
}

// What a widget showing a list is told while a packet opens.
struct Notices {
    int resets = 0, inserts = 0;
    void watch(core::StringList& list) {
        list.setObserver([this](core::StringList::Change change, int) {
            resets += change == core::StringList::Change::Reset;
            inserts += change == core::StringList::Change::Inserted;
        });
    }
};

// Opening a packet gives the conference combo its runs once, at the end of
// the scan, and builds the pick list it shows once.
TEST_F(FolderTest, OpeningAPacketFillsTheConferenceAndPickCombosOnce) {
    Notices runs, picks;
    runs.watch(window.list(ctl::kConferenceCombo));
    picks.watch(window.list(ctl::kPickCombo));
    auto& folder = app->module<packets::FolderModule>();
    folder.clearQuickIndex();
    folder.makeInboxCurrent();
    app->module<packets::PacketModule>().processPacket();

    EXPECT_EQ(runs.resets, 1);
    EXPECT_EQ(runs.inserts, 0);
    EXPECT_EQ(
        window.list(ctl::kConferenceCombo).items(),
        (std::vector<std::string>{"Main Board - 0 : 2", "Retro - 3 : 2", "Main Board - 0 : 1"}));
    EXPECT_EQ(picks.resets, 1);
    EXPECT_EQ(pickList(), (std::vector<std::string>{"SYSOP > JOHN DOE : Welcome"}));
    EXPECT_EQ(window.list(ctl::kPickCombo).selected(), 0);
    EXPECT_TRUE(window.menuChecks.at(421)); // Personal
}

// With no mail for the user the open says so and shows the Total list; that
// list is the only one the pick combo is given (no Personal list first).
TEST_F(FolderTest, OpeningAPacketWithoutPersonalMailBuildsTheTotalListOnce) {
    writePacket({msg("BOB", "ALL", "Hello", 0), msg("ANN", "CARL", "World", 0)});
    Notices picks;
    picks.watch(window.list(ctl::kPickCombo));
    auto& folder = app->module<packets::FolderModule>();
    folder.clearQuickIndex();
    folder.makeInboxCurrent();
    app->module<packets::PacketModule>().processPacket();

    EXPECT_EQ(ui.lastMessage()->text, "No personal messages.");
    EXPECT_EQ(picks.resets, 1);
    EXPECT_EQ(pickList(), (std::vector<std::string>{"BOB > ALL : Hello", "* ANN > CARL : World"}));
    EXPECT_EQ(window.list(ctl::kPickCombo).selected(), 0);
    EXPECT_TRUE(window.menuChecks.at(420)); // Total
    EXPECT_FALSE(window.menuChecks.at(421));
}

TEST_F(FolderTest, PickListCommandsSelectTheirLinesOrSaySo) {
    app->onMenuCommand(cmd::kPickAll);
    EXPECT_EQ(pickList(), (std::vector<std::string>{"BOB > ALL : Hello", "* SYSOP > ALL : Rules"}));
    EXPECT_TRUE(window.menuChecks.at(422));
    EXPECT_FALSE(window.menuChecks.at(420));
    app->onMenuCommand(cmd::kPickOther);
    // Each command shows its first message, which loses its unread marker.
    EXPECT_EQ(pickList(),
              (std::vector<std::string>{"ANN > CARL : Re: Hello", "* CARL > ANN : World"}));
    app->onMenuCommand(cmd::kPickUnread);
    EXPECT_EQ(pickList(),
              (std::vector<std::string>{"CARL > ANN : World", "* SYSOP > ALL : Rules"}));
    app->onMenuCommand(cmd::kPickSubject);
    EXPECT_EQ(pickList().front(), "SYSOP > JOHN DOE : Welcome");
    // A packet without personal mail says so (the counts come with the index).
    app->config().setPacketInfo(model::kUserName, "NOBODY");
    auto& folders = window.list(ctl::kFolderCombo);
    folders.select(folders.findExact("INBOX"));
    app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    app->onMenuCommand(cmd::kPickPersonal);
    EXPECT_EQ(ui.lastMessage()->text, "No personal messages.");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
}

TEST_F(FolderTest, NextAndPreviousFollowTheEndOfListRules) {
    app->onMenuCommand(cmd::kPickTotal);
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 1);
    app->onCommand(ctl::kButtonLast); // at position 1: stays
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 1);
    for (int i = 0; i < 4; ++i)
        app->onCommand(ctl::kButtonNext);
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 5);
    app->onCommand(ctl::kButtonNext); // past the end: back to the first
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 1);
    // Personal at its end goes on to the mail to all.
    app->onMenuCommand(cmd::kPickPersonal);
    app->onMenuCommand(cmd::kNext);
    EXPECT_EQ(pickList(), (std::vector<std::string>{"BOB > ALL : Hello", "SYSOP > ALL : Rules"}));
}

TEST_F(FolderTest, ChoosingAConferenceRunAndAMessage) {
    auto& runs = window.list(ctl::kConferenceCombo);
    runs.select(1);
    app->onCommand(ctl::kConferenceCombo, Notice::SelChange);
    EXPECT_EQ(pickList(),
              (std::vector<std::string>{"ANN > CARL : Re: Hello", "* CARL > ANN : World"}));
    EXPECT_EQ(app->module<packets::FolderModule>().message().fields.from.text().substr(0, 3),
              "ANN");
    window.list(ctl::kPickCombo).select(1);
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 2);
    EXPECT_EQ(pickList().at(1), "CARL > ANN : World"); // read now
    // Next at the end of a run goes to the next run.
    app->onMenuCommand(cmd::kNext);
    EXPECT_EQ(pickList(), (std::vector<std::string>{"SYSOP > ALL : Rules"}));
}

TEST_F(FolderTest, DeleteAndKeepToggleTheMarkByteInPlace) {
    app->onMenuCommand(cmd::kDelete);
    EXPECT_EQ(workFile()[128 + 96], 'D');
    app->onCommand(ctl::kButtonTrash);
    EXPECT_EQ(workFile()[128 + 96], ' ');
    app->onMenuCommand(cmd::kDelete);
    app->onMenuCommand(cmd::kKeep);
    EXPECT_EQ(workFile()[128 + 96], 'K');
    EXPECT_EQ(app->module<packets::FolderModule>().message().fields.password.text(),
              "K           ");
}

TEST_F(FolderTest, SwitchingToTheEmptyOutboxSaysSoAndBackToTheInbox) {
    auto& folders = window.list(ctl::kFolderCombo);
    folders.select(folders.findExact("OUTBOX"));
    app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "NODE.MSG");
    EXPECT_EQ(ui.lastMessage()->text, "\r\nNo messages found.");
    EXPECT_TRUE(pickList().empty());
    // The combo box narrows again after the choice.
    folders.select(folders.findExact("INBOX"));
    app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    EXPECT_EQ(app->module<packets::FolderModule>().counts().messages, 5);
    EXPECT_EQ(pickList().size(), 5u);
}

TEST_F(FolderTest, DeletingAnOutboxMessageAsksFirst) {
    // Two messages in the outbox of NODE.
    builder::QwkBuilder out;
    out.addMessage(msg("JOHN DOE", "BOB", "First", 0));
    out.addMessage(msg("JOHN DOE", "ANN", "Second", 0));
    out.addMessage(msg("JOHN DOE", "ALL", "Third", 0));
    out.setFirstBlock("NODE");
    home.write("OUTBOX/NODE.MSG", out.messagesDat());
    auto& folders = window.list(ctl::kFolderCombo);
    folders.select(folders.findExact("OUTBOX"));
    app->onCommand(ctl::kFolderCombo, Notice::SelChange);
    ASSERT_EQ(app->module<packets::FolderModule>().counts().messages, 3);
    std::string before = home.read("OUTBOX/NODE.MSG");
    ui.setNextAnswer(Answer::No);
    app->onMenuCommand(cmd::kDelete);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nDelete Outbox message?");
    EXPECT_EQ(home.read("OUTBOX/NODE.MSG"), before);
    app->onMenuCommand(cmd::kKeep); // nothing in the OUTBOX
    EXPECT_EQ(home.read("OUTBOX/NODE.MSG"), before);
    ui.setNextAnswer(Answer::Yes);
    app->onMenuCommand(cmd::kDelete);
    EXPECT_EQ(app->module<packets::FolderModule>().counts().messages, 2);
    EXPECT_EQ(home.read("OUTBOX/NODE.MSG").size(), before.size() - 256);
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

TEST_F(FolderTest, TheMessageShownIsPaintedAndTheViewsSwitch) {
    app->onSize(shell::App::SizeKind::Restored, 716, 478);
    platform::RecordingCanvas canvas;
    app->onPaint(canvas);
    std::string texts = canvas.texts();
    EXPECT_NE(texts.find("SYSOP"), std::string::npos);
    EXPECT_NE(texts.find("Welcome"), std::string::npos);
    EXPECT_NE(texts.find("Text of Welcome"), std::string::npos); // the body in the Color Text view
    EXPECT_FALSE(editBox.isVisible());
    // A left click on the header: the Edit Box view with the same text.
    app->onMouse({platform::MouseEvent::Button::Left, 10, 10});
    EXPECT_TRUE(editBox.isVisible());
    EXPECT_EQ(editBox.lineText(0), "Text of Welcome");
    EXPECT_EQ(app->config().byte(cfg::kColourTextView), 0);
    EXPECT_FALSE(window.child(ctl::kScrollBar).visible);
    app->onMouse({platform::MouseEvent::Button::Right, 10, 10});
    EXPECT_FALSE(editBox.isVisible());
    EXPECT_EQ(app->config().byte(cfg::kColourTextView), 1);
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

TEST_F(FolderTest, AReplyFromMarkedLinesIsSentToTheOutbox) {
    app->onSize(shell::App::SizeKind::Restored, 716, 478);
    // Mark the first text line in the Color Text view, then Reply.
    app->onMouse({platform::MouseEvent::Button::Left, 20, 65});
    ASSERT_TRUE(app->module<display::DisplayModule>().state().marked(0));
    app->onMenuCommand(cmd::kReply);
    EXPECT_TRUE(app->module<compose::ComposeModule>().compositionStarted());
    std::string text = editBox.text();
    EXPECT_NE(text.find("> Text of Welcome"), std::string::npos) << text;
    editBox.setSelection(editBox.length(), editBox.length());
    editBox.replaceSelection("\r\nThanks for the welcome.");
    ui.onDialog("MESSAGE", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(519);
        return 519;
    });
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    std::string outbox = home.read("OUTBOX/NODE.MSG");
    ASSERT_GE(outbox.size(), 256u);
    EXPECT_EQ(outbox.substr(128 + 21, 5), "SYSOP"); // To: the sender of the message replied to
    EXPECT_NE(outbox.find("Thanks for the welcome."), std::string::npos);
    EXPECT_NE(outbox.find(" KS 2.10 "), std::string::npos); // the tagline line
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// A packet of `count` messages to all, each of one body block.
class LongPacketTest : public AppOnPacket, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        std::vector<builder::SampleMessage> messages;
        for (int i = 1; i <= GetParam(); ++i) {
            builder::SampleMessage m;
            m.number = i;
            m.subject = "Message " + std::to_string(i);
            m.bodyLines = {"Text"};
            messages.push_back(m);
        }
        writePacket(messages);
        if (HasFatalFailure()) return;
        launch();
        if (HasFatalFailure()) return;
        ASSERT_EQ(folder().counts().messages, GetParam());
    }
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }
    std::string subject() {
        return core::rightTrim(
            app->module<packets::FolderModule>().message().fields.subject.text());
    }
    char statusInFile() {
        auto file = *core::readFile(home.file("WORK/MESSAGES.DAT"));
        return file.at(folder().message().offset);
    }
};

TEST_P(LongPacketTest, EveryMessageIsReachedPastTheSixteenBitPositions) {
    const int n = GetParam();
    app->onMenuCommand(cmd::kLast);
    EXPECT_EQ(folder().pickPosition(), n);
    EXPECT_EQ(subject(), "Message " + std::to_string(n));
    EXPECT_EQ(statusInFile(), '-'); // marked read in MESSAGES.DAT

    // Next across 32,767 and Previous back over it.
    window.list(ctl::kPickCombo).select(32766);
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    EXPECT_EQ(subject(), "Message 32767");
    app->onCommand(ctl::kButtonNext);
    EXPECT_EQ(folder().pickPosition(), 32768);
    EXPECT_EQ(subject(), "Message 32768");
    app->onMenuCommand(cmd::kPrevious);
    EXPECT_EQ(subject(), "Message 32767");

    // The last line of the pick list.
    window.list(ctl::kPickCombo).select(n - 1);
    app->onCommand(ctl::kPickCombo, Notice::SelChange);
    EXPECT_EQ(subject(), "Message " + std::to_string(n));

    // The record keeps a 16-bit copy: clamped, never wrapped.
    app->shutdown();
    model::ConfigRecord stored;
    ASSERT_EQ(model::loadConfiguration(stored, home.path()), model::LoadResult::Loaded);
    EXPECT_EQ(stored.i16(cfg::kPickListPosition), 32767);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongPacketTest, ::testing::Values(40000, 100000));

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// Packets whose last message is short or whose message is longer than the
// body buffer: every message is reached by Next from the first, and a long
// one is shown cut with a line saying so.
class WholePacketTest : public AppOnPacket {
  protected:
    std::unique_ptr<shell::App> open(const std::vector<builder::SampleMessage>& messages,
                                     const std::string& userName = "JOHN DOE",
                                     const std::string& headersDat = "") {
        builder::QwkBuilder b = builder::nodePacket(userName);
        for (const auto& m : messages)
            b.addMessage(m);
        std::filesystem::remove_all(home.file("WORK"));
        EXPECT_TRUE(b.writeTo(home.file("WORK")));
        if (!headersDat.empty()) home.write("WORK/HEADERS.DAT", headersDat);
        auto app = std::make_unique<shell::App>(services(), home.path());
        app->construct();
        EXPECT_TRUE(app->startup(true));
        return app;
    }
};

builder::SampleMessage ofBodyBlocks(const char* subject, int bodyBlocks) {
    builder::SampleMessage m = msg("SYSOP", "ALL", subject, 0);
    m.bodyLines.clear();
    std::string body;
    for (int i = 0; body.size() < static_cast<std::size_t>(bodyBlocks) * 128; ++i)
        body += "Line " + std::to_string(i) + "\xE3";
    body.resize(static_cast<std::size_t>(bodyBlocks) * 128, ' ');
    m.rawBody = body;
    return m;
}

TEST_F(WholePacketTest, EveryMessageIsReachedByNext) {
    struct Case {
        const char* name;
        std::vector<int> bodyBlocks;
    } cases[] = {
        {"last message of one block", {2, 1, 0}},
        {"last message of two blocks", {2, 1, 1}},
        {"a message of 170 blocks", {1, 169, 1}},
        {"one message of 170 blocks", {169}},
    };
    for (const auto& c : cases) {
        std::vector<builder::SampleMessage> ms;
        for (int blocks : c.bodyBlocks)
            ms.push_back(ofBodyBlocks(("M" + std::to_string(ms.size())).c_str(), blocks));
        auto app = open(ms);
        auto& folder = app->module<packets::FolderModule>();
        EXPECT_EQ(folder.counts().messages, static_cast<int>(ms.size())) << c.name;
        const auto inFile = messageOffsetsIn(home.file("WORK/MESSAGES.DAT"));
        EXPECT_EQ(inFile.size(), ms.size()) << c.name;
        EXPECT_EQ(offsetsReachedByNext(*app, 2 * static_cast<int>(ms.size()) + 2), inFile)
            << c.name;
        app->shutdown();
    }
}

TEST_F(WholePacketTest, ALongMessageIsShownCutAtALineWithWhatWasLeftOut) {
    auto app = open({ofBodyBlocks("Long", 169)});
    ASSERT_EQ(app->module<packets::FolderModule>().counts().messages, 1);
    const std::string text = editBox.text();
    EXPECT_EQ(text.find("Line 0"), 0u);
    EXPECT_NE(text.find(" more bytes of this message not shown ...]"), std::string::npos)
        << text.substr(text.size() - 200);
    app->shutdown();
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// A door's UTF-8 body with kludge lines: shown and quoted in CP437 without
// them; Hide Kludge Lines (on by default) shows them again; the file keeps
// every byte.
TEST_F(WholePacketTest, AUtf8BodyIsShownInCp437AndItsKludgesHidden) {
    builder::SampleMessage m = msg("SYSOP", "ALL", "Cafe", 0);
    m.bodyLines.clear();
    m.rawBody = "@MSGID: 1:2/3 1a2b\xE3@TZ: 0100\xE3"
                "Caf\xC3\xA9 \xC2\xBD\xE3SEEN-BY: 1/2\xE3";
    auto app = open({m});
    const std::string before = home.read("WORK/MESSAGES.DAT");
    EXPECT_EQ(editBox.text().substr(0, 10), "Caf\x82 \xAB\r\n");
    EXPECT_EQ(editBox.text().find("MSGID"), std::string::npos);
    EXPECT_EQ(editBox.text().find("SEEN-BY"), std::string::npos);
    EXPECT_TRUE(window.menuChecks[cmd::kHideKludges]);

    app->onMenuCommand(cmd::kHideKludges);
    EXPECT_FALSE(window.menuChecks[cmd::kHideKludges]);
    EXPECT_EQ(editBox.text().substr(0, 20), "@MSGID: 1:2/3 1a2b\r\n");
    EXPECT_NE(editBox.text().find("SEEN-BY: 1/2"), std::string::npos);
    app->onMenuCommand(cmd::kHideKludges);

    ui.setNextAnswer(platform::Answer::Yes); // quote the whole message
    app->onMenuCommand(cmd::kReply);
    const std::string reply = editBox.text();
    EXPECT_NE(reply.find("> Caf\x82 \xAB"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("MSGID"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("@TZ"), std::string::npos) << reply;
    // The body in the file is the door's, byte for byte.
    EXPECT_EQ(home.read("WORK/MESSAGES.DAT").substr(256), before.substr(256));
    app->shutdown();
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// A door writes "joe caller" in CONTROL.DAT and "Joe Caller" in the headers:
// the personal mail is selected as Count counts it, and shown first.
TEST_F(WholePacketTest, PersonalMailIsSelectedWhateverTheLetterCase) {
    auto app = open({msg("SYSOP", "All", "News", 0), msg("SYSOP", "Joe Caller", "For you", 0),
                     msg("BOB", "SUE", "Other", 0)},
                    "joe caller");
    auto& folder = app->module<packets::FolderModule>();
    EXPECT_EQ(folder.counts().personal, 1);
    app->onMenuCommand(cmd::kPickPersonal);
    EXPECT_EQ(folder.pickMode(), packets::PickMode::Personal);
    EXPECT_EQ(window.list(ctl::kPickCombo).items(),
              std::vector<std::string>{"SYSOP > Joe Caller : For you"}); // read now
    EXPECT_EQ(core::rightTrim(app->module<packets::FolderModule>().message().fields.subject.text()),
              "For you");
    app->onMenuCommand(cmd::kPickOther);
    EXPECT_EQ(window.list(ctl::kPickCombo).items(), std::vector<std::string>{"BOB > SUE : Other"});
    app->shutdown();
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// HEADERS.DAT beside MESSAGES.DAT: the pick list, the panel and the Send
// dialog of a reply have the whole subject and sender.
TEST_F(WholePacketTest, HeadersDatGivesTheWholeSubjectAndSender) {
    const std::string subject = "A subject of forty characters, all shown";
    const std::string sender = "Bartholomew Montgomery-Smythe";
    builder::SampleMessage m =
        msg(sender.substr(0, 25).c_str(), "ALL", subject.substr(0, 25).c_str(), 0);
    auto app = open({m}, "JOHN DOE",
                    "[80]\r\nSubject: " + subject + "\r\nTo: ALL\r\nFrom: " + sender + "\r\n");
    EXPECT_EQ(window.list(ctl::kPickCombo).items(),
              std::vector<std::string>{sender + " > ALL : " + subject});
    EXPECT_EQ(app->module<packets::FolderModule>().message().whole.subject, subject);

    ui.setNextAnswer(platform::Answer::Yes);
    app->onMenuCommand(cmd::kReply);
    std::string to, subjectShown;
    ui.onDialog("MESSAGE", [&](FakeDialogHost& host, platform::DialogLogic&) {
        to = host.text(compose::senddlg::kTo);
        subjectShown = host.text(compose::senddlg::kSubject);
        host.press(platform::kCancelId);
        return platform::kCancelId;
    });
    app->onMenuCommand(cmd::kSend);
    EXPECT_EQ(to, sender);
    EXPECT_EQ(subjectShown, subject);
    app->shutdown();
}

} // namespace
} // namespace ks::test
