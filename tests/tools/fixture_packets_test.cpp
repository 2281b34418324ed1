// Packets written by other BBS software open in the program: unpacked by our
// un-archiver into WORK, then opened at start-up as a packet left there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/archive_io.h"
#include "compose/compose_module.h"
#include "display/display_module.h"
#include "packets/folder_module.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/fixtures.h"
#include "support/next_walk.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

struct Fixture {
    const char* path;
    // Every message of the packet.
    int messages;
    // A subject HEADERS.DAT gives longer than the header's 25 characters.
    const char* wholeSubject = nullptr;
};

class FixturePacket : public ::testing::TestWithParam<Fixture> {
  protected:
    void SetUp() override { KS_SKIP_WITHOUT_FIXTURES(); }
};

TEST_P(FixturePacket, OpensAndShowsItsMail) {
    TempDir home;
    std::filesystem::create_directories(home.file("WORK"));
    std::string error;
    auto unpacked = archive::unpackArchive(fixturePath(GetParam().path), home.file("WORK"), error);
    ASSERT_TRUE(unpacked.ok()) << error;

    FakeUi ui; // "Erase WORK directory?" is answered No: the packet opens
    FakeMainWindow window;
    platform::MemoryEditBox box;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    shell::App app({ui, window, box, programs, clock, lock, help, {}}, home.path());
    app.construct();
    ASSERT_TRUE(app.startup(true));

    EXPECT_EQ(app.module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
    EXPECT_EQ(app.module<packets::FolderModule>().counts().messages, GetParam().messages);
    // Each one is reached by Next from the first.
    const auto inFile = messageOffsetsIn(home.file("WORK/MESSAGES.DAT"));
    EXPECT_EQ(inFile.size(), static_cast<std::size_t>(GetParam().messages));
    EXPECT_EQ(offsetsReachedByNext(app, 3 * GetParam().messages + 3), inFile);
    if (GetParam().wholeSubject) {
        const auto lines = window.list(model::ctl::kPickCombo).items();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with(std::string(" : ") + GetParam().wholeSubject);
        })) << testing::PrintToString(lines);
    }
    for (const auto& m : ui.messages()) {
        EXPECT_EQ(m.text.find("Seek"), std::string::npos) << m.text;
        EXPECT_NE(m.icon, platform::Icon::Stop) << m.text;
    }
    // A message is shown, its last line too when the door gave it no line end.
    // (VISION3.QWK's user is "testuser", its mail is to "TestUser".)
    EXPECT_GT(box.length(), 0);
    app.shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    RealPackets, FixturePacket,
    ::testing::Values(Fixture{"57951+QwkNet/packets/DEMO1.QWK", 1},
                      Fixture{"57951+QwkNet/packets/MULTICNF.QWK", 3},
                      Fixture{"57951+QwkNet/packets/ANSI_DEMO.QWK", 1},
                      Fixture{"ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/VISION3.QWK", 2},
                      Fixture{"ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/TESTBBS.QWK", 1,
                              "This is a very long subject!!!"}));

} // namespace
} // namespace ks::test
