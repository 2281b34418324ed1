// A packet from one BBS whose messages carry another BBS's tag: in the
// packet's own INBOX the current BBS stays the packet's, so a reply is saved
// for the BBS the packet came from.

#include <gtest/gtest.h>

#include "core/files.h"
#include "packet_builder/qwk_builder.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

TEST(AppBbsTag, AnotherBbsTagInThePacketsInboxSwitchesNothing) {
    TempDir home;
    builder::QwkBuilder b;
    builder::ControlInfo info;
    info.bbsId = "NODE";
    info.userName = "JOHN DOE";
    b.setControl(info);
    b.addConference(0, "Main Board");
    for (const char* subject : {"Tagged", "Plain", "Trailer"}) {
        builder::SampleMessage m;
        m.to = "JOHN DOE";
        m.subject = subject;
        m.bodyLines = {"text"};
        b.addMessage(m);
    }
    ASSERT_TRUE(b.writeTo(home.file("WORK")));
    // The first message (at 128) names OTHER, a BBS this program knows.
    std::string folder = home.read("WORK/MESSAGES.DAT");
    folder.replace(128 + 100, 8, "OTHER   ");
    home.write("WORK/MESSAGES.DAT", folder);
    home.write("OTHER.DAT", "Other BBS\r\nTown\r\n555\r\nSam\r\n0,OTHER\r\n");

    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox editBox;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    shell::App app(shell::Services{ui, window, editBox, programs, clock, lock, help, {}},
                   home.path());
    app.construct();
    ASSERT_TRUE(app.startup(true));
    EXPECT_EQ(app.bbsId(), "NODE");
    EXPECT_EQ(app.config().text(model::cfg::kFolderFileName), "MESSAGES.DAT");
}

} // namespace
} // namespace ks::test
