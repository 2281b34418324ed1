/*
 * Dispatches the setup commands through the session and checks what the settings module does
 * outside its dialogs. A recorder in the session's sounds and a lambda behind the button bar
 * layout collect the calls in `sounds.slots` and `barShown`, and the title is read from the
 * window's caption. The dialog runs inside the dispatch, so its handler has to be registered
 * before the command is sent.
 */
#include "settings/settings_module.h"

#include "settings/paths_dialog.h"
#include "settings/system_dialog.h"
#include "settings_fixture.h"
#include "shell/packet_formats.h"

namespace ks::test {
namespace {

namespace cmd = model::cmd;
namespace sys = settings::sys;

struct SoundsPlayed : model::SoundEvents {
    std::vector<int> slots;
    void play(int slot) override { slots.push_back(slot); }
};

class SettingsModuleTest : public SettingsTest {
  protected:
    SoundsPlayed sounds;
    packets::PacketWorkflow workflow;
    std::vector<bool> barShown; // every call of the button bar layout
    transfer::PasswordBook passwords{nullptr, nullptr};
    settings::SettingsModule module{session,   bbs,
                                    workflow,  shell::packetFormats(),
                                    passwords, [this](bool shown) { barShown.push_back(shown); }};

    SettingsModuleTest() { session.sounds = &sounds; }

    // Setup System with the buttons pressed, then OK.
    void setupSystem(std::initializer_list<int> presses) {
        // The presses are a view of the caller's braced list, which lives until the setupSystem
        // call ends, so the dialog must run within this same call.
        ui.onDialog("SYSTEM", [presses](FakeDialogHost& host, platform::DialogLogic&) {
            for (int id : presses)
                host.press(id);
            host.press(platform::kOkId);
            return 0;
        });
        session.commands.dispatch(cmd::kSystem);
    }
};

TEST_F(SettingsModuleTest, TheSetupCommandsPlayTheirSoundsAndRunTheirDialogs) {
    EXPECT_TRUE(session.commands.dispatch(cmd::kPaths));
    EXPECT_TRUE(session.commands.dispatch(cmd::kSystem));
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"SETUP", "SYSTEM"}));
    EXPECT_EQ(sounds.slots, (std::vector<int>{21, 27}));
    // Cancelled: nothing of the window changes.
    EXPECT_TRUE(barShown.empty());
    EXPECT_EQ(window.caption, "");
}

TEST_F(SettingsModuleTest, TheButtonBarFollowsRightAndNoneAtOnceButNotTop) {
    setupSystem({sys::kBarRight});
    setupSystem({sys::kBarNone});
    setupSystem({sys::kBarTop});
    // Three OKs give two calls: Right shows the bar (true), None hides it (false), and Top stores
    // its 0 without a call.
    EXPECT_EQ(barShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(session.config.byte(model::cfg::kButtonBar), 0);
}

TEST_F(SettingsModuleTest, TheTitleShowsTheChosenModeAtOnce) {
    workflow.packetPath = home.file("QWK/NODE.QWK");
    // 13:05:09 in 1995 has to come out on a 12-hour clock with a two-digit year.
    clock.set({1995, 5, 17, 13, 5, 9});
    struct Case {
        int button;
        std::string title;
    } cases[] = {{sys::kTitleVersion, "Kestrelon 2.10"},
                 {sys::kTitlePacket, "NODE.QWK"},
                 {sys::kTitleClock, "Date: 5-17-95 Time: 1:05:09"}};
    for (const auto& c : cases) {
        setupSystem({c.button});
        EXPECT_EQ(window.caption, c.title);
    }
}

} // namespace
} // namespace ks::test
