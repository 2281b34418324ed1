/*
 * Opens the setup dialogs for the paths, the system settings and the mail run, each from a command
 * bound in the constructor. Each opening plays its sound, builds a new dialog object and runs it
 * on a shared dialog resource. The system dialog alone has a follow-up here: after OK the new
 * button bar and title settings are read back from the configuration record and shown.
 */
#include "settings/settings_module.h"

#include "settings/mail_run_setup_dialog.h"
#include "settings/paths_dialog.h"
#include "settings/system_dialog.h"

namespace ks::settings {

using model::ButtonBar;
using platform::Icon;

SettingsModule::SettingsModule(model::Session& session, formats::CurrentBbs& bbs,
                               const packets::PacketWorkflow& workflow,
                               const packets::PacketFormats& formats,
                               transfer::PasswordBook& passwords, ButtonBarLayout buttonBar)
    : session_(session), bbs_(bbs), workflow_(workflow), formats_(formats), passwords_(passwords),
      buttonBar_(std::move(buttonBar)) {
    // The handlers capture this, so the module must stay at its address for as long as the
    // commands can be dispatched.
    session_.commands.bind(model::cmd::kPaths, [this] { setupPaths(); });
    session_.commands.bind(model::cmd::kSystem, [this] { setupSystem(); });
    session_.commands.bind(model::cmd::kSetupMailRun, [this] { setupMailRun(); });
}

void SettingsModule::setupPaths() {
    session_.playSound(paths::kPathsSound);
    PathsDialog dialog(session_, bbs_, formats_);
    pathsDialog().run(session_.ui(), dialog);
}

void SettingsModule::setupSystem() {
    session_.playSound(sys::kSystemSound);
    SystemDialog dialog(session_);
    // The dialog writes the record on OK alone, so any other ending leaves nothing to apply.
    if (systemDialog().run(session_.ui(), dialog) == platform::kOkId) applySystemSettings();
}

void SettingsModule::setupMailRun() {
    session_.playSound(mailsetup::kMailRunSound);
    MailRunSetupDialog dialog(session_, passwords_, bbs_.bbsId());
    (void)mailRunSetupDialog().run(session_.ui(), dialog);
}

// "Top" is laid out like "Right" but changes the window only at the next
// start; the title shows the chosen mode now rather than at the next
// ten-second update.
void SettingsModule::applySystemSettings() {
    const auto& config = session_.config;
    if (config.buttonBar() == ButtonBar::Right) buttonBar_(true);
    if (config.buttonBar() == ButtonBar::None) buttonBar_(false);
    auto mode = static_cast<packets::TitleMode>(config.byte(model::cfg::kTitleMode));
    // The remainder brings a growing phase back to 0, 1 or 2.
    session_.window().setCaption(packets::titleText(
        mode, workflow_.titlePhase % 3, session_.services.clock.now(), workflow_.packetPath));
}

} // namespace ks::settings
