/*
 * Shows the packet information slots of config in a dialog, with a last row for the door control
 * types read from DOOR.ID. showPacketInfo reads that file first and hands the finished text to the
 * dialog, which fills its value fields in onInit. Rows and values are tied together by slot
 * number: the template gives each value field the ID kFirstValue + slot, and onInit writes to the
 * same ID. OK, Cancel and the timer all end in close.
 */
#include "packets/packet_info.h"

#include "core/files.h"
#include "core/text.h"

namespace ks::packets {

using platform::ControlKind;

namespace {

// Indexed by slot, so the order must be that of config.packetInfo.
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
    // One row more than the slots, for Door Controls. With 11 slots that makes 12 rows and a
    // height of 14 + 12 * 24 + 64 = 366.
    constexpr int kRows = model::cfg::kPacketInfoSlots + 1;
    t.height = kTop + kRows * kRowHeight + 64;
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
    const int doorY = kTop + model::cfg::kPacketInfoSlots * kRowHeight;
    t.controls.push_back({-1, ControlKind::Static, "Door Controls", {14, doorY, 118, 20}, 0, 0});
    t.controls.push_back(
        {PacketInfoDialog::kDoorControls, ControlKind::Static, "", {136, doorY, 330, 20}, 0, 0});
    int buttonY = kTop + kRows * kRowHeight + 12;
    t.controls.push_back({platform::kOkId,
                          ControlKind::DefaultButton,
                          "OK",
                          {208, buttonY, 64, 38},
                          platform::kDefault,
                          0});
    return t;
}

// Without the blanks around it.
std::string stripped(std::string_view text) {
    std::string out = core::rightTrim(text);
    const auto first = out.find_first_not_of(" \t");
    // Text of nothing but blanks has no first character to keep; substr(npos) would throw.
    return first == std::string::npos ? std::string() : out.substr(first);
}

} // namespace

// Collects the value of every CONTROLTYPE line in file order, repeats included. An empty dir or a
// missing DOOR.ID gives an empty list.
std::vector<std::string> doorControlTypes(const std::string& dir) {
    std::vector<std::string> types;
    auto path = dir.empty() ? std::nullopt : core::findExisting(dir, "DOOR.ID");
    if (!path) return types;
    core::LineReader in(*path);
    while (in.isOpen()) {
        auto line = in.next(255);
        if (!line) break;
        // Split at the first '=', so later ones stay in the value: " ControlType = ADD" gives the
        // key "ControlType", matched without regard to case, and the value "ADD".
        const auto eq = line->find('=');
        if (eq == std::string::npos) continue;
        if (!core::equalsIgnoreCase(stripped(line->substr(0, eq)), "CONTROLTYPE")) continue;
        const std::string value = stripped(line->substr(eq + 1));
        if (!value.empty()) types.push_back(value);
    }
    return types;
}

std::string doorControlsText(const std::vector<std::string>& types) {
    if (types.empty()) return "none";
    std::string text;
    for (const auto& t : types)
        text += (text.empty() ? "" : ", ") + t;
    return text;
}

// Built on the first call and kept, so the reference stays valid while the dialog runs.
const platform::DialogTemplate& packetInfoTemplate() {
    static const platform::DialogTemplate t = buildTemplate();
    return t;
}

PacketInfoDialog::PacketInfoDialog(const model::ConfigRecord& config, std::string doorControls)
    : config_(config), doorControls_(std::move(doorControls)) {
    on(platform::kOkId, Clicked, &PacketInfoDialog::close);
    on(platform::kCancelId, Clicked, &PacketInfoDialog::close);
}

void PacketInfoDialog::onInit(platform::DialogHost& host) {
    // Shown as stored: no trimming.
    for (int slot = 0; slot < model::cfg::kPacketInfoSlots; ++slot)
        host.setText(kFirstValue + slot, config_.packetInfo(slot));
    host.setText(kDoorControls, doorControls_);
    // The dialog closes by itself after kCloseAfterMs unless a button ends it sooner.
    host.startTimer(kCloseTimer, kCloseAfterMs);
}

void PacketInfoDialog::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId == kCloseTimer) close(host);
}

// Stops the timer before ending the dialog, so no tick is left to close it again. The result is
// kOkId even after Cancel or the timer.
void PacketInfoDialog::close(platform::DialogHost& host) {
    host.stopTimer(kCloseTimer);
    host.end(platform::kOkId);
}

void showPacketInfo(platform::Ui& ui, const model::ConfigRecord& config,
                    const std::string& workDir) {
    PacketInfoDialog dialog(config, doorControlsText(doorControlTypes(workDir)));
    ui.runDialog(packetInfoTemplate(), dialog);
}

} // namespace ks::packets
