#include "compose/compose_module.h"

#include "compose/quoting.h"
#include "compose/send.h"
#include "compose/signatures.h"
#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "compose/word_wrap.h"

namespace ks::compose {

using namespace model;

ComposeModule::ComposeModule(model::Session& session, packets::FolderModule& folder,
                             packets::MessageView& view, formats::BbsState& bbs,
                             packets::PacketWorkflow& workflow)
    : session_(session), folder_(folder), view_(view), bbs_(bbs), workflow_(workflow) {
    bindCommands();
    // Clearing unsentDraft also quiets the draft guard: once a message has loaded, the next
    // guarded command asks nothing.
    folder_.onMessageLoading([this] { state_.compositionStarted = state_.unsentDraft = false; });
    folder_.onMessageShown([this] {
        // Comes before the early return, because the guard must note the conference shown even
        // when the automatic steal is off.
        draftGuard_.messageShown();
        if (session_.config.flag(cfg::kAutoGrabOff)) return;
        auto h = host();
        autoSteal(h);
    });
}

void ComposeModule::started() {
    state_.taglines.seed(session_.services.clock.randomSeed());
    // Every module has bound its commands by now.
    draftGuard_.guardCommands();
}

// After the packet check of start-up, which shows a message of its own.
void ComposeModule::afterStart() {
    draftKeeper_.offerBack();
}

// A draft still there as the program ends (the session ended, or the end was
// not asked about) is kept for the next start.
void ComposeModule::beforeSave() {
    draftKeeper_.sync();
}

void ComposeModule::onTimer(int timerId) {
    if (timerId == ctl::kMainTimer) draftKeeper_.onTick();
}

// Kept before a command that might not come back, and settled after one
// that sent or discarded it.
void ComposeModule::beforeCommand() {
    draftKeeper_.sync();
}

void ComposeModule::afterCommand() {
    draftKeeper_.sync();
}

bool ComposeModule::holdsDraft() const {
    return compose::holdsDraft(state_, session_.editBox());
}

bool ComposeModule::mayEnd() {
    if (!holdsDraft()) return true;
    switch (session_.message(kSendDraftQuestion, platform::Icon::Question,
                             platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes: {
        auto h = host();
        return send(h) == SendResult::Sent;
    }
    case platform::Answer::No:
        draftKeeper_.discard();
        return true;
    default:
        return false;
    }
}

void ComposeModule::onEditChange() {
    auto h = host();
    onTextChanged(h);
}

void ComposeModule::bindCommands() {
    // Adapts a function taking a Host to an action without arguments. The Host is made when the
    // action runs, not when it is bound, and the function's result is dropped.
    auto withHost = [this](auto command) {
        return [this, command] {
            auto h = host();
            (void)command(h);
        };
    };
    auto& commands = session_.commands;
    auto newMessage = withHost(newCommand);
    auto reply = withHost(replyCommand);
    auto sendMessage = withHost(send);
    auto steal = withHost(stealMarkedText);
    auto spell = withHost(spellcheckCommand);
    commands.bind(cmd::kNew, newMessage);
    // Buttons have bindings of their own, so an action offered both ways is bound twice.
    commands.bindButton(ctl::kButtonNew, newMessage);
    commands.bind(cmd::kReply, reply);
    commands.bindButton(ctl::kButtonReply, reply);
    commands.bind(cmd::kEdit, withHost(editCommand));
    commands.bind(cmd::kSend, sendMessage);
    commands.bindButton(ctl::kButtonSend, sendMessage);
    commands.bind(cmd::kSignature, withHost(signatureCommand));
    commands.bind(cmd::kSpellcheck, spell);
    commands.bindButton(ctl::kButtonSpell, spell);
    commands.bind(cmd::kStealTag, steal);
    commands.bindButton(ctl::kButtonSteal, steal);
    commands.bind(cmd::kTaglines, withHost(taglinesCommand));
    commands.bind(cmd::kSignatureSetup, withHost(signatureSetupCommand));
}

} // namespace ks::compose
