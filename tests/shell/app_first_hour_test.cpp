// What a new user meets in the first hour, on a small packet left in WORK:
// bulletins painted when chosen, the Total list for a packet without
// personal mail, the scroll bar after Import Text.

#include <gtest/gtest.h>

#include "core/files.h"
#include "display/display_module.h"
#include "packet_builder/qwk_builder.h"
#include "packets/folder_module.h"
#include "packets/packet_module.h"
#include "platform/memory_edit_box.h"
#include "platform/recording_canvas.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using platform::Icon;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

builder::SampleMessage msg(const char* from, const char* to, const char* subject, int lines = 1) {
    builder::SampleMessage m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    for (int i = 0; i < lines; ++i)
        m.bodyLines.push_back(std::string(subject) + " line " + std::to_string(i + 1));
    return m;
}

class FirstHourTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox editBox;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    std::unique_ptr<shell::App> app;

    // The packet NODE for JOHN DOE left in WORK, and the program started on it.
    void start(const std::vector<builder::SampleMessage>& messages) {
        writePacket(messages);
        launch();
    }
    void writePacket(const std::vector<builder::SampleMessage>& messages) {
        builder::QwkBuilder b;
        builder::ControlInfo info;
        info.bbsId = "NODE";
        info.userName = "JOHN DOE";
        b.setControl(info);
        b.addConference(0, "Main Board");
        for (const auto& m : messages)
            b.addMessage(m);
        ASSERT_TRUE(b.writeTo(home.file("WORK")));
    }
    void launch() {
        app = std::make_unique<shell::App>(
            shell::Services{ui, window, editBox, programs, clock, lock, help, {}}, home.path());
        app->construct();
        ASSERT_TRUE(app->startup(true));
        app->onSize(shell::App::SizeKind::Restored, 716, 478);
    }
    std::vector<std::string> pickList() { return window.list(ctl::kPickCombo).items(); }
    std::string painted() {
        platform::RecordingCanvas canvas;
        app->onPaint(canvas);
        return canvas.texts();
    }
    int topLine() { return app->module<display::DisplayModule>().state().topLine; }
};

TEST_F(FirstHourTest, TheChosenBulletinIsPaintedAtOnce) {
    start({msg("SYSOP", "JOHN DOE", "Welcome", 40)});
    home.write("WORK/BLT-0.1", "Board rules\r\nBe kind.\r\n");
    // Scrolled down in the long message first.
    for (int i = 0; i < 3; ++i)
        app->onScroll(display::ScrollAction::LineDown, 0);
    ASSERT_EQ(topLine(), 3);
    ui.onDialog("BULLETINS", [](FakeDialogHost& d, platform::DialogLogic&) {
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    const int repaints = window.windowRepaints;
    app->onMenuCommand(cmd::kBulletins);
    EXPECT_GT(window.windowRepaints, repaints); // no resize needed
    EXPECT_EQ(topLine(), 0);
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_NE(painted().find("Board rules"), std::string::npos);
}

TEST_F(FirstHourTest, APacketWithoutPersonalMailShowsTheTotalList) {
    launch(); // nothing in WORK: the default database
    // The packet arrives from the un-archiver.
    writePacket(
        {msg("BOB", "ALL", "Hello"), msg("ANN", "CARL", "Lunch"), msg("CARL", "ANN", "Re: Lunch")});
    app->module<packets::PacketModule>().workflow().waiting = true;
    for (int i = 0; i < 6; ++i)
        app->onTimer(ctl::kMainTimer);
    ASSERT_EQ(app->config().text(cfg::kFolderFileName), "MESSAGES.DAT");
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "No personal messages.");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Information);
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
    ASSERT_EQ(window.scrollPosition, 5);
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "Imported line " + std::to_string(i) + "\r\n";
    home.write("NOTES.TXT", text);
    ui.setNextOpenFile(home.file("NOTES.TXT"));
    app->onMenuCommand(cmd::kImportText);
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_EQ(topLine(), 0);
    EXPECT_GT(window.scrollMax, 1);
    EXPECT_NE(painted().find("Imported line 1"), std::string::npos);
}

} // namespace
} // namespace ks::test
