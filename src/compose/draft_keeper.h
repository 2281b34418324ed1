#pragma once
// Keeps the message being written in DRAFT.TXT (compose/draft_file.h) while
// the user writes: saved through the save path at every command and, as the
// user types, at most every few seconds; removed once the text is sent or
// discarded. At the next start a draft left there is offered back.

#include <optional>
#include <string>

#include "compose/draft_file.h"
#include "compose/host.h"

namespace ks::compose {

inline constexpr const char* kRestoreDraftQuestion = "\r\nRestore the message you were writing?";
// Ticks of the one-second timer between two saves while the user types.
inline constexpr int kDraftSaveTicks = 3;

class DraftKeeper {
  public:
    DraftKeeper(model::Session& session, packets::ShownMessage& folder,
                packets::MessageDisplay& view, formats::BbsState& bbs, ComposeState& state)
        : session_(session), folder_(folder), view_(view), bbs_(bbs), state_(state) {}

    // At start-up, once the packet check is done: a draft left by an earlier
    // run offered back. Until then the file is left alone.
    void offerBack();
    // The one-second tick: the file follows the box, at most every
    // kDraftSaveTicks while a draft changes.
    void onTick();
    // At once (every command, shutdown): the draft saved when it changed,
    // the file removed when there is no draft.
    void sync();
    // The draft given up: no longer a draft, and its file removed.
    void discard();

  private:
    Draft current() const;
    void restore(const Draft& draft);
    void save(const std::string& bytes);
    void remove();

    model::Session& session_;
    packets::ShownMessage& folder_;
    packets::MessageDisplay& view_;
    formats::BbsState& bbs_;
    ComposeState& state_;
    bool offered_ = false;
    // What DRAFT.TXT holds as this run wrote or restored it; nothing when no
    // file of this run's is there.
    std::optional<std::string> saved_;
    int ticksSinceSave_ = 0;
    bool failureShown_ = false; // one message per run of failed saves
};

} // namespace ks::compose
