#pragma once
// QWKE in the main window: Conferences | Select, offered while the packet in
// WORK holds TOREADER.EXT, keeps the user's conference changes for the BBS's
// next REP.

#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::qwk {

inline constexpr std::string_view kNoBbsIdText =
    "\r\nThe packet gives no BBS ID; its conference changes cannot be kept.";

class QwkeModule final : public model::Module {
  public:
    QwkeModule(model::Session& session, const formats::CurrentBbs& bbs,
               packets::CurrentFolder& folder);

    // New and Reply, bound by now, refuse a read-only conference of the packet.
    void started() override;

  private:
    void selectConferences();
    // The packet's conference of the message shown takes no messages (told).
    [[nodiscard]] bool refusesMessages();

    model::Session& session_;
    const formats::CurrentBbs& bbs_;
    packets::CurrentFolder& folder_;
};

} // namespace ks::qwk
