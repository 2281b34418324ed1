#pragma once
// "Mail Packet Info" (resource INFO): the eleven slots of the packet
// information record as they are stored, and the controls the mail door
// takes (DOOR.ID's CONTROLTYPE lines), closing itself after ten seconds.

#include <string>
#include <vector>

#include "model/config.h"
#include "platform/dialog.h"
#include "platform/ui.h"

namespace ks::packets {

// Sound event played before the dialog opens (View "Packet &Info...", F12).
constexpr int kPacketInfoSound = 20;

const platform::DialogTemplate& packetInfoTemplate();

// The CONTROLTYPE values of DOOR.ID in dir ("ADD", "DROP", ...), in file
// order; none when dir holds no DOOR.ID.
std::vector<std::string> doorControlTypes(const std::string& dir);
// "ADD, DROP"; "none" for none.
std::string doorControlsText(const std::vector<std::string>& types);

class PacketInfoDialog : public platform::DialogLogic {
  public:
    // Value texts 701..711 show slots 0..10.
    static constexpr int kFirstValue = 701;
    // DOOR.ID's controls.
    static constexpr int kDoorControls = 712;
    static constexpr int kCloseTimer = 1;
    static constexpr int kCloseAfterMs = 10000;

    explicit PacketInfoDialog(const model::ConfigRecord& config, std::string doorControls = {});

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;

  private:
    void close(platform::DialogHost& host);

    const model::ConfigRecord& config_;
    std::string doorControls_;
};

// Runs the dialog modally over the record as it is now.
// The door's controls are read from workDir; none without one.
void showPacketInfo(platform::Ui& ui, const model::ConfigRecord& config,
                    const std::string& workDir = {});

} // namespace ks::packets
