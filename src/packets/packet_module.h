#pragma once
// The packet workflow of the main window: the packet left in WORK at
// start-up, opening and closing packets, the one-second tick, the exit
// question, the conversion of other formats, packet information and the packet's
// text files (welcome, news, new files, goodbye, bulletins).

#include <functional>
#include <string>

#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"
#include "packets/packet_workflow.h"
#include "packets/reply_export_module.h"

namespace ks::packets {

class PacketModule final : public model::Module, private PacketSteps {
  public:
    PacketModule(model::Session& session, CurrentFolder& folder, MessageView& view,
                 formats::BbsState& bbs, ReplyExportModule& replies, const PacketFormats& formats);

    PacketWorkflow& workflow() { return workflow_; }
    const PacketWorkflow& workflow() const { return workflow_; }
    // Process packet: the packet unpacked in WORK opened as the INBOX.
    void processPacket();
    // A packet chosen elsewhere (handed over) taken over and opened; false
    // when it could not be unpacked, with the workflow as it was.
    [[nodiscard]] bool openChosenPacket(const PacketChoice& choice);
    // What reads the data files of every module when the start-up check
    // asks for them.
    void onReadDataFiles(std::function<void()> read) { readDataFiles_ = std::move(read); }
    // What routes a newly opened packet's messages into databases.
    void onRoutePacket(std::function<bool()> route) { routePacket_ = std::move(route); }

    // Module.
    void afterStart() override;
    void beforeSave() override;
    void afterSave() override;
    void onTimer(int timerId) override;

  private:
    // PacketSteps.
    void playSound(int slot) override { session_.playSound(slot); }
    void showWelcome() override { session_.commands.dispatch(model::cmd::kWelcome); }
    bool routePacket() override { return !routePacket_ || routePacket_(); }
    void setTitle(const std::string& title) override { session_.window().setCaption(title); }
    void repaintWindow() override { session_.window().repaint(); }
    void showWindow() override;
    [[nodiscard]] bool convert(const PacketFormat& format, const std::string& bbsId) override;
    void loadDataFiles() override;
    void openReplyExport() override { replies_.replyExport(); }

    void bindCommands();
    WorkflowContext context() const;
    PacketOps ops() { return {folder_, view_, bbs_, *this}; }
    SlideShowState slideShowState() const;
    void showPacketText(const std::string& path, bool refresh);
    // The bulletins the formats say the packet in WORK describes.
    std::vector<NamedBulletin> namedBulletins() const;

    model::Session& session_;
    CurrentFolder& folder_;
    MessageView& view_;
    formats::BbsState& bbs_;
    ReplyExportModule& replies_;
    const PacketFormats& formats_;
    PacketWorkflow workflow_;
    std::function<void()> readDataFiles_;
    std::function<bool()> routePacket_;
};

} // namespace ks::packets
