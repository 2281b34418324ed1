#include "packets/packet_info.h"

namespace ks::packets {

using platform::ControlKind;

namespace {

constexpr const char* kLabels[model::cfg::kPacketInfoSlots] = {
    "BBS Name",  "Location",    "Data Number",   "SysOp Name", "Packet ID",   "Creation",
    "User Name", "BBS Archive", "BBS UnArchive", "Messages",   "Conferences",
};

constexpr int kRowHeight = 24;
constexpr int kTop = 14;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t;
    t.name = "INFO";
    t.caption = "Mail Packet Info";
    t.width = 480;
    t.height = kTop + model::cfg::kPacketInfoSlots * kRowHeight + 64;
    for (int slot = 0; slot < model::cfg::kPacketInfoSlots; ++slot) {
        int y = kTop + slot * kRowHeight;
        t.controls.push_back({-1, ControlKind::Static, kLabels[slot], {14, y, 118, 20}, 0, 0});
        // Forty characters of the fixed font fit.
        t.controls.push_back({PacketInfoDialog::kFirstValue + slot,
                              ControlKind::Static,
                              "",
                              {136, y, 330, 20},
                              0,
                              0});
    }
    int buttonY = kTop + model::cfg::kPacketInfoSlots * kRowHeight + 12;
    t.controls.push_back({platform::kOkId,
                          ControlKind::DefaultButton,
                          "OK",
                          {208, buttonY, 64, 38},
                          platform::kDefault,
                          0});
    return t;
}

} // namespace

const platform::DialogTemplate& packetInfoTemplate() {
    static const platform::DialogTemplate t = buildTemplate();
    return t;
}

PacketInfoDialog::PacketInfoDialog(const model::ConfigRecord& config) : config_(config) {
    on(platform::kOkId, Clicked, &PacketInfoDialog::close);
    on(platform::kCancelId, Clicked, &PacketInfoDialog::close);
}

void PacketInfoDialog::onInit(platform::DialogHost& host) {
    // Shown as stored: no trimming.
    for (int slot = 0; slot < model::cfg::kPacketInfoSlots; ++slot)
        host.setText(kFirstValue + slot, config_.packetInfo(slot));
    host.startTimer(kCloseTimer, kCloseAfterMs);
}

void PacketInfoDialog::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId == kCloseTimer) close(host);
}

void PacketInfoDialog::close(platform::DialogHost& host) {
    host.stopTimer(kCloseTimer);
    host.end(platform::kOkId);
}

void showPacketInfo(platform::Ui& ui, const model::ConfigRecord& config) {
    PacketInfoDialog dialog(config);
    ui.runDialog(packetInfoTemplate(), dialog);
}

} // namespace ks::packets
