/*
 * Builds the table of packet formats on the first call and hands every later caller a reference to
 * that same table.
 */
#include "shell/packet_formats.h"

#include "bluewave/bluewave_format.h"
#include "qwk/qwk_format.h"

namespace ks::shell {

const packets::PacketFormats& packetFormats() {
    static const packets::PacketFormats formats = [] {
        packets::PacketFormats f;
        f.add(qwk::qwkFormat());
        f.add(bluewave::blueWaveFormat());
        return f;
    }();
    return formats;
}

} // namespace ks::shell
