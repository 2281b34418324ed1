/*
 * Answers questions about mail packets by asking the registered formats in the order they were
 * added; for the lookups, the first match wins. The base class defaults return nullopt, so a
 * format overrides just the steps it has. A lookup without a match gives null, or a Found whose
 * format is null.
 */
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

// The optional is tested, not the string in it, so a format that gives an empty BBS ID still
// counts as found.
PacketFormats::Found PacketFormats::foundIn(const std::string& dir, bool whole) const {
    for (const auto* f : formats_)
        if (auto bbsId = whole ? f->unpackedIn(dir) : f->arrivedIn(dir)) return {f, *bbsId};
    return {};
}

// Byte 0 means no mark and matches no format, so it ends at the base label, which needs at least
// one format added.
std::string PacketFormats::originLabel(char originByte) const {
    for (const auto* f : formats_)
        if (auto mark = f->originMark(); mark.byte != 0 && mark.byte == originByte)
            return mark.label;
    return base().originMark().label;
}

std::string PacketFormats::memberPatterns() const {
    std::string patterns;
    for (const auto* f : formats_)
        patterns += (patterns.empty() ? "" : ";") + f->memberPatterns();
    return patterns;
}

std::string PacketFormats::namesText() const {
    std::string text;
    // Names A, B and C give "A, B and C"; a single name stands alone, since i == 0 is tested
    // first.
    for (std::size_t i = 0; i < formats_.size(); ++i)
        text += std::string(i == 0                     ? ""
                            : i + 1 == formats_.size() ? " and "
                                                       : ", ") +
                std::string(formats_[i]->name());
    return text;
}

} // namespace ks::packets
