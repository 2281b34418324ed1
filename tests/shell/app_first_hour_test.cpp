// What a new user meets in the first hour: on a small packet left in WORK,
// bulletins painted when chosen, the Total list for a packet without personal
// mail, the scroll bar after Import Text; with the real archivers, the read
// marks kept through a normal Exit and a packet that cannot be unpacked.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "compose/compose_module.h"
#include "compose/draft_guard.h"
#include "compose/send.h"
#include "core/files.h"
#include "display/display_module.h"
#include "packet_builder/qwk_builder.h"
#include "packet_builder/zip_writer.h"
#include "packets/folder_module.h"
#include "packets/packet_manager.h"
#include "packets/packet_module.h"
#include "platform/recording_canvas.h"
#include "support/app_on_packet.h"
#include "support/archived_app.h"

namespace ks::test {
namespace {

using platform::Icon;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;

// Drives the program through commands, scrolling and timer ticks, and reads the outcome from the
// fake window, the edit box or a fresh paint. Tests that want a packet open from the beginning
// call start(); one whose packet arrives later calls launch() first.
class FirstHourTest : public AppOnPacket {
  protected:
    // The packet NODE for JOHN DOE left in WORK, and the program started on it.
    void start(const std::vector<builder::SampleMessage>& messages) {
        writePacket(messages);
        launch();
    }
    // Hides the base launch() so that the window also has a known size. The view's arithmetic
    // depends on it: at a height of 478 the paging test below counts on 33 text rows.
    void launch() {
        AppOnPacket::launch();
        // A fatal failure inside the base launch() ends that function but not this one, so it has
        // to be looked for here before app is used.
        if (HasFatalFailure()) return;
        app->onSize(shell::App::SizeKind::Restored, 716, 478);
    }
    std::vector<std::string> pickList() { return window.list(ctl::kPickCombo).items(); }
    // Paints the whole window anew on a recording canvas and returns the text drawn, so a check on
    // it sees what the user would see, not merely what the edit box holds.
    std::string painted() {
        platform::RecordingCanvas canvas;
        app->onPaint(canvas);
        return canvas.texts();
    }
    int topLine() { return app->module<display::DisplayModule>().state().topLine; }
};

TEST_F(FirstHourTest, TheChosenBulletinIsPaintedAtOnce) {
    // Forty body lines are more than the 33 rows of the window, so there is something to scroll.
    start({msg("SYSOP", "JOHN DOE", "Welcome", 40)});
    home.write("WORK/BLT-0.1", "Board rules\r\nBe kind.\r\n");
    // Scrolled down in the long message first.
    for (int i = 0; i < 3; ++i)
        app->onScroll(display::ScrollAction::LineDown, 0);
    ASSERT_EQ(topLine(), 3);
    // The handler has to be in place before the command runs the dialog. It presses OK without
    // touching the list, so the bulletin opened is the one the dialog has selected by itself.
    ui.onDialog("BULLETINS", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    // The counter runs on from the start of the program, so the value just before the command is
    // kept and only the growth after it counts.
    const int repaints = window.windowRepaints;
    app->onMenuCommand(cmd::kBulletins);
    EXPECT_GT(window.windowRepaints, repaints); // no resize needed
    EXPECT_EQ(topLine(), 0);
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_NE(painted().find("Board rules"), std::string::npos);
}

// A new home steals no tagline on its own while the user reads on; the
// Steal button still takes the marked text.
TEST_F(FirstHourTest, ANewHomeStealsOnlyWhenAsked) {
    auto tagged = [](const char* from, const char* subject) {
        builder::SampleMessage m = msg(from, "ALL", subject);
        // Replaces the body msg() made with one that ends in a tagline, the line starting with
        // three dots, above the closing dashes.
        m.bodyLines = {"Hello there", "... Keep the rubber side down", "---"};
        return m;
    };
    start({tagged("BOB", "One"), tagged("ANN", "Two")});
    // Counts the Steal dialog among all dialogs run since the test began, so the expected total is
    // 0 after Next and 1 after the button.
    auto steals = [this] {
        const auto run = ui.dialogsRun();
        return std::count(run.begin(), run.end(), "STEALTAG");
    };
    // Goes from the first tagged message to the second, so there was a tagline to take both on the
    // message left and on the one now shown.
    app->onMenuCommand(cmd::kNext);
    EXPECT_EQ(steals(), 0);
    EXPECT_TRUE(app->config().flag(cfg::kAutoGrabOff));

    const std::string text = editBox.text();
    // If the text is missing, find() gives npos, which becomes -1 as an int and is stopped by the
    // check that follows, before it can be used as a selection.
    const auto at = static_cast<int>(text.find("Keep the rubber side down"));
    ASSERT_GE(at, 0);
    // The tagline is 25 characters long, so the selection covers exactly its words and leaves out
    // the three dots and the space before them.
    editBox.setSelection(at, at + 25);
    ui.onDialog("STEALTAG", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onCommand(ctl::kButtonSteal);
    EXPECT_EQ(steals(), 1);
    // The line end is part of the search, so the stolen text must close its line in the tagline
    // file with nothing trailing after it.
    EXPECT_NE(home.read("KS.TAG").find("Keep the rubber side down\r\n"), std::string::npos);
}

TEST_F(FirstHourTest, APacketWithoutPersonalMailShowsTheTotalList) {
    // Starting without a packet matters here: the packet then has to be opened by the running
    // program and not by its startup.
    launch(); // nothing in WORK: the default database
    // The packet arrives from the un-archiver.
    writePacket(
        {msg("BOB", "ALL", "Hello"), msg("ANN", "CARL", "Lunch"), msg("CARL", "ANN", "Re: Lunch")});
    // Setting the flag by hand takes the place of a finished un-archiver. The packet is then
    // opened from the timer, which is why ticks follow and no open command.
    app->module<packets::PacketModule>().workflow().waiting = true;
    for (int i = 0; i < 6; ++i)
        app->onTimer(ctl::kMainTimer);
    ASSERT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "No personal messages.");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
    // None of the three messages is to JOHN DOE, so all are listed. The star marks an unread
    // message; the first line has none because that message is already on the screen.
    EXPECT_EQ(pickList(), (std::vector<std::string>{"BOB > ALL : Hello", "* ANN > CARL : Lunch",
                                                    "* CARL > ANN : Re: Lunch"}));
    EXPECT_TRUE(window.menuChecks.at(cmd::kPickTotal));
    EXPECT_NE(painted().find("Hello line 1"), std::string::npos);
    // The first message is read, in the packet's file.
    EXPECT_EQ(core::readFile(home.file("WORK/MESSAGES.DAT"))->at(128), '-');
}

TEST_F(FirstHourTest, ImportTextPutsTheScrollBarAtTheTopWithTheText) {
    start({msg("SYSOP", "JOHN DOE", "Welcome", 40)});
    for (int i = 0; i < 5; ++i)
        app->onScroll(display::ScrollAction::LineDown, 0);
    // The bar has to stand away from the top before the import, otherwise a position of 0
    // afterwards could be a leftover.
    ASSERT_EQ(window.scrollPosition, 5);
    std::string text;
    // Sixty lines against 33 rows: the imported text is itself too long for the window, so the
    // scroll bar needs a real range and not just a reset position.
    for (int i = 1; i <= 60; ++i)
        text += "Imported line " + std::to_string(i) + "\r\n";
    home.write("NOTES.TXT", text);
    // The file chooser's answer is queued beforehand, because the command asks for the name while
    // it runs.
    ui.setNextOpenFile(home.file("NOTES.TXT"));
    app->onMenuCommand(cmd::kImportText);
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_EQ(topLine(), 0);
    EXPECT_GT(window.scrollMax, 1);
    EXPECT_NE(painted().find("Imported line 1"), std::string::npos);
}

// The keys of the Color Text view: 100 body lines, 33 rows on the screen.
TEST_F(FirstHourTest, NavigationKeysMoveThePaintedTextAndSpaceGoesOnToTheNext) {
    // Both messages are to the user, so the second is in the same pick list as the first and Space
    // has somewhere to go.
    start({msg("SYSOP", "JOHN DOE", "Welcome", 100), msg("BOB", "JOHN DOE", "Hello")});
    using display::ViewKey;
    // The steps below hold for the Color Text view alone; in the Edit Box view the same keys are
    // turned down, as the end of this test shows.
    ASSERT_EQ(app->config().byte(cfg::kColourTextView), 1);
    const int lines = editBox.lineCount();
    // 396 pixels at 12 a row make 33 rows. End therefore puts the top at lines - 33, with the last
    // line in the bottom row.
    const int rows = (478 - 82) / 12;
    // Leaves enough text below the first screen that the paging steps are not cut short by the end
    // of the message.
    ASSERT_GT(lines, rows + 20);
    struct Step {
        ViewKey key;
        int topLine;
    };
    const int pageSize = (478 - 91) / 12;
    // Each step starts where the one before it ended, so the order is part of the expected values:
    // Home after End gives PageDown a start at 0, and the last LineUp goes from 31 to 30.
    const std::vector<Step> steps = {
        {ViewKey::LineDown, 1},
        {ViewKey::LineDown, 2},
        {ViewKey::LineUp, 1},
        {ViewKey::End, lines - rows},
        {ViewKey::Home, 0},
        {ViewKey::PageDown, pageSize - 1},
        {ViewKey::PageUp, 0},
        {ViewKey::Space, pageSize - 1},
        {ViewKey::LineUp, pageSize - 2},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int repaints = window.windowRepaints;
        // A true result means the view took the key. The top line, the repaint and the scroll bar
        // are then checked separately, since one could change without the others.
        EXPECT_TRUE(app->onViewKey(steps[i].key)) << i;
        EXPECT_EQ(topLine(), steps[i].topLine) << i;
        EXPECT_GT(window.windowRepaints, repaints) << i;
        EXPECT_EQ(window.scrollPosition, steps[i].topLine) << i;
    }
    EXPECT_NE(painted().find("Welcome line " + std::to_string(pageSize - 1)), std::string::npos);
    // Space at the end of the message: the next one.
    ASSERT_TRUE(app->onViewKey(ViewKey::End));
    // The number of presses needed to leave the message is left open, but each one must be taken
    // by the view, or the test stops here.
    while (app->module<packets::FolderModule>().pickPosition() == 1)
        ASSERT_TRUE(app->onViewKey(ViewKey::Space));
    EXPECT_EQ(app->module<packets::FolderModule>().pickPosition(), 2);
    EXPECT_EQ(topLine(), 0);
    EXPECT_NE(painted().find("Hello line 1"), std::string::npos);
    // In the Edit Box view the keys are the text box's.
    app->onMenuCommand(cmd::kEditBox);
    // False hands the key back to the caller, so the text box can move its own caret, and the
    // Color Text position stays where it was.
    EXPECT_FALSE(app->onViewKey(ViewKey::LineDown));
    EXPECT_EQ(topLine(), 0);
}

// A draft and the commands that would replace it.
class DraftTest : public FirstHourTest {
  protected:
    // The four leading spaces are not typed by the test: New puts them in the edit box, and the
    // typed words follow them.
    const std::string draft = "    Dear Bob, about the meeting";
    void SetUp() override {
        start({msg("SYSOP", "JOHN DOE", "Welcome"), msg("BOB", "ALL", "Hello"),
               msg("ANN", "ALL", "Rules")});
        // Over the message shown New asks nothing.
        const std::size_t boxes = ui.messages().size();
        app->onMenuCommand(cmd::kNew);
        ASSERT_EQ(ui.messages().size(), boxes);
        // An empty selection at the very end makes replaceSelection() add to the text, as typing
        // would, instead of overwriting the indent.
        editBox.setSelection(editBox.length(), editBox.length());
        editBox.replaceSelection("Dear Bob, about the meeting");
        ASSERT_EQ(editBox.text(), draft);
    }
    // Looks at the latest box only, which may be an old one. The tests therefore also compare the
    // number of boxes where it matters that a new question came.
    bool asked() const {
        return ui.lastMessage() && ui.lastMessage()->text == compose::kDiscardDraftQuestion;
    }
    // Acts as the user does with a combo box: the selection has already moved when the program
    // gets the notice. A program that refuses the choice must therefore put the old selection back
    // itself.
    void choose(int comboId, const std::string& entry) {
        auto& list = window.list(comboId);
        list.select(list.findPrefix(entry));
        app->onCommand(comboId, platform::Notice::SelChange);
    }
};

TEST_F(DraftTest, EveryCommandThatWouldReplaceTheDraftAsksAndNoKeepsIt) {
    // Menu entries, buttons and list choices are tried one after another on the same draft. That
    // works because a No must leave everything as it was, so each row also starts from the state
    // the previous refusal left.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Ctrl+T", [&] { app->onMenuCommand(cmd::kPickTotal); }},
        {"Ctrl+A", [&] { app->onMenuCommand(cmd::kPickAll); }},
        {"Ctrl+B", [&] { app->onMenuCommand(cmd::kPickSubject); }},
        {"Ctrl+C", [&] { app->onMenuCommand(cmd::kPickConference); }},
        {"Ctrl+O", [&] { app->onMenuCommand(cmd::kPickOther); }},
        {"Ctrl+P", [&] { app->onMenuCommand(cmd::kPickPersonal); }},
        {"Ctrl+U", [&] { app->onMenuCommand(cmd::kPickUnread); }},
        {"Next", [&] { app->onMenuCommand(cmd::kNext); }},
        {"Next button", [&] { app->onCommand(ctl::kButtonNext); }},
        {"Previous", [&] { app->onMenuCommand(cmd::kPrevious); }},
        {"Last button", [&] { app->onCommand(ctl::kButtonLast); }},
        {"First", [&] { app->onMenuCommand(cmd::kFirst); }},
        {"Last", [&] { app->onMenuCommand(cmd::kLast); }},
        {"Reply", [&] { app->onMenuCommand(cmd::kReply); }},
        {"Reply button", [&] { app->onCommand(ctl::kButtonReply); }},
        {"Search", [&] { app->onMenuCommand(cmd::kSearch); }},
        {"Query button", [&] { app->onCommand(ctl::kButtonQuery); }},
        {"Results button", [&] { app->onCommand(ctl::kButtonResults); }},
        {"Open Packet", [&] { app->onMenuCommand(cmd::kOpenPacket); }},
        {"Qwk button", [&] { app->onCommand(ctl::kButtonQwk); }},
        {"Database manager", [&] { app->onMenuCommand(cmd::kDatabaseManager); }},
        {"Db button", [&] { app->onCommand(ctl::kButtonDb); }},
        {"Pack", [&] { app->onMenuCommand(cmd::kPack); }},
        {"Overview", [&] { app->onMenuCommand(cmd::kOverview); }},
        {"folder list", [&] { choose(ctl::kFolderCombo, "OUTBOX"); }},
        {"message list", [&] { choose(ctl::kPickCombo, "BOB"); }},
    };
    // The message header is kept apart from the text in the edit box, so it is remembered too: a
    // command could spare the text and still load another message's addressee.
    const std::string header = app->module<packets::FolderModule>().message().fields.to.text();
    for (const auto& [name, command] : commands) {
        const std::size_t boxes = ui.messages().size(), dialogs = ui.dialogsRun().size();
        ui.setNextAnswer(platform::Answer::No);
        command();
        // Exactly one more box shows that the command stopped at the question; had it gone on, its
        // own messages would have been counted as well.
        EXPECT_EQ(ui.messages().size(), boxes + 1) << name; // the question, nothing more
        EXPECT_TRUE(asked()) << name;
        EXPECT_EQ(ui.lastMessage()->icon, Icon::Question) << name;
        EXPECT_EQ(editBox.text(), draft) << name;
        EXPECT_EQ(ui.dialogsRun().size(), dialogs) << name; // no packet manager
        EXPECT_EQ(app->module<packets::FolderModule>().message().fields.to.text(), header) << name;
    }
    // The lists show what they showed.
    EXPECT_EQ(window.list(ctl::kFolderCombo).get(window.list(ctl::kFolderCombo).selected()),
              "INBOX");
    EXPECT_EQ(window.list(ctl::kPickCombo).selected(), 0);
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    // And the draft is sent as it stands.
    app->module<packets::FolderModule>().message().fields.subject.set("Meeting");
    // Registered only now, after the refused commands, since none of them may open a dialog.
    ui.onDialog("MESSAGE", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(519);
        return 519;
    });
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    EXPECT_NE(home.read("OUTBOX/NODE.MSG").find("Dear Bob, about the meeting"), std::string::npos);
}

TEST_F(DraftTest, YesLetsTheCommandReplaceTheDraft) {
    ui.setNextAnswer(platform::Answer::Yes);
    app->onMenuCommand(cmd::kPickTotal);
    EXPECT_TRUE(asked());
    // The Total list holds the three messages of the packet, so the command really ran after the
    // Yes.
    EXPECT_EQ(pickList().size(), 3u);
    EXPECT_NE(editBox.text().find("Welcome line 1"), std::string::npos);
    // Agreeing ends the composition as well as replacing its text, and that is what keeps the
    // following Next from asking again.
    EXPECT_FALSE(app->module<compose::ComposeModule>().compositionStarted());
    // Nothing is being written now: the next command asks nothing.
    const std::size_t boxes = ui.messages().size();
    app->onMenuCommand(cmd::kNext);
    EXPECT_EQ(ui.messages().size(), boxes);
}

TEST_F(DraftTest, ASentDraftIsNoLongerAskedAbout) {
    ui.onDialog("MESSAGE", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(519);
        return 519;
    });
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    const std::size_t boxes = ui.messages().size();
    // The same command that asked about the unsent draft in the test above; here the box count
    // must not move, and the edit box goes back to the first message.
    app->onMenuCommand(cmd::kPickTotal);
    EXPECT_EQ(ui.messages().size(), boxes);
    EXPECT_NE(editBox.text().find("Welcome line 1"), std::string::npos);
}

// The header panel says where the message went until the next one shows.
TEST_F(DraftTest, TheHeaderPanelSaysTheMessageWentToTheOutbox) {
    ui.onDialog("MESSAGE", [](FakeDialogHost& d, platform::DialogLogic&) {
        // This check runs while the Send dialog is open, inside app->onMenuCommand(). The subject
        // of the message shown before New must not have been carried over.
        EXPECT_EQ(d.text(compose::senddlg::kSubject), ""); // New after "Welcome"
        d.press(compose::senddlg::kSend);
        return compose::senddlg::kSend;
    });
    // Without this look before sending, the note found afterwards might have been on the panel all
    // along.
    EXPECT_EQ(painted().find("Sent to the OUTBOX"), std::string::npos);
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    EXPECT_NE(painted().find("Sent to the OUTBOX"), std::string::npos);
    app->onMenuCommand(cmd::kNext);
    // One paint serves both checks, so the new message's text and the missing note are seen on the
    // same screen.
    const std::string next = painted();
    EXPECT_NE(next.find("Hello line 1"), std::string::npos);
    EXPECT_EQ(next.find("Sent to the OUTBOX"), std::string::npos);
}

// A packet from the QWK directory, opened and unpacked by the real
// ks-unpack and packed again by ks-pack.
class ArchivedPacketTest : public ArchivedApp<> {
  protected:
    void writePacket() {
        builder::QwkBuilder b = builder::nodePacket();
        b.addMessage(msg("SYSOP", "JOHN DOE", "Welcome"));
        b.addMessage(msg("BOB", "ALL", "Hello"));
        b.addMessage(msg("ANN", "ALL", "Rules"));
        ASSERT_TRUE(b.writePacket(home.file("QWK/NODE.QWK")));
    }
    // A missing or unreadable file gives an empty string, so callers can compare contents without
    // handling errors.
    std::string workMessages() {
        auto path = core::findExisting(home.file("WORK"), "MESSAGES.DAT");
        return path ? core::readFile(*path).value_or("") : "";
    }
    std::vector<std::string> messageTexts() const { return ui.messageTexts(); }
};

TEST_F(ArchivedPacketTest, ReadMarksSurviveANormalExit) {
    std::filesystem::create_directories(home.file("QWK"));
    writePacket();
    launch();
    ASSERT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    // Two messages read: the personal one, and with Next the first to all.
    app->onMenuCommand(cmd::kNext);
    // Each of these messages takes a header and one body block, 256 bytes together, so after the
    // first 128 bytes the status bytes lie at 128, 384 and 640. The first two must both be dashes
    // before the exit.
    ASSERT_EQ(workMessages().substr(128, 1) + workMessages().substr(384, 1), "--");
    ui.setNextAnswer(platform::Answer::Yes);
    app->onCommand(ctl::kButtonExit);
    ASSERT_TRUE(window.closed);
    // The Exit command has only closed the window; packing and the erasing of WORK happen here, so
    // the checks on the files come after it.
    app->shutdown(); // "At exit": erase WORK
    EXPECT_EQ(messageTexts().back(), "Wait for archiver.");
    // With WORK empty, the read marks seen after the next start can only have come out of the
    // packed file.
    EXPECT_TRUE(core::findFiles(home.file("WORK"), "*.*").empty());
    ASSERT_TRUE(home.exists("QWK/NODE.QWK"));
    // Unpacked whole by ks-unpack: no former copy is kept.
    EXPECT_TRUE(core::findFiles(home.file("BACKUPS"), "*.*").empty());

    launch(); // offered as new again, and opened
    const std::string bytes = workMessages();
    // Stops the test before the bytes are indexed, as the string is empty when MESSAGES.DAT was
    // not unpacked.
    ASSERT_GE(bytes.size(), 768u);
    EXPECT_EQ(bytes[128], '-');
    EXPECT_EQ(bytes[384], '-');
    // The third is unread still; the first shown again is the personal one.
    EXPECT_EQ(window.list(ctl::kPickCombo).items(),
              (std::vector<std::string>{"SYSOP > JOHN DOE : Welcome"}));
    // The unread message must come back unread, which shows that the marks were kept one by one
    // and not set for the whole packet.
    EXPECT_EQ(bytes[640], ' ');
}

// Two members of one name in another letter case: the packet is refused
// whole, and Exit packs nothing over it.
TEST_F(ArchivedPacketTest, APacketOfMembersDifferingOnlyInLetterCaseIsRefusedAndKept) {
    builder::QwkBuilder b = builder::nodePacket();
    b.addMessage(msg("SYSOP", "JOHN DOE", "Welcome"));
    // The builder's own members are taken as a list so that a second one, a single blank block
    // under the lower-case name, can be added before the archive is written.
    auto members = b.packetMembers();
    members.push_back({"messages.dat", std::string(128, ' ')});
    std::filesystem::create_directories(home.file("QWK"));
    ASSERT_TRUE(builder::writeZip(home.file("QWK/NODE.QWK"), members));
    // The bytes are kept so that the file can be compared as a whole after Exit and shutdown.
    const std::string packet = home.read("QWK/NODE.QWK");
    launch();
    const std::string expected = "UnArchiver failed.\r\nks-unpack: " + home.file("QWK/NODE.QWK") +
                                 ": members MESSAGES.DAT and messages.dat differ only in letter "
                                 "case; nothing extracted";
    EXPECT_NE(std::find(messageTexts().begin(), messageTexts().end(), expected),
              messageTexts().end());
    // The refusal comes before the first member is written, so not even the properly named one may
    // be in WORK.
    EXPECT_FALSE(core::findExisting(home.file("WORK"), "MESSAGES.DAT"));
    ui.setNextAnswer(platform::Answer::Yes);
    app->onCommand(ctl::kButtonExit);
    app->shutdown();
    EXPECT_EQ(home.read("QWK/NODE.QWK"), packet);
}

TEST_F(ArchivedPacketTest, APacketThatCannotBeUnpackedIsToldAndTheWindowStaysAsItWas) {
    std::filesystem::create_directories(home.file("QWK"));
    writePacket();
    launch();
    ASSERT_EQ(window.list(ctl::kPickCombo).items(),
              (std::vector<std::string>{"SYSOP > JOHN DOE : Welcome"}));
    // Taken while the good packet is open, to show later that the failed one wrote nothing over
    // its messages.
    const std::string before = workMessages();
    home.write("QWK/BROKEN.QWK", "no archive at all");
    ui.onDialog("PACKET", [](FakeDialogHost& d, platform::DialogLogic&) {
        auto& list = d.list(packets::PacketManagerDialog::kList);
        list.select(list.findPrefix("BROKEN.QWK"));
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kOpenPacket);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Stop);
    const std::string& text = ui.lastMessage()->text;
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins. What follows is the tool's own words, of which just the file name is checked.
    EXPECT_EQ(text.rfind("UnArchiver failed.\r\nks-unpack: ", 0), 0u) << text;
    EXPECT_NE(text.find("BROKEN.QWK"), std::string::npos) << text;
    // The open packet is still there, and shown.
    EXPECT_EQ(workMessages(), before);
    // A packet is taken up by the timer, so some ticks must pass before it is certain that the
    // failed one is not opened late.
    for (int i = 0; i < 6; ++i)
        app->onTimer(ctl::kMainTimer);
    // The workflow must go on naming the packet whose files are in WORK, not the one that was
    // chosen and failed.
    EXPECT_EQ(app->module<packets::PacketModule>().workflow().packetPath,
              home.file("QWK/NODE.QWK"));
    EXPECT_EQ(window.list(ctl::kPickCombo).items(),
              (std::vector<std::string>{"SYSOP > JOHN DOE : Welcome"}));
    EXPECT_NE(editBox.text().find("Welcome line 1"), std::string::npos);
}

} // namespace
} // namespace ks::test
