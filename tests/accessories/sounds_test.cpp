/*
 * Checks the sounds tied to program events, from the list in memory through KS.SND to the calls
 * made on the sound device. The session's map holds two strings for each of the 31 slots, a path
 * and then a flag. The loader fills it, the dialog edits it in place and the player reads it at
 * play time, so an edit is heard before it is saved. The fake device logs its calls in order,
 * which is how stopping, closing and opening are compared. The last test looks at the wave files
 * made by the build.
 */
#include <gtest/gtest.h>

#include "accessories/sound_map.h"
#include "accessories/sound_module.h"
#include "accessories/sound_player.h"
#include "accessories/sounds_dialog.h"
#include "accessories_fixture.h"
#include "core/files.h"

namespace ks::test {
namespace {

using namespace accessories;
using platform::Answer;
using platform::Icon;
using platform::Notice;
using Calls = std::vector<std::string>;

class SoundsTest : public AccessoriesTest {
  protected:
    // A reference to the session's own list, not a copy: whatever a test stores here is what the
    // module and the dialog work on too.
    core::StringList& map = session.lists.soundMap;

    // A default as the map holds it: the bare file name.
    static std::string defaultName(int slot) {
        return std::string(soundSlots()[static_cast<std::size_t>(slot)].defaultFile);
    }
    // The file the device opens for a default found nowhere.
    std::string defaultPath(int slot) const { return home.file(defaultName(slot)); }
    // The 62 lines of KS.SND as they are on disk.
    std::vector<std::string> fileLines() const {
        // The reader strips the line ends, and the end of the last line yields no extra empty
        // entry, so a full file gives exactly 62 strings.
        std::vector<std::string> lines;
        core::LineReader reader(home.file("KS.SND"));
        while (auto line = reader.next())
            lines.push_back(*line);
        return lines;
    }
};

// --- the map and KS.SND ---

TEST_F(SoundsTest, TheLabelsSortIntoSlotOrder) {
    // A list created with true keeps itself sorted. The slot number doubles as the row in the
    // dialog's event list, so a label out of order would make a row stand for another slot.
    core::StringList sorted(true);
    for (const auto& slot : soundSlots())
        sorted.add(slot.label);
    for (int k = 0; k < kSlotCount; ++k)
        EXPECT_EQ(sorted.get(k), soundSlots()[static_cast<std::size_t>(k)].label);
    EXPECT_EQ(soundSlots()[19].label, "Pack");
    EXPECT_EQ(soundSlots()[20].label, "Packet Info");
    EXPECT_EQ(soundSlots()[26].defaultFile, "command.wav");
}

// The defaults are bare names: a start directory or an install moved
// elsewhere keeps every sound.
TEST_F(SoundsTest, AMissingSoundFileIsWrittenWithTheDefaults) {
    ASSERT_TRUE(loadSoundMap(map, home.path()));
    std::string expected;
    for (const auto& slot : soundSlots())
        expected += std::string(slot.defaultFile) + "\r\nY\r\n";
    EXPECT_EQ(home.read("KS.SND"), expected);
    EXPECT_EQ(map.count(), 62);
    EXPECT_EQ(map.get(0), "bigcukoo.wav");
    EXPECT_EQ(map.get(61), "Y");
}

TEST_F(SoundsTest, ABareNameIsFoundAtPlayTimeInTheStartDirectoryThenTheInstall) {
    installed.write("whizz.wav", "RIFF");
    installed.write("himan.wav", "RIFF");
    // Stored in capitals but asked for in lower case: the start directory is searched without
    // regard to case, and its copy wins over the installed one.
    home.write("HIMAN.WAV", "RIFF");
    const auto file = [&](const char* path) {
        return soundFile(path, home.path(), installed.path());
    };
    EXPECT_EQ(file("whizz.wav"), installed.file("whizz.wav"));
    EXPECT_EQ(file("himan.wav"), home.file("HIMAN.WAV"));
    EXPECT_EQ(file("bigcukoo.wav"), home.file("bigcukoo.wav")); // in neither: silent there
    EXPECT_EQ(file("/snd/whizz.wav"), "/snd/whizz.wav");        // a path stays as it is
    // An empty path must stay empty; joined to a directory it would name the directory itself.
    EXPECT_EQ(file(""), "");
    // The player looks there when it plays.
    ASSERT_TRUE(loadSoundMap(map, home.path()));
    SoundPlayer player{map, &sound, home.path(), installed.path()};
    player.play(7);
    EXPECT_EQ(sound.calls, (Calls{"open " + installed.file("whizz.wav"), "play"}));
}

// A short KS.SND: a slot stored past its end lands at its own lines, the
// slots between stay silent.
TEST_F(SoundsTest, AShortSoundFileGetsTheMissingSlotsBeforeAStoredOne) {
    // Three lines: slot 0 is complete, slot 1 has a path but no flag.
    home.write("KS.SND", "a.wav\r\nY\r\nb.wav\r\n");
    ASSERT_TRUE(loadSoundMap(map, home.path()));
    storeSlot(map, 4, "/snd/four.wav", true);
    ASSERT_TRUE(writeSoundMap(map, home.path()));
    const auto lines = fileLines();
    // Writing fills the file up to the full 62 lines, although the map held just ten.
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ((Calls{lines.begin(), lines.begin() + 10}),
              (Calls{"a.wav", "Y", "b.wav", "N", "", "N", "", "N", "/snd/four.wav", "Y"}));
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(slotPath(map, 4), "/snd/four.wav");
    EXPECT_TRUE(slotOn(map, 4));
    EXPECT_FALSE(slotOn(map, 1));
    EXPECT_FALSE(slotOn(map, 3));
}

TEST_F(SoundsTest, AnExistingSoundFileIsReadAsItIs) {
    home.write("KS.SND", "/snd/a.wav\r\nN\r\n  odd path  \r\nyes\r\nx.wav\r\n");
    ASSERT_TRUE(loadSoundMap(map, home.path()));
    // Loading neither trims the spaces nor fills up the short list; five lines stay five.
    EXPECT_EQ(map.items(), (Calls{"/snd/a.wav", "N", "  odd path  ", "yes", "x.wav"}));
    EXPECT_FALSE(slotOn(map, 0));
    EXPECT_FALSE(slotOn(map, 1)); // "yes" does not start with 'Y'
    EXPECT_FALSE(slotOn(map, 2)); // no flag line: silent
    EXPECT_FALSE(slotOn(map, 30));
}

// --- playing ---

class PlayerTest : public SoundsTest {
  protected:
    // Built without directories, which the absolute paths below do not need.
    SoundPlayer player{map, &sound};
    void SetUp() override {
        // Fills the map directly, without KS.SND. Path and flag must alternate, the path first, or
        // the slots would read each other's lines.
        for (int k = 0; k < kSlotCount; ++k) {
            map.append("/snd/" + std::to_string(k) + ".wav");
            map.append("Y");
        }
    }
};

TEST_F(PlayerTest, PlayOpensAndPlaysTheSlotsFile) {
    player.play(7);
    EXPECT_EQ(sound.calls, (Calls{"open /snd/7.wav", "play"}));
    EXPECT_EQ(sound.playing(), "/snd/7.wav");
}

// One device serves all slots, so the sound still open has to be stopped and closed before the
// next open.
TEST_F(PlayerTest, ASecondSoundCutsOffTheOnePlaying) {
    player.play(2);
    player.play(7);
    EXPECT_EQ(sound.calls,
              (Calls{"open /snd/2.wav", "play", "stop", "close", "open /snd/7.wav", "play"}));
    EXPECT_EQ(sound.playing(), "/snd/7.wav");
}

// The stop comes before the look at the flag: silencing slot 4 does not let the sound of slot 2
// play on.
TEST_F(PlayerTest, ASlotThatIsOffStillStopsTheSoundPlaying) {
    storeSlot(map, 4, "/snd/4.wav", false);
    player.play(2);
    player.play(4);
    EXPECT_EQ(sound.calls, (Calls{"open /snd/2.wav", "play", "stop", "close"}));
    EXPECT_EQ(sound.playing(), "");
}

TEST_F(PlayerTest, TheEndNoticeClosesTheSoundAndALateOneLeavesTheNextAlone) {
    player.play(2);
    // A sound that ends by itself is closed without a stop, unlike one that is cut off.
    sound.finish();
    EXPECT_EQ(sound.calls, (Calls{"open /snd/2.wav", "play", "close"}));
    EXPECT_FALSE(player.open());
    // Stop after the end closes nothing twice.
    player.stop();
    EXPECT_EQ(sound.calls.size(), 3u);

    sound.calls.clear();
    player.play(3);
    // Takes the notice that belongs to sound 3 before sound 5 replaces it. If the player did not
    // tell whose end is reported, calling it later would close sound 5.
    auto late = sound.takeEndNotice();
    player.play(5);
    late(); // the end of the sound cut off arrives after the next began
    EXPECT_TRUE(player.open());
    EXPECT_EQ(sound.calls,
              (Calls{"open /snd/3.wav", "play", "stop", "close", "open /snd/5.wav", "play"}));
}

TEST_F(PlayerTest, FailuresAreSilent) {
    sound.refused.insert("/snd/9.wav");
    player.play(9);
    // A refused open is followed by neither play nor close, since nothing was opened.
    EXPECT_EQ(sound.calls, (Calls{"open /snd/9.wav"}));
    EXPECT_FALSE(player.open());
    player.play(99); // not a slot
    player.play(-1);
    EXPECT_EQ(sound.calls.size(), 1u);
    // Without a device, play() must return without calling one.
    SoundPlayer silent{map, nullptr};
    silent.play(1);
    EXPECT_TRUE(ui.messages().empty());
}

// --- the module: every caller's slot now plays ---

TEST_F(SoundsTest, TheModuleLoadsTheMapAtStartAndPlaysEverySessionSound) {
    // The constructor already puts the module's player into the session, but the map is loaded
    // only by started(), so a sound played in between would find no slots.
    SoundModule module(session, &sound, "");
    EXPECT_EQ(session.sounds, &module.player());
    module.started();
    EXPECT_TRUE(home.exists("KS.SND"));
    session.playSound(6); // the Exit button
    EXPECT_EQ(sound.calls, (Calls{"open " + defaultPath(6), "play"}));
    // By now the Exit sound may still be open; this hook closes it.
    module.afterSave();
    EXPECT_EQ(sound.calls.back(), "close");
}

TEST_F(SoundsTest, SetupSoundsPlaysItsSlotAndOpensTheDialog) {
    SoundModule module(session, &sound, "");
    module.started();
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kSounds));
    EXPECT_EQ(sound.calls.front(), "open " + defaultPath(26));
    EXPECT_EQ(ui.dialogsRun(), (Calls{"SOUNDS"}));
}

// --- the Sounds dialog ---

class SoundsDialogTest : public SoundsTest {
  protected:
    SoundPlayer player{map, &sound};
    SoundsDialog logic{session, player};
    std::unique_ptr<FakeDialogHost> host;

    // The map has to be loaded before init(), which shows the path and flag of slot 0.
    void SetUp() override {
        ASSERT_TRUE(loadSoundMap(map, home.path()));
        host = std::make_unique<FakeDialogHost>(soundsDialog().dialog, logic);
        host->init();
    }
};

TEST_F(SoundsDialogTest, OpensOnTheFirstEventWithItsPathAndFlag) {
    EXPECT_EQ(host->caption(), "Setup Sounds");
    const auto& events = host->list(sounds::kEvents);
    ASSERT_EQ(events.count(), 31);
    EXPECT_EQ(events.get(0), "* App Error");
    EXPECT_EQ(events.get(30), "Win Help");
    EXPECT_EQ(events.selected(), 0);
    EXPECT_EQ(host->text(sounds::kPath), defaultName(0));
    EXPECT_TRUE(host->checked(sounds::kEnable));
    EXPECT_TRUE(host->dialogTemplate().find(platform::kCancelId)->flags & platform::kDefault);
}

TEST_F(SoundsDialogTest, ChoosingAnotherEventStoresTheOneShownButWritesNothing) {
    const std::string before = home.read("KS.SND");
    host->type(sounds::kPath, "/new/zero.wav");
    host->press(sounds::kEnable); // off
    // The change of row first stores the fields into slot 0, the one shown until now, and then
    // loads slot 5. The lines are replaced in place, hence the count of 62 below.
    host->choose(sounds::kEvents, 5);
    EXPECT_EQ(logic.shown(), 5);
    EXPECT_EQ(host->text(sounds::kPath), defaultName(5));
    EXPECT_EQ(slotPath(map, 0), "/new/zero.wav");
    EXPECT_FALSE(slotOn(map, 0));
    EXPECT_EQ(map.count(), 62);
    EXPECT_EQ(home.read("KS.SND"), before);
}

TEST_F(SoundsDialogTest, ChangeThenCancelPlaysTheChangeButDoesNotWriteIt) {
    const std::string before = home.read("KS.SND");
    host->choose(sounds::kEvents, 7);
    host->type(sounds::kPath, "/mine/send.wav");
    host->choose(sounds::kEvents, 8);
    // Cancel does not undo what the change of row had already stored. The map keeps the new path
    // for this session, while KS.SND keeps the old one.
    host->press(platform::kCancelId);
    EXPECT_EQ(host->result(), platform::kCancelId);
    EXPECT_EQ(home.read("KS.SND"), before);
    player.play(7);
    EXPECT_EQ(sound.calls.front(), "open /mine/send.wav");
}

TEST_F(SoundsDialogTest, TryoutStoresTheFieldsThenPlaysTheEventSelected) {
    host->choose(sounds::kEvents, 3);
    host->type(sounds::kPath, "/try/me.wav");
    // The typed path is stored before playing, so the sound heard is the one in the field and not
    // the one last saved.
    host->press(sounds::kTryout);
    EXPECT_EQ(sound.calls, (Calls{"open /try/me.wav", "play"}));
    // A second try cuts the first.
    host->press(sounds::kTryout);
    EXPECT_EQ(sound.calls,
              (Calls{"open /try/me.wav", "play", "stop", "close", "open /try/me.wav", "play"}));
}

TEST_F(SoundsDialogTest, OkStoresTheEventShownAndWritesTheFile) {
    host->choose(sounds::kEvents, 30);
    host->type(sounds::kPath, "/help.wav");
    host->press(sounds::kEnable);
    host->press(platform::kOkId);
    EXPECT_EQ(host->result(), platform::kOkId);
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 62u);
    // Slot 30 has its path at 2 * 30 = 60 and its flag right after; the single press turned the
    // default Y into N.
    EXPECT_EQ(lines[60], "/help.wav");
    EXPECT_EQ(lines[61], "N");
    EXPECT_EQ(lines[0], defaultName(0));
}

TEST_F(SoundsDialogTest, DefaultsThenOkKeepsTheDefaultsButTheSlotShownGetsTheField) {
    host->choose(sounds::kEvents, 2);
    host->type(sounds::kPath, "/kept.wav");
    host->choose(sounds::kEvents, 4);
    host->type(sounds::kPath, "/shown.wav");
    ui.setNextAnswer(Answer::Yes);
    host->press(sounds::kDefaults);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Reset all sound paths/names to defaults?");
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(host->text(sounds::kPath), "/shown.wav"); // the fields are not refreshed
    EXPECT_EQ(fileLines()[4], defaultName(2));          // written at once
    host->press(platform::kOkId);
    auto lines = fileLines();
    EXPECT_EQ(lines[4], defaultName(2));
    EXPECT_EQ(lines[8], "/shown.wav");
    EXPECT_EQ(lines[0], defaultName(0));
}

TEST_F(SoundsDialogTest, DefaultsAnsweredNoChangesNothing) {
    host->choose(sounds::kEvents, 2);
    host->type(sounds::kPath, "/kept.wav");
    host->choose(sounds::kEvents, 3);
    ui.setNextAnswer(Answer::No);
    host->press(sounds::kDefaults);
    // The edit reached the map when the row changed from 2 to 3, and a No leaves it there.
    EXPECT_EQ(slotPath(map, 2), "/kept.wav");
}

TEST_F(SoundsDialogTest, TheFileButtonBrowsesForWaveFilesInTheStartDirectory) {
    ui.setNextOpenFile(home.file("boing.wav"));
    host->press(sounds::kBrowse);
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].prompt, home.file("*.WAV"));
    EXPECT_EQ(host->text(sounds::kPath), home.file("boing.wav"));
    host->press(sounds::kBrowse); // cancelled: the field stays
    EXPECT_EQ(host->text(sounds::kPath), home.file("boing.wav"));
}

TEST_F(SoundsDialogTest, AFileThatCannotBeWrittenIsReported) {
    // Armed after SetUp has written the default file, so it is the save made by OK that fails.
    core::failNthSaveWrite(1);
    host->press(platform::kOkId);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_NE(ui.messages()[0].text.find("KS.SND"), std::string::npos);
}

TEST_F(SoundsDialogTest, HelpShowsItsFiveLines) {
    host->press(sounds::kHelp);
    EXPECT_EQ(ui.dialogsRun(), (Calls{"KSHELP"}));
    EXPECT_EQ(helpLinesShown(),
              (Calls{"This dialog lets you have a little fun by associating .wav sound files",
                     "with any of the dialogs and message events in Kestrelon.",
                     "You can selectively turn individual sounds on and off with the checkbox.",
                     "Use the little silver button to browse, and Retry to hear it.",
                     "This feature is now working in version 1.15 and later!"}));
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// The sounds made at build time are the default files of every slot.
TEST(DefaultSoundFilesTest, EverySlotsDefaultFileIsBuiltAsAWaveFile) {
    for (const auto& slot : accessories::soundSlots()) {
        auto bytes =
            core::readFile(std::string(KS_BUILD_DIR) + "/sounds/" + std::string(slot.defaultFile));
        ASSERT_TRUE(bytes) << slot.defaultFile;
        // The header takes 44 bytes, with the data tag at 36 and its size at 40, so more than 44
        // means that there is sound data behind it.
        ASSERT_GT(bytes->size(), 44u) << slot.defaultFile;
        EXPECT_EQ(bytes->substr(0, 4), "RIFF");
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(bytes->substr(36, 4), "data");
    }
}

} // namespace
} // namespace ks::test
