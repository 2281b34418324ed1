// The registered formats speak for themselves to the rest of the program:
// the header panel's origin word, the files that make a directory a
// packet's WORK and the formats' names come from the registry, so a format
// registered beside QWK and Blue Wave is seen there with no other change.
#include <gtest/gtest.h>

#include <map>

#include "bluewave/bluewave_format.h"
#include "display/header_panel.h"
#include "formats/message_record.h"
#include "platform/recording_canvas.h"
#include "qwk/qwk_format.h"
#include "settings/path_rules.h"
#include "shell/packet_formats.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

// A format of a later year, as one more folder would register it.
struct OpxFormat : packets::PacketFormat {
    std::string_view name() const override { return "OPX"; }
    packets::ManagerView managerView() const override {
        return {116, "OPX", "*.opx", "OPX packets found: ", "*.opx"};
    }
    packets::OriginMark originMark() const override { return {'O', "OPX"}; }
    std::string memberPatterns() const override { return "*.BRD"; }
    std::optional<std::string> arrivedIn(const std::string&) const override { return std::nullopt; }
};

// The header panel's word right of the BBS for a message of each origin byte.
std::string originShown(const packets::PacketFormats& formats, char originByte) {
    model::ConfigRecord config;
    display::HeaderPanelData data{1, 1, "Main Board - 0", 1};
    data.fields.password.bytes[formats::header::kOriginByte - formats::header::kPassword.offset] =
        static_cast<std::uint8_t>(originByte);
    platform::RecordingCanvas canvas;
    display::drawHeaderPanel(canvas, config, data, 704, formats);
    for (const auto& call : canvas.calls())
        if (call.kind == platform::DrawCall::Kind::Text && call.x == 515 && call.y == 17)
            return call.text;
    return "(nothing)";
}

TEST(PacketFormats, QwkAndBlueWaveAsTheProgramHasAlwaysShownThem) {
    const auto& formats = shell::packetFormats();
    EXPECT_EQ(formats.namesText(), "QWK and Blue Wave");
    const std::map<char, std::string> origins = {{' ', "QWK"}, {'\0', "QWK"}, {'B', "BW"}};
    for (const auto& [byte, word] : origins)
        EXPECT_EQ(originShown(formats, byte), word) << int(byte);
}

TEST(PacketFormats, AFormatRegisteredIsSeenWithNoOtherChange) {
    const OpxFormat opx;
    packets::PacketFormats formats;
    formats.add(qwk::qwkFormat());
    formats.add(bluewave::blueWaveFormat());
    formats.add(opx);
    EXPECT_EQ(formats.namesText(), "QWK, Blue Wave and OPX");
    EXPECT_EQ(originShown(formats, 'O'), "OPX");
    EXPECT_EQ(originShown(formats, 'B'), "BW");
    EXPECT_EQ(originShown(formats, ' '), "QWK");

    TempDir work;
    work.write("NEWS.BRD", "board");
    EXPECT_TRUE(settings::holdsPacketFiles(work.path(), formats));
    EXPECT_FALSE(settings::holdsPacketFiles(work.path(), shell::packetFormats()));
    EXPECT_FALSE(settings::workDirectoryRefusal(work.path(), formats));
    EXPECT_TRUE(settings::workDirectoryRefusal(work.path(), shell::packetFormats()));
}

} // namespace
} // namespace ks::test
