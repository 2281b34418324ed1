// The accessories in a whole App: the sound seam reached by the callers of
// every module, Print, Phone List and Setup Sounds reached by their commands.

#include <gtest/gtest.h>

#include "core/files.h"
#include "support/app_on_packet.h"
#include "support/fake_print_spooler.h"
#include "support/fake_sound.h"

namespace ks::test {
namespace {

using platform::Answer;

class AppAccessoriesTest : public AppOnPacket {
  protected:
    FakeSound sound;
    FakePrintSpooler spooler;

    void start() {
        auto with = services();
        with.printSpooler = &spooler;
        with.sound = &sound;
        with.soundsDirectory = "";
        launchWith(with);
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
