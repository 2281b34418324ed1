#pragma once
// The settings dialogs of the Setup menu: "Setup Paths" (command 701) and
// "Setup System" (command 702, F8). Their changes go into the configuration
// record, which reaches KS.CFG and KS.PTH at shutdown; the button bar and the
// title follow the system settings at once.

#include <functional>

#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/packet_workflow.h"
#include "transfer/password_book.h"

namespace ks::settings {

class SettingsModule final : public model::Module {
  public:
    // Shows (true) or hides (false) the button bar of the main window.
    using ButtonBarLayout = std::function<void(bool shown)>;

    SettingsModule(model::Session& session, formats::CurrentBbs& bbs,
                   const packets::PacketWorkflow& workflow, const packets::PacketFormats& formats,
                   transfer::PasswordBook& passwords, ButtonBarLayout buttonBar);

    void setupPaths();
    void setupSystem();
    void setupMailRun();

  private:
    void applySystemSettings();

    model::Session& session_;
    formats::CurrentBbs& bbs_;
    const packets::PacketWorkflow& workflow_;
    const packets::PacketFormats& formats_;
    transfer::PasswordBook& passwords_;
    ButtonBarLayout buttonBar_;
};

} // namespace ks::settings
