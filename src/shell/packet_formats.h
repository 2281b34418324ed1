#pragma once
// The packet formats the program reads, registered once: QWK, the layout
// every other becomes, first; then the others in the order WORK is looked at.

#include "packets/packet_format.h"

namespace ks::shell {

const packets::PacketFormats& packetFormats();

} // namespace ks::shell
