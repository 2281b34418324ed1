#pragma once
// The reply export of the main window: "Save REP" and "User Telecom", and the
// export the packet workflow opens when replies or outbox messages wait.

#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/reply_export.h"

namespace ks::packets {

class ReplyExportModule final : public model::Module, private ReplyExportOps {
  public:
    ReplyExportModule(model::Session& session, formats::BbsState& bbs,
                      const PacketFormats& formats);

    void replyExport();

  private:
    // ReplyExportOps.
    void selectBbs(const std::string& bbsId) override { bbs_.selectBbs(bbsId); }
    void eraseWork() override;

    ReplyExportContext context();

    model::Session& session_;
    formats::BbsState& bbs_;
    const PacketFormats& formats_;
};

} // namespace ks::packets
