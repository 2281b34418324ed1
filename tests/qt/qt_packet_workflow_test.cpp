// The packet workflow with the real archivers: ks-unpack run on a packet
// whose name holds spaces and shell characters, its end opening the packet,
// and Close packet packing WORK back with ks-pack before it is erased.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "model/config.h"
#include "packet_builder/qwk_builder.h"
#include "packets/packet_workflow.h"
#include "platform/clock.h"
#include "qt/qt_programs.h"
#include "shell/packet_formats.h"
#include "support/fake_roles.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::qt {
namespace {

namespace fs = std::filesystem;

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

// Nothing of the main window is needed to close a packet.
struct QuietOps : test::StubFolder, test::StubView, formats::CurrentBbs, packets::PacketSteps {
    operator packets::PacketOps() { return {*this, *this, *this, *this}; }
    void playSound(int) override {}
    void showWelcome() override {}
    bool routePacket() override { return true; }
    void setTitle(const std::string&) override {}
    void repaintWindow() override {}
    void showWindow() override {}
    bool convert(const packets::PacketFormat&, const std::string&) override { return true; }
    void loadDataFiles() override {}
    void openReplyExport() override {}
    std::string bbsId() const override { return "NODE"; }
    bool readControlFile() override { return true; }
    void adoptPacketBbsId() override {}
    core::SaveResult saveBbsInformation() override { return {}; }
    bool readBbsInformation() override { return false; }
    bool loadIndexFileAndPickList() override { return true; }
};

TEST(PacketWorkflowWithArchivers, OpensAndRepacksAPacketWithReadMarks) {
    const std::string buildDir = KS_BUILD_DIR;
    if (!core::fileExists(buildDir + "/ks-unpack") || !core::fileExists(buildDir + "/ks-pack"))
        GTEST_SKIP() << "ks-unpack and ks-pack are not built";

    test::TempDir start;
    for (const char* d : {"QWK", "REP", "WORK", "BACKUPS", "DATABASE"})
        fs::create_directories(start.file(d));
    model::ConfigRecord config;
    config.setDefaults();
    config.setDefaultPaths(start.path());

    // A real door's packet: members in lower case and extra files.
    builder::QwkBuilder b;
    b.control().bbsId = "NODE";
    b.addConference(0, "Main");
    b.addMessage({});
    b.addMessage({});
    const std::string packet = start.file("QWK/my node;touch pwned $(id).qwk");
    ASSERT_TRUE(builder::writeZip(packet, {{"control.dat", b.controlDat()},
                                           {"messages.dat", b.messagesDat()},
                                           {"DOOR.ID", "DOOR = Test\r\n"},
                                           {"000.NDX", std::string(5, '\0')}}));

    test::FakeUi ui;
    NoHelp help;
    QtPrograms programs;
    auto aliases = platform::defaultAliases(buildDir);
    platform::FixedClock clock;
    packets::WorkflowContext ctx{ui,    help,   programs,     aliases,
                                 clock, config, start.path(), shell::packetFormats()};
    packets::PacketWorkflow state;
    packets::applyChoice(state, {packet, "my node;touch pwned $(id).qwk", true});
    QuietOps ops;
    // ks-unpack is waited for, and its end opens the packet without a tick.
    (void)packets::openPacket(state, ctx, ops, packet);
    ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text;
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.tickCounter, 0);
    packets::TickInputs inputs;
    inputs.workDir = config.path(model::kWorkPath);
    EXPECT_TRUE(packets::qwkFilesArrived(inputs.workDir));
    EXPECT_FALSE(start.exists("pwned"));
    EXPECT_TRUE(start.exists("WORK/DOOR.ID"));

    // The first message read: its status becomes '-'.
    auto messages = core::findExisting(inputs.workDir, "MESSAGES.DAT");
    ASSERT_TRUE(messages);
    std::string bytes = *core::readFile(*messages);
    bytes[128] = '-';
    ASSERT_TRUE(core::saveFile(*messages, bytes));

    (void)packets::closePacket(state, ctx, ops);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Wait for archiver.");
    EXPECT_TRUE(core::findFiles(inputs.workDir, "*.*").empty());
    EXPECT_EQ(state.packetPath, "No packet opened.");

    // The re-packed packet holds the read mark.
    const std::string check = start.file("check");
    fs::create_directories(check);
    ASSERT_TRUE(programs.run({buildDir + "/ks-unpack", packet, check}, "", {}));
    auto repacked = core::findExisting(check, "MESSAGES.DAT");
    ASSERT_TRUE(repacked);
    EXPECT_EQ(core::readFile(*repacked)->at(128), '-');
    EXPECT_TRUE(core::findExisting(check, "CONTROL.DAT"));
    EXPECT_TRUE(core::findExisting(check, "DOOR.ID"));
    EXPECT_FALSE(start.exists("pwned"));
}

} // namespace
} // namespace ks::qt
