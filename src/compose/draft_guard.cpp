/*
 * Puts a question in front of the actions that would replace an unsent text. guardCommands swaps
 * each bound action for a wrapper that calls mayReplaceDraft and runs the action only on true; for
 * a list, a refusal goes on to restoreChoice. An id with nothing bound at that moment stays
 * unguarded, so the other bindings have to come first.
 */
#include "compose/draft_guard.h"

namespace ks::compose {

using namespace model;
using platform::Answer;

namespace {

constexpr int kGuardedCommands[] = {cmd::kFirst,           cmd::kNext,
                                    cmd::kPrevious,        cmd::kLast,
                                    cmd::kPickTotal,       cmd::kPickPersonal,
                                    cmd::kPickAll,         cmd::kPickOther,
                                    cmd::kPickConference,  cmd::kResults,
                                    cmd::kPickUnread,      cmd::kPickSubject,
                                    cmd::kPickKept,        cmd::kPickDeleted,
                                    cmd::kPickRead,        cmd::kSearch,
                                    cmd::kOpenPacket,      cmd::kReply,
                                    cmd::kDatabaseManager, cmd::kPack,
                                    cmd::kOverview,        cmd::kPickThread,
                                    cmd::kGotoParent,      cmd::kGotoFirstReply,
                                    cmd::kNextInThread,    cmd::kPreviousInThread};
// The Qwk button dispatches Open Packet, which is guarded already.
constexpr int kGuardedButtons[] = {ctl::kButtonNext,    ctl::kButtonLast,  ctl::kButtonReply,
                                   ctl::kButtonResults, ctl::kButtonQuery, ctl::kButtonDb};
constexpr int kGuardedLists[] = {ctl::kFolderCombo, ctl::kConferenceCombo, ctl::kPickCombo};

} // namespace

void DraftGuard::guardCommands() {
    // Wrapping a second time would ask twice for one command.
    if (guarded_) return;
    guarded_ = true;
    auto& commands = session_.commands;
    // Each wrapper holds its own copy of the action: looked up again when it runs, the id would
    // give the wrapper itself.
    for (int id : kGuardedCommands)
        if (auto action = commands.action(id))
            commands.bind(id, [this, action] {
                if (mayReplaceDraft()) action();
            });
    for (int id : kGuardedButtons)
        if (auto action = commands.buttonAction(id))
            commands.bindButton(id, [this, action] {
                if (mayReplaceDraft()) action();
            });
    for (int id : kGuardedLists)
        if (auto action = commands.selection(id))
            commands.bindSelection(id, [this, action, id](int index) {
                if (mayReplaceDraft())
                    action(index);
                else
                    restoreChoice(id);
            });
}

// One letter typed after Reply makes a draft, and deleting it makes it none again, since the texts
// are compared. A restored draft has an empty startedText, so whatever text is in the box counts.
bool holdsDraft(const ComposeState& state, const platform::EditBox& box) {
    return state.unsentDraft && box.text() != state.startedText;
}

// Yes leaves unsentDraft as it is; ComposeModule clears it when a message is loaded.
bool DraftGuard::mayReplaceDraft() {
    if (!holdsDraft(state_, session_.editBox())) return true;
    return session_.message(kDiscardDraftQuestion, platform::Icon::Question,
                            platform::Buttons::YesNo) == Answer::Yes;
}

void DraftGuard::messageShown() {
    shownRun_ = session_.window().list(ctl::kConferenceCombo).selected();
}

// The pick position counts from 1 and the list from 0, so position 1 selects entry 0.
void DraftGuard::restoreChoice(int comboId) {
    auto& list = session_.window().list(comboId);
    if (comboId == ctl::kFolderCombo)
        folder_.selectCurrentFolder();
    else if (comboId == ctl::kConferenceCombo)
        list.select(shownRun_);
    else
        list.select(folder_.pickPosition() - 1);
}

} // namespace ks::compose
