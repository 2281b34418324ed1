// The settings dialogs in the whole program: what they change reaches the
// window at once, the packet workflow at its next step and KS.CFG at
// shutdown.

#include <gtest/gtest.h>

#include <filesystem>

#include "compose/quoting.h"
#include "core/files.h"
#include "model/command_table.h"
#include "packet_builder/qwk_builder.h"
#include "packets/packet_manager.h"
#include "platform/memory_edit_box.h"
#include "settings/paths_dialog.h"
#include "settings/system_dialog.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;
namespace sys = settings::sys;
using platform::Icon;

// Reports success and shows nothing; these tests never look at the guide.
struct QuietHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

// Keeps one home directory and one set of fakes for several runs of the program in a test, so a
// second run reads the files the first one wrote. The app is declared last and so destroyed first,
// before the objects handed to it.
class AppSettingsTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    std::unique_ptr<FakeMainWindow> window;
    platform::MemoryEditBox editBox;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    QuietHelp help;
    std::unique_ptr<shell::App> app;

    // A run of the program: a new window, start-up and the first layout.
    void start() {
        // Only the window and the app are new in each run. The dialogs and program starts recorded
        // by ui and programs carry over from one run to the next.
        window = std::make_unique<FakeMainWindow>();
        app = std::make_unique<shell::App>(
            shell::Services{ui, *window, editBox, programs, clock, lock, help, {}}, home.path());
        app->construct();
        // A failed ASSERT leaves this helper only; the calling test still goes on.
        ASSERT_TRUE(app->startup(true));
        // The rectangles the tests expect are worked out for this client size of 700 by 480.
        app->onSize(shell::App::SizeKind::Restored, 700, 480);
    }
    // The shutdown has to come first: it writes KS.CFG, which the new run then reads.
    void restart() {
        app->shutdown();
        start();
    }
    // Scripts the dialog before opening it, because the script runs inside the menu command. It
    // presses one choice and then OK, so the new setting is in force when this returns.
    void setupSystem(int button) {
        ui.onDialog("SYSTEM", [button](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(button);
            host.press(platform::kOkId);
            return 0;
        });
        app->onMenuCommand(cmd::kSystem);
    }
    // Counts what the window shows, not what the configuration says, so it also proves that the
    // layout was applied.
    int visibleButtons() const {
        int n = 0;
        for (const auto& b : model::buttonBar())
            n += window->child(b.id).visible ? 1 : 0;
        return n;
    }
    // Reads the file on disk, so it gives the choice as of the last shutdown. at() throws if the
    // file is missing that byte, where a plain index would read past the end.
    int storedButtonBar() const { return static_cast<unsigned char>(home.read("KS.CFG").at(394)); }
};

// Goes from None to Right and back to None, with a restart after each change, so both the live
// layout and the stored byte are checked in both directions.
TEST_F(AppSettingsTest, TheButtonBarChoiceShowsAtOnceAndSurvivesARestart) {
    start();
    EXPECT_EQ(visibleButtons(), 2); // "None", the default: Next and Last only
    EXPECT_TRUE(app->commandAvailable(cmd::kSystem));
    setupSystem(sys::kBarRight);
    EXPECT_EQ(visibleButtons(), 14);
    // The bar takes 64 pixels on the right: 700 - 64 = 636. The scroll bar keeps its 17 pixels
    // inside that edge, at 636 - 17 = 619.
    EXPECT_EQ(window->child(ctl::kEditBox).rect, (platform::Rect{0, 59, 636, 398}));
    EXPECT_EQ(window->child(ctl::kScrollBar).rect, (platform::Rect{619, 59, 17, 397}));
    restart();
    // Written by the shutdown inside restart(): 1 stands for Right, and 2 below for None.
    EXPECT_EQ(storedButtonBar(), 1);
    EXPECT_EQ(visibleButtons(), 14);

    setupSystem(sys::kBarNone);
    EXPECT_EQ(visibleButtons(), 2);
    EXPECT_EQ(window->child(ctl::kEditBox).rect, (platform::Rect{0, 59, 700, 398}));
    restart();
    EXPECT_EQ(storedButtonBar(), 2);
    EXPECT_EQ(visibleButtons(), 2);
}

// Changes several settings in one visit to the dialog and then looks for each at its fixed offset
// in KS.CFG.
TEST_F(AppSettingsTest, TheSystemSettingsReachKsCfgAtShutdown) {
    start();
    ui.onDialog("SYSTEM", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(sys::kStartupLeave);
        host.press(sys::kTitleVersion);
        // Beyond the limit on purpose: 99 is cut to 67, the value checked in the file below.
        host.type(sys::kLeftMargin, "99");
        // The separator is entered as a decimal character code; 124 is '|'.
        host.type(sys::kQuoteSeparator, "124");
        host.type(sys::kListWidth, "200");
        host.press(sys::kQuoteBox);
        host.press(platform::kOkId);
        return 0;
    });
    app->onMenuCommand(cmd::kSystem);
    // Checked before shutdown: the caption follows the title choice at once.
    EXPECT_EQ(window->caption, "Kestrelon 2.10");
    app->shutdown();
    std::string bytes = home.read("KS.CFG");
    // An ASSERT, because the indexes below are only valid in a file of full size.
    ASSERT_EQ(bytes.size(), 5632u);
    EXPECT_EQ(bytes[395], 1);                                    // at startup: Leave
    EXPECT_EQ(bytes[397], 1);                                    // title: Version
    EXPECT_EQ(bytes[387], 67);                                   // left margin, clamped
    EXPECT_EQ(bytes[392], '|');                                  // quote separator
    EXPECT_EQ(bytes[405], 1);                                    // quote box
    // Two bytes, low one first: 200 is C8 00. The length is given explicitly since a C string
    // would stop at the zero byte.
    EXPECT_EQ(bytes.substr(379, 2), std::string("\xC8\x00", 2)); // list width 200
}

TEST_F(AppSettingsTest, ANewQwkDirectoryIsWhereTheNextPacketIsLookedFor) {
    start();
    // A decoy in the old directory. If the packet list still looked there, this name would turn up
    // in it.
    home.write("QWK/OLD.QWK", "old");
    ui.onDialog("SETUP", [this](FakeDialogHost& host, platform::DialogLogic&) {
        host.type(settings::paths::kQwk, home.file("inbound"));
        host.press(platform::kOkId);
        return 0;
    });
    app->onMenuCommand(cmd::kPaths);
    // The test makes no such directory itself, so it exists only because accepting the dialog
    // created it.
    ASSERT_TRUE(core::dirExists(home.file("inbound")));
    home.write("inbound/NODE.QWK", "a packet");

    // Filled from inside the dialog script, so the entries can be checked after the dialog has
    // closed.
    std::vector<std::string> listed;
    ui.onDialog("PACKET", [&listed](FakeDialogHost& host, platform::DialogLogic&) {
        listed = host.list(packets::PacketManagerDialog::kList).items();
        host.press(platform::kOkId);
        return 0;
    });
    app->onCommand(ctl::kButtonQwk);
    ASSERT_EQ(listed.size(), 1u);
    // The file name and its separator are 8 + 3 = 11 characters; what follows them in the entry is
    // left open.
    EXPECT_EQ(listed[0].substr(0, 11), "NODE.QWK : ");
    // The un-archiver is handed the packet from there.
    ASSERT_EQ(programs.starts().size(), 1u);
    const auto& argv = programs.starts()[0].argv;
    // Looks for the full path anywhere among the arguments, so the test doesn't depend on their
    // order.
    EXPECT_NE(std::find(argv.begin(), argv.end(), home.file("inbound/NODE.QWK")), argv.end());
    // And the paths reach KS.PTH at shutdown.
    app->shutdown();
    // The QWK path is the first slot of KS.PTH. One byte more than the path is compared, so the
    // closing zero is checked too and a longer path with the same beginning would fail.
    EXPECT_EQ(home.read("KS.PTH").substr(0, home.file("inbound").size() + 1),
              home.file("inbound") + std::string(1, '\0'));
}

// A KS.PTH whose WORK is the DATABASE directory: with "Erase WORK directory"
// at start-up the databases would be gone.
TEST_F(AppSettingsTest, AWorkPathOnAnotherDirectoryIsResetBeforeAnythingIsErased) {
    model::ConfigRecord stored;
    stored.setDefaults();
    stored.setDefaultPaths(home.path());
    // 2 is the "Erase WORK directory" choice, which makes the wrong path dangerous.
    stored.setByte(cfg::kAtStartup, 2);
    stored.setPath(model::kWorkPath, home.file("DATABASE"));
    ASSERT_TRUE(model::saveConfiguration(stored, home.path()));
    ASSERT_TRUE(model::savePaths(stored, home.path()));
    // Both files lie where the erasing would strike; the pointer file is read again at the end to
    // show that it was spared.
    home.write("DATABASE/NODE.PTR", "pointers");
    home.write("DATABASE/CONTROL.DAT", "a packet's file");
    start();
    ASSERT_FALSE(ui.messages().empty());
    const auto& first = ui.messages()[0];
    EXPECT_EQ(first.text.substr(0, 27), "Startup error. Paths reset.");
    // The message has to name the two directories that clash, not just report the reset.
    EXPECT_NE(first.text.find("Path to WORK dir and Path to DATABASE dir"), std::string::npos);
    EXPECT_EQ(first.icon, Icon::Stop);
    EXPECT_EQ(app->config().path(model::kWorkPath), home.file("WORK"));
    EXPECT_TRUE(core::dirExists(home.file("WORK")));
    EXPECT_EQ(home.read("DATABASE/NODE.PTR"), "pointers");
    // KS.PTH holds the path block that starts at 412 in KS.CFG. WORK is at 548 there, so at 548 -
    // 412 = 136 here.
    EXPECT_EQ(home.read("KS.PTH").substr(548 - 412, home.file("WORK").size()), home.file("WORK"));
}

TEST_F(AppSettingsTest, TheMenuAndTheBarReachTheirActions) {
    start();
    setupSystem(sys::kBarRight);
    // Every item and key of the menu is live unless the table grays it for
    // good or leaves it to a feature still to come.
    std::vector<int> unavailable;
    for (const auto& row : model::commandTable())
        if (!row.isSeparator() && row.availability == model::Availability::Live &&
            !app->commandAvailable(row.id))
            unavailable.push_back(row.id);
    EXPECT_EQ(unavailable, std::vector<int>{});
    // Conferences | Select waits for a packet that brings its conference list.
    EXPECT_FALSE(app->commandAvailable(model::cmd::kConfSelect));
    for (const auto& button : model::buttonBar())
        EXPECT_TRUE(app->session().commands.buttonBound(button.id)) << button.caption;
    // The DB button opens the database manager, as F5 does.
    app->onCommand(ctl::kButtonDb);
    app->onMenuCommand(cmd::kDatabaseManager);
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"SYSTEM", "DATABASE", "DATABASE"}));
}

// The quote separator, the quote box and the left margin are taken by the
// next reply, in the same run.
TEST_F(AppSettingsTest, TheNextReplyQuotesWithTheNewSeparatorBoxAndMargin) {
    builder::QwkBuilder b = builder::nodePacket();
    builder::SampleMessage m;
    m.from = "SYSOP";
    m.to = "JOHN DOE";
    m.subject = "Welcome";
    m.bodyLines = {"Hello there."};
    b.addMessage(m);
    // Written into WORK before start-up, so that the program starts with a packet already open and
    // there is a message to reply to.
    ASSERT_TRUE(b.writeTo(home.file("WORK")));
    start();
    ui.onDialog("SYSTEM", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.type(sys::kQuoteSeparator, "124");
        host.type(sys::kLeftMargin, "2");
        host.press(sys::kQuoteBox);
        host.press(platform::kOkId);
        return 0;
    });
    app->onMenuCommand(cmd::kSystem);
    // Queued before the command, since the question is asked while the reply is being made.
    ui.setNextAnswer(platform::Answer::Yes); // quote the whole message
    app->onMenuCommand(cmd::kReply);
    EXPECT_EQ(editBox.lineText(0), std::string(compose::kQuoteBoxRuler));
    // S is the initial of SYSOP, followed by the new separator and a space.
    EXPECT_EQ(editBox.lineText(1), "S| Hello there.") << editBox.text();
    // The reply ends in a line of two blanks, the new left margin, where the user's own text
    // starts.
    EXPECT_EQ(editBox.lineText(editBox.lineCount() - 1), "  ") << editBox.text();
}

} // namespace
} // namespace ks::test
