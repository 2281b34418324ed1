/*
 * Binds the Save REP and User Telecom commands to the reply export dialog. Either command builds a
 * fresh context from the session and passes this object along for the dialog's callbacks.
 */
#include "packets/reply_export_module.h"

#include "packets/packet_workflow.h"

namespace ks::packets {

using namespace model;

ReplyExportModule::ReplyExportModule(model::Session& session, formats::BbsState& bbs,
                                     const PacketFormats& formats)
    : session_(session), bbs_(bbs), formats_(formats) {
    // The bound lambdas capture this, so the module must live as long as the session can run these
    // commands.
    session_.commands.bind(cmd::kSaveRep, [this] { replyExport(); });
    session_.commands.bind(cmd::kUserTelecom, [this] {
        auto ctx = context();
        userTelecom(ctx, *this);
    });
}

ReplyExportContext ReplyExportModule::context() {
    auto& s = session_.services;
    return {s.ui,
            s.helpViewer,
            s.programs,
            s.aliases,
            session_.config,
            {session_.lists.confNumbers, session_.lists.confNames},
            session_.startDirectory,
            formats_,
            &s.clock};
}

void ReplyExportModule::replyExport() {
    auto ctx = context();
    runReplyExport(ctx, *this);
}

void ReplyExportModule::eraseWork() {
    // The qualifier is needed: a plain eraseWork would find this member, which takes no arguments.
    packets::eraseWork(packetDirs(session_.config, session_.startDirectory));
}

} // namespace ks::packets
