/*
 * Keeps the draft file in step with the text box. offerBack has to run first, as sync does nothing
 * until then; after that, ticks and commands lead to sync, which saves when the draft's bytes
 * differ from saved_ and removes the file when there is no draft. saved_ ties the file to this
 * run: while it is empty, remove leaves the disk alone.
 */
#include "compose/draft_keeper.h"

#include "compose/draft_guard.h"
#include "core/files.h"
#include "core/text.h"

namespace ks::compose {

namespace cfg = model::cfg;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

void DraftKeeper::offerBack() {
    offered_ = true;
    const auto& start = session_.startDirectory;
    auto draft = loadDraftFile(start);
    if (!draft) return;
    if (session_.message(kRestoreDraftQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes) {
        // remove() would do nothing here, as saved_ is still empty.
        if (!removeDraftFile(start))
            session_.message("\r\nCould not remove\r\n" + draftFilePath(start), Icon::Stop);
        return;
    }
    // saved_ is then built from current() and not from the bytes read, because sync compares with
    // current(), and trimming or another BBS may make the two differ.
    restore(*draft);
    // The file stays as the restored draft's until it is sent or discarded:
    // removed now, a crash before the next save would lose it again.
    saved_ = draftFileBytes(current());
}

void DraftKeeper::onTick() {
    // While a draft is held, ticks 1 and 2 after a save return and tick 3 syncs. With no draft,
    // each tick goes on to sync, so a leftover file soon goes.
    if (++ticksSinceSave_ < kDraftSaveTicks && holdsDraft(state_, session_.editBox())) return;
    sync();
}

void DraftKeeper::sync() {
    if (!offered_) return;
    if (!holdsDraft(state_, session_.editBox())) {
        remove();
        return;
    }
    std::string bytes = draftFileBytes(current());
    if (bytes != saved_) save(bytes);
}

void DraftKeeper::discard() {
    // Cleared first, or the next sync would write the file again.
    state_.unsentDraft = false;
    remove();
}

Draft DraftKeeper::current() const {
    const auto& message = folder_.message();
    const char status = message.fields.statusChar();
    Draft d;
    d.bbsId = session_.config.text(cfg::kBbsId);
    d.to = core::rightTrim(message.fields.to.text());
    d.subject = core::rightTrim(message.fields.subject.text());
    d.conference = message.conference;
    // Both marks read as private, but restore sets only '+'.
    d.isPrivate = status == '+' || status == '*';
    d.repliesTo = state_.repliesTo;
    d.text = session_.editBox().text();
    return d;
}

void DraftKeeper::restore(const Draft& d) {
    auto& config = session_.config;
    // The BBS it was written for, when that one is known here.
    if (!d.bbsId.empty() && d.bbsId != config.text(cfg::kBbsId)) (void)bbs_.switchBbs(d.bbsId);
    BusyScope busy(session_);
    auto& box = session_.editBox();
    box.setText(d.text);
    box.setSelection(kEndOfText, kEndOfText);
    auto& message = folder_.message();
    message.fields.to.set(d.to);
    message.fields.from.set(config.packetInfo(model::kUserName));
    message.fields.subject.set(d.subject);
    message.fields.status.set(d.isPrivate ? "+" : " ");
    message.conference = d.conference;
    message.whole = {};
    view_.showHeaderNotice("");
    view_.repaintHeader();
    box.show();
    box.setFocus();
    state_.compositionStarted = state_.unsentDraft = true;
    state_.startedText.clear(); // the user's work, even untouched
    state_.repliesTo = d.repliesTo;
}

void DraftKeeper::save(const std::string& bytes) {
    ticksSinceSave_ = 0;
    auto result = core::saveFile(draftFilePath(session_.startDirectory), bytes);
    if (result) {
        saved_ = bytes;
        failureShown_ = false;
        return;
    }
    // Said once: the next save tries again without a box over the typing.
    if (failureShown_) return;
    // Set before the box opens, so a save that fails while it is up stays silent.
    failureShown_ = true;
    session_.message("\r\nThe message you are writing could not be kept in\r\n" + result.message(),
                     Icon::Stop);
}

void DraftKeeper::remove() {
    if (!saved_) return;
    // A failed removal keeps saved_, so the next sync without a draft tries again.
    if (removeDraftFile(session_.startDirectory)) saved_.reset();
}

} // namespace ks::compose
