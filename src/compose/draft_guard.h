#pragma once
// Protects the text being written. Every command that would put another text
// into the text box (the pick lists, First, Next, Previous, Last, Search, the
// folder, conference and message lists, Open Packet, Reply, and the database
// manager, Pack and the overview, which open or reload a folder) first asks
// whether to discard it; No keeps the draft and does nothing else, and a list
// that was changed shows its old choice again. New asks its own "Erase edit
// box?".

#include "compose/host.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::compose {

inline constexpr const char* kDiscardDraftQuestion = "\r\nDiscard the message you are writing?";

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
