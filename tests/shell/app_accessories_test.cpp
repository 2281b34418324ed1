// The accessories in a whole App: the sound seam reached by the callers of
// every module, Print, Phone List and Setup Sounds reached by their commands.

#include <gtest/gtest.h>

#include "core/files.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_print_spooler.h"
#include "support/fake_programs.h"
#include "support/fake_sound.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using platform::Answer;

struct NoHelpViewer : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

class AppAccessoriesTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox editBox;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelpViewer help;
    FakeSound sound;
    FakePrintSpooler spooler;
    std::unique_ptr<shell::App> app;

    void start() {
        app = std::make_unique<shell::App>(
            shell::Services{
                ui, window, editBox, programs, clock, lock, help, {}, &spooler, &sound, ""},
            home.path());
        app->construct();
        ASSERT_TRUE(app->startup(true));
    }
};

TEST_F(AppAccessoriesTest, StartUpWritesTheSoundMapAndTheCallersPlayThroughTheDevice) {
    start();
    ASSERT_TRUE(home.exists("KS.SND"));
    EXPECT_EQ(app->lists().soundMap.count(), 62);
    sound.calls.clear();
    ui.setNextAnswer(Answer::No);
    app->onCommand(model::ctl::kButtonExit); // the Exit button plays slot 6
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"open " + home.file("burbs.wav"), "play"}));
    app->onMenuCommand(model::cmd::kAbout); // slot 30 cuts it off
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"open " + home.file("burbs.wav"), "play", "stop", "close",
                                        "open " + home.file("himan.wav"), "play"}));
}

TEST_F(AppAccessoriesTest, PrintPhoneListAndSoundsAreOnTheMenu) {
    start();
    for (int id : {model::cmd::kPrint, model::cmd::kPhoneList, model::cmd::kSounds})
        EXPECT_TRUE(app->commandAvailable(id)) << id;
    home.write("KS.PHN", "Board\r\n");
    app->onMenuCommand(model::cmd::kPrint);
    app->onMenuCommand(model::cmd::kPhoneList);
    app->onCommand(model::ctl::kButtonDial);
    app->onMenuCommand(model::cmd::kSounds);
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"PRINT", "PHONE", "PHONE", "SOUNDS"}));
}

} // namespace
} // namespace ks::test
