#pragma once
// Writing messages in the main window: New, Reply, Edit, the typing handler,
// Send, signatures, taglines and the steal of marked text. It owns the state
// of composition and binds its commands and buttons; after every message
// shown it runs the automatic steal, and every Load message ends the text
// being written; the draft guard asks before a command would replace it,
// and the draft keeper holds it in DRAFT.TXT until it is sent or discarded.

#include "compose/draft_guard.h"
#include "compose/draft_keeper.h"
#include "compose/host.h"
#include "model/module.h"
#include "packets/folder_module.h"

namespace ks::compose {

class ComposeModule final : public model::Module {
  public:
    ComposeModule(model::Session& session, packets::FolderModule& folder,
                  packets::MessageView& view, formats::BbsState& bbs,
                  packets::PacketWorkflow& workflow);

    bool compositionStarted() const { return state_.compositionStarted; }
    // Text the user is writing that was never sent.
    bool holdsDraft() const;
    // Before the program ends (Exit, the window closed) with a draft: "Send
    // the message you are writing to the OUTBOX?" Yes sends it, No discards
    // it, Cancel stays. True when the program may end.
    [[nodiscard]] bool mayEnd();
    // Before something outside the commands (a packet handed over) replaces
    // the text box: true when no draft is in the way or the user lets it go.
    [[nodiscard]] bool mayReplaceDraft() { return draftGuard_.mayReplaceDraft(); }
    // The spell checker that the check while typing and Spellcheck ask.
    void setSpeller(Speller& speller) { speller_ = &speller; }
    // The last typed word is the spell checker's current word.
    TypingState& typing() { return state_.typing; }

    void started() override;
    void afterStart() override;
    void beforeSave() override;
    void onTimer(int timerId) override;
    void beforeCommand() override;
    void afterCommand() override;
    void onEditChange() override;

  private:
    // Until a spell checker is attached: no word is wrong.
    struct NoSpeller final : Speller {
        void checkTypedWord(const std::string&, int, int) override {}
        [[nodiscard]] SpellResult spellCheck() override { return SpellResult::AllCorrect; }
    };

    Host host() { return {session_, folder_, view_, bbs_, workflow_, state_, *speller_}; }
    void bindCommands();

    model::Session& session_;
    packets::FolderModule& folder_;
    packets::MessageView& view_;
    formats::BbsState& bbs_;
    packets::PacketWorkflow& workflow_;
    ComposeState state_;
    DraftGuard draftGuard_{session_, folder_, state_};
    DraftKeeper draftKeeper_{session_, folder_, view_, bbs_, state_};
    NoSpeller noSpeller_;
    Speller* speller_ = &noSpeller_;
};

} // namespace ks::compose
