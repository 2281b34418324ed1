#pragma once
// "Mail Packet Info" (resource INFO): the eleven slots of the packet
// information record as they are stored, closing itself after ten seconds.

#include "model/config.h"
#include "platform/dialog.h"
#include "platform/ui.h"

namespace ks::packets {

// Sound event played before the dialog opens (View "Packet &Info...", F12).
constexpr int kPacketInfoSound = 20;

const platform::DialogTemplate& packetInfoTemplate();

class PacketInfoDialog : public platform::DialogLogic {
  public:
    // Value texts 701..711 show slots 0..10.
    static constexpr int kFirstValue = 701;
    static constexpr int kCloseTimer = 1;
    static constexpr int kCloseAfterMs = 10000;

    explicit PacketInfoDialog(const model::ConfigRecord& config);

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;

  private:
    void close(platform::DialogHost& host);

    const model::ConfigRecord& config_;
};

// Runs the dialog modally over the record as it is now.
void showPacketInfo(platform::Ui& ui, const model::ConfigRecord& config);

} // namespace ks::packets
