#pragma once
// Protects the text being written. Every command that would put another text
// into the text box (the pick lists, First, Next, Previous, Last, Search, the
// folder, conference and message lists, Open Packet, Reply, and the database
// manager, Pack and the overview, which open or reload a folder) first asks
// whether to discard it; No keeps the draft and does nothing else, and a list
// that was changed shows its old choice again. New asks its own "Erase edit
// box?". A text that was sent, or is as New or Reply made it, is no draft
// and is replaced without a question.

#include "compose/host.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::compose {

inline constexpr const char* kDiscardDraftQuestion = "\r\nDiscard the message you are writing?";
// Exit and closing the window with a draft: Yes opens Send, No discards it,
// Cancel stays.
inline constexpr const char* kSendDraftQuestion =
    "\r\nSend the message you are writing to the OUTBOX?";

// Text the user is writing that Send has not saved: New or Reply (or the
// draft restored at start-up) began it, and the box has changed since.
[[nodiscard]] bool holdsDraft(const ComposeState& state, const platform::EditBox& box);

class DraftGuard {
  public:
    DraftGuard(model::Session& session, packets::CurrentFolder& folder, const ComposeState& state)
        : session_(session), folder_(folder), state_(state) {}

    // Wraps the actions bound for those commands; once every module has
    // bound its own.
    void guardCommands();
    // True when no unsent draft is in the way, or the user lets it go.
    [[nodiscard]] bool mayReplaceDraft();
    // What the lists show with the message on display, to go back to on No.
    void messageShown();

  private:
    void restoreChoice(int comboId);

    model::Session& session_;
    packets::CurrentFolder& folder_;
    const ComposeState& state_;
    int shownRun_ = -1;
    bool guarded_ = false;
};

} // namespace ks::compose
