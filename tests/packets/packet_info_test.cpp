// "Mail Packet Info": the eleven slots as stored, the door's controls and the
// ten-second close.

#include <gtest/gtest.h>

#include "core/files.h"
#include "model/config.h"
#include "packets/packet_info.h"
#include "support/doors.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using packets::PacketInfoDialog;

// Values are found by id, 701 for the first slot to 711 for the eleventh, in the order of the
// labels array. A slot that moves needs its label moved with it.
TEST(PacketInfoTemplate, ElevenLabelledValuesAndOk) {
    const auto& t = packets::packetInfoTemplate();
    EXPECT_EQ(t.name, "INFO");
    EXPECT_EQ(t.caption, "Mail Packet Info");
    const char* labels[] = {"BBS Name",      "Location", "Data Number", "SysOp Name",
                            "Packet ID",     "Creation", "User Name",   "BBS Archive",
                            "BBS UnArchive", "Messages", "Conferences"};
    for (int i = 0; i < 11; ++i) {
        // This has to be an ASSERT, since the label search below dereferences the same lookup.
        ASSERT_NE(t.find(701 + i), nullptr) << 701 + i;
        bool labelled = false;
        // Labels share the id -1 and cannot be looked up by it, so a label counts when its text
        // matches and it stands at the same height as its value. "Data Number", i = 2, must have
        // the y of control 703.
        for (const auto& c : t.controls)
            labelled = labelled ||
                       (c.id == -1 && c.text == labels[i] && c.rect.y == t.find(701 + i)->rect.y);
        EXPECT_TRUE(labelled) << labels[i];
    }
    EXPECT_NE(t.find(1), nullptr);
}

TEST(PacketInfoDialog, ShowsEverySlotAsStored) {
    model::ConfigRecord config;
    config.setDefaults();
    const char* values[] = {"Node BBS  ",
                            "Kingston, ON",
                            "613-555-0100",
                            "Sam Sysop",
                            "1234,NODE",
                            "01-02-1995,10:11:12",
                            "JOHN DOE",
                            "PKZIP -ex",
                            "PKUNZIP -o",
                            "17",
                            "2"};
    for (int slot = 0; slot < 11; ++slot)
        config.setPacketInfo(slot, values[slot]);
    // This replaces the first value set by the loop. The text is 42 characters long, and the cut
    // drops just the two spaces, leaving the 40 letters expected in 701.
    config.setPacketInfo(model::kBbsName, std::string(40, 'N') + "  "); // stored cut to 40
    PacketInfoDialog logic(config);
    FakeDialogHost host(packets::packetInfoTemplate(), logic);
    host.init();
    EXPECT_EQ(host.text(701), std::string(40, 'N'));
    // Starts at 1 because slot 0 was replaced above. The texts must come back character for
    // character, commas and switches included.
    for (int slot = 1; slot < 11; ++slot)
        EXPECT_EQ(host.text(701 + slot), values[slot]) << slot;
}

TEST(PacketInfoDialog, FirstRunShowsOnlyTheArchiverCommands) {
    model::ConfigRecord config;
    config.setDefaults();
    PacketInfoDialog logic(config);
    FakeDialogHost host(packets::packetInfoTemplate(), logic);
    host.init();
    for (int slot = 0; slot < 11; ++slot) {
        // With nothing but the defaults set, slots 7 and 8 alone hold text, which puts PKZIP in
        // control 708 and PKUNZIP in 709.
        std::string expected = slot == 7 ? "PKZIP" : slot == 8 ? "PKUNZIP" : "";
        EXPECT_EQ(host.text(701 + slot), expected) << slot;
    }
}

TEST(PacketInfoDialog, ClosesItselfAfterTenSecondsOrOnOk) {
    model::ConfigRecord config;
    {
        // Each way of closing gets a new dialog and host, so the second block starts with a
        // running timer and a host that has not ended.
        PacketInfoDialog logic(config);
        FakeDialogHost host(packets::packetInfoTemplate(), logic);
        host.init();
        ASSERT_TRUE(host.timerRunning(PacketInfoDialog::kCloseTimer));
        EXPECT_EQ(host.timerInterval(PacketInfoDialog::kCloseTimer), 10000);
        EXPECT_FALSE(host.ended());
        // The timer is fired by hand, so the test does not wait for the 10000 milliseconds checked
        // above.
        host.fireTimer(PacketInfoDialog::kCloseTimer);
        EXPECT_TRUE(host.ended());
        // The timer must be stopped on both paths, here after it fired and below after OK.
        // Otherwise it could still tick for a dialog that has ended.
        EXPECT_FALSE(host.timerRunning(PacketInfoDialog::kCloseTimer));
    }
    {
        PacketInfoDialog logic(config);
        FakeDialogHost host(packets::packetInfoTemplate(), logic);
        host.init();
        host.press(1);
        EXPECT_TRUE(host.ended());
        EXPECT_EQ(host.result(), 1);
        EXPECT_FALSE(host.timerRunning(PacketInfoDialog::kCloseTimer));
    }
}

TEST(ShowPacketInfo, ReadsTheRecordWhenItOpens) {
    model::ConfigRecord config;
    // The slot is filled before the call, and the text is read from the last dialog after it has
    // run.
    config.setPacketInfo(model::kBbsName, "Hub BBS");
    FakeUi ui;
    packets::showPacketInfo(ui, config);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"INFO"});
    EXPECT_EQ(ui.lastDialog()->text(701), "Hub BBS");
}

// DOOR.ID's CONTROLTYPE lines, as doors write them.
TEST(DoorControls, TheControlTypesOfDoorId) {
    // The types serve twice: as the expected result of reading DOOR.ID, and as the input for the
    // text shown. A fault in the reading therefore cannot spoil the check of the text. The last
    // case has a lower-case keyword, a line ending without a carriage return, a leading space and
    // a blank value, which adds no type.
    struct Case {
        const char* doorId; // nullptr: no DOOR.ID
        std::vector<std::string> types;
        const char* shown;
    } cases[] = {
        {nullptr, {}, "none"},
        {"DOOR = X\r\nCONTROLNAME = NODE\r\n", {}, "none"},
        {"CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nCONTROLTYPE = REQUEST\r\n",
         {"ADD", "DROP", "REQUEST"},
         "ADD, DROP, REQUEST"},
        {"controltype=RESET\n CONTROLTYPE =  \r\n", {"RESET"}, "RESET"},
    };
    for (const auto& c : cases) {
        TempDir work;
        // Without a file the directory stays empty, and the result must be the same as for a
        // DOOR.ID that has no CONTROLTYPE line: no types, shown as "none".
        if (c.doorId) work.write("door.id", c.doorId);
        EXPECT_EQ(packets::doorControlTypes(work.path()), c.types) << (c.doorId ? c.doorId : "");
        EXPECT_EQ(packets::doorControlsText(c.types), c.shown);
    }
}

// What ViSiON/3 writes in its DOOR.ID shows in the dialog.
TEST(DoorControls, TheDoorsOwnDoorIdIsShown) {
    KS_SKIP_WITHOUT_DOORS();
    const std::string buildDir = KS_BUILD_DIR;
    TempDir work;
    const ToolRun unpacked =
        runTool({buildDir + "/ks-unpack", doorFixturePath("vision3-lantern9-qwk/LANTERN9.QWK"),
                 work.path()});
    // Stops here if unpacking failed, as the dialog would then find no DOOR.ID and the failure
    // below would point at the wrong place.
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    model::ConfigRecord config;
    FakeUi ui;
    // The third argument is the directory searched for DOOR.ID, here the one just unpacked into.
    packets::showPacketInfo(ui, config, work.path());
    ASSERT_NE(ui.lastDialog(), nullptr);
    EXPECT_EQ(ui.lastDialog()->text(PacketInfoDialog::kDoorControls), "ADD");
}

} // namespace
} // namespace ks::test
