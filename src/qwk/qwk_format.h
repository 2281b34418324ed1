#pragma once
// The QWK packet: MESSAGES.DAT and CONTROL.DAT, the layout every other format
// becomes. Its replies go out as <BBSID>.REP: the outbox file's messages as
// the BBS gets them and, when a message needs it, HEADERS.DAT.

#include <string>
#include <vector>

#include "packets/packet_format.h"
#include "platform/programs.h"

namespace ks::qwk {

// The packet manager's QWK view.
inline constexpr int kManagerView = 114;

// The archiver on REP/<BBSID>.REP and the message file, and HEADERS.DAT when
// a path for it is given.
std::vector<std::string> qwkExportArgv(const std::string& archiverCommand,
                                       const std::string& repDir, const std::string& bbsId,
                                       const std::string& outboxPath,
                                       const platform::AliasTable& aliases,
                                       const std::string& headersPath = {},
                                       const std::string& toDoorPath = {});

class QwkFormat : public packets::PacketFormat {
  public:
    std::string_view name() const override { return "QWK"; }
    packets::ManagerView managerView() const override;
    // What a QWK packet always holds, and its indexes.
    std::string memberPatterns() const override { return "CONTROL.DAT;MESSAGES.DAT;DOOR.ID;*.NDX"; }
    [[nodiscard]] std::optional<std::string> arrivedIn(const std::string& dir) const override;
    bool isQwkLayout() const override { return true; }
    // A QWKE packet's BULL lines.
    std::vector<packets::NamedBulletin> namedBulletins(const std::string& dir) const override;
    std::optional<packets::ReplyButton> replyButton() const override;
    [[nodiscard]] std::optional<packets::ReplyPacket>
    prepareReplies(const packets::ReplyJob& job) const override;
    // The conference changes went with the REP: sent once, a reset is not
    // asked for again by every later REP.
    void repliesPacked(const packets::ReplyJob& job) const override;
    // The offline conference changes waiting for the BBS's next REP.
    std::string waitingBesideReplies(const std::string& startDir,
                                     const std::string& bbsId) const override;
};

const packets::PacketFormat& qwkFormat();

} // namespace ks::qwk
