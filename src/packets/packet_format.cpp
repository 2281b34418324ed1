#include "packets/packet_format.h"

namespace ks::packets {

std::optional<std::string> PacketFormat::packetLeftInWork(const std::string&,
                                                          const std::string&) const {
    return std::nullopt;
}

std::optional<std::string> PacketFormat::droppedOnClose(const std::string&) const {
    return std::nullopt;
}

std::optional<ReplyPacket> PacketFormat::prepareReplies(const ReplyJob&) const {
    return std::nullopt;
}

const PacketFormat* PacketFormats::withView(int id) const {
    for (const auto* f : formats_)
        if (f->managerView().id == id) return f;
    return nullptr;
}

const PacketFormat* PacketFormats::withReplyButton(int id) const {
    for (const auto* f : formats_)
        if (auto button = f->replyButton(); button && button->id == id) return f;
    return nullptr;
}

PacketFormats::Found PacketFormats::foundIn(const std::string& dir, bool whole) const {
    for (const auto* f : formats_)
        if (auto bbsId = whole ? f->unpackedIn(dir) : f->arrivedIn(dir)) return {f, *bbsId};
    return {};
}

} // namespace ks::packets
