/*
 * Merges the packet's conferences with the changes already waiting, lets the user edit the result
 * in a dialog, and works out which changes lead from the packet's state to the edited one. The
 * dialog edits its own copy of the states, and a row's index in the list is its index in that
 * copy, so the two must keep the same order and length. Handlers write the controls into the
 * selected state first, then redraw the row from it.
 */
#include "qwk/conference_select.h"

#include "core/text.h"

namespace ks::qwk {

using platform::ControlKind;

namespace {

platform::DialogTemplate buildTemplate() {
    using D = ConferenceSelectDialog;
    // The count field starts empty here; onInit fills it in. Controls with id -1 are ones no
    // handler addresses.
    platform::DialogTemplate t{"CONFSELECT", "Select Conferences", 520, 360};
    t.controls = {
        // In the BBS's order, not sorted.
        platform::listBox(D::kList, {10, 10, 500, 200}, platform::kNotify | platform::kCheckRows),
        {-1, ControlKind::Frame, "Mail", {10, 214, 270, 50}},
        {D::kAll, ControlKind::RadioButton, "All", {20, 234, 70, 22}, platform::kGroupStart},
        {D::kPersonal, ControlKind::RadioButton, "Personal", {96, 234, 90, 22}},
        {D::kGeneral, ControlKind::RadioButton, "General", {192, 234, 80, 22}},
        {D::kReset, ControlKind::CheckBox, "Reset the pointer to the last", {10, 272, 240, 22}},
        {D::kResetCount, ControlKind::Edit, "", {254, 272, 60, 24}},
        {-1, ControlKind::Static, "messages", {320, 274, 100, 20}},
        platform::helpButton({262, 310, 76, 38}),
        platform::okButton({350, 310, 76, 38}),
        platform::cancelButton({434, 310, 76, 38}),
    };
    return t;
}

// The mail a conference comes with once taken: as chosen, else as the BBS
// sent it, else all.
char scopeWhenTaken(const ConferenceState& s) {
    // A dropped conference has scope 0 and no longer knows the user's earlier choice. One the BBS
    // sent as personal, switched to general, then unticked and ticked again, comes back as
    // personal.
    if (s.scope != 0) return s.scope;
    const char was = QwkeArea{s.conference, s.flags}.scope();
    return was != 0 ? was : 'a';
}

std::optional<int> countOf(const std::string& text) {
    const std::string t = core::rightTrim(text);
    // Five digits at most keep the value within 99999, so neither stol nor the cast to int can
    // overflow. An empty field, a sign or a leading blank gives nullopt, and the caller falls back
    // to the default; "0" is accepted as 0.
    if (t.empty() || t.size() > 5) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return static_cast<int>(std::stol(t));
}

} // namespace

std::vector<ConferenceState> conferenceStates(const ToReader& toReader,
                                              const std::vector<ConferenceChange>& waiting,
                                              const ConferenceNames& names) {
    std::vector<ConferenceState> out;
    for (const auto& area : toReader.areas)
        out.push_back({area.conference, names(area.conference), area.flags, area.scope(), {}});
    // Changes apply in their order, so a later one for the same conference wins over an earlier
    // one of its kind. A change for a conference the packet does not list matches no state and is
    // passed over.
    for (const auto& change : waiting)
        for (auto& s : out) {
            if (s.conference != change.conference) continue;
            if (change.kind == ConferenceChange::Kind::Drop) s.scope = 0;
            if (change.kind == ConferenceChange::Kind::Take) s.scope = change.scope;
            // A reset waiting without a count takes the default here, so changesFrom later gives
            // it as a reset to the last 100.
            if (change.kind == ConferenceChange::Kind::Reset)
                s.reset = change.count.value_or(ConferenceSelectDialog::kDefaultResetCount);
        }
    return out;
}

// Compares with the packet, not with the changes that waited before, so the result replaces those
// whole. A conference sent as 'a' and now 'p' gives one Take; one set back to 'a' gives nothing.
std::vector<ConferenceChange> changesFrom(const ToReader& toReader,
                                          const std::vector<ConferenceState>& now) {
    std::vector<ConferenceChange> out;
    for (const auto& s : now) {
        const QwkeArea* area = toReader.area(s.conference);
        // A conference the packet does not list counts as dropped before.
        const char was = area ? area->scope() : 0;
        if (s.scope != was) {
            if (s.scope == 0)
                out.push_back({ConferenceChange::Kind::Drop, s.conference});
            else
                out.push_back({ConferenceChange::Kind::Take, s.conference, s.scope});
        }
        // A reset is independent of the scope: it follows a Take or Drop of the same conference,
        // or stands alone. The 'a' only fills the scope's place, which a Reset does not use.
        if (s.reset) out.push_back({ConferenceChange::Kind::Reset, s.conference, 'a', s.reset});
    }
    return out;
}

std::string conferenceRow(const ConferenceState& state) {
    // The tick says whether it is taken; the words what comes and how.
    std::vector<std::string> words;
    if (state.scope == 'a') words.push_back("all");
    if (state.scope == 'p') words.push_back("personal");
    if (state.scope == 'g') words.push_back("general");
    const QwkeArea flags{state.conference, state.flags};
    if (flags.readOnly()) words.push_back("read-only");
    if (flags.privateOnly()) words.push_back("private only");
    if (flags.publicOnly()) words.push_back("public only");
    if (flags.has('F')) words.push_back("always sent");
    if (state.reset) words.push_back("reset to last " + std::to_string(*state.reset));
    // With no words the row is the bare name; otherwise a colon comes before the first word and
    // commas before the rest, as in "Sales: personal, reset to last 50".
    std::string row = state.name;
    for (std::size_t i = 0; i < words.size(); ++i)
        row += (i == 0 ? ": " : ", ") + words[i];
    return row;
}

const model::DialogResource& conferenceSelectDialog() {
    // Built at the first call and kept for the program's life, so the reference handed to each
    // dialog stays valid.
    static const model::DialogResource r{
        buildTemplate(),
        {
            "The BBS's conferences, as its last packet listed them.",
            "Tick those you take; for the selected one choose all, personal",
            "or general mail; a reset asks for the last messages again.",
            "The changes go to the BBS in your next reply packet.",
            "Cancel leaves them as they were.",
        },
        "conference-select.html"};
    return r;
}

ConferenceSelectDialog::ConferenceSelectDialog(std::vector<ConferenceState> states,
                                               platform::Ui& ui, platform::HelpViewer& helpViewer)
    : ResourceDialog(conferenceSelectDialog(), ui, helpViewer), states_(std::move(states)) {
    on(kList, SelChange, &ConferenceSelectDialog::showCurrent);
    on(kList, Clicked, &ConferenceSelectDialog::takeTick);
    for (int id : {kAll, kPersonal, kGeneral, kReset})
        on(id, Clicked, &ConferenceSelectDialog::takeControls);
    on(kResetCount, EditChange, &ConferenceSelectDialog::typedCount);
}

void ConferenceSelectDialog::onInit(DialogHost& host) {
    auto& list = host.list(kList);
    for (std::size_t i = 0; i < states_.size(); ++i) {
        list.append(conferenceRow(states_[i]));
        host.setRowChecked(kList, static_cast<int>(i), states_[i].scope != 0);
    }
    host.setText(kResetCount, std::to_string(kDefaultResetCount));
    if (!states_.empty()) list.select(0);
    // Called for an empty list too, where it disables the mail and reset controls.
    showCurrent(host);
}

// Null when no row is selected. The pointer goes into states_, which keeps its size after
// construction, so it stays valid while a handler runs.
ConferenceState* ConferenceSelectDialog::current(DialogHost& host) {
    const int at = host.list(kList).selected();
    if (at < 0 || at >= static_cast<int>(states_.size())) return nullptr;
    return &states_[static_cast<std::size_t>(at)];
}

void ConferenceSelectDialog::showCurrent(DialogHost& host) {
    const ConferenceState* s = current(host);
    // The mail of a conference not taken is no choice.
    for (int id : {kAll, kPersonal, kGeneral})
        host.setEnabled(id, s && s->scope != 0);
    for (int id : {kReset, kResetCount})
        host.setEnabled(id, s != nullptr);
    if (!s) return;
    // For a conference not taken, the disabled buttons show the mail it would come with if ticked.
    const char scope = scopeWhenTaken(*s);
    host.setChecked(scope == 'p' ? kPersonal : scope == 'g' ? kGeneral : kAll, true);
    host.setChecked(kReset, s->reset.has_value());
    // Without a reset the field keeps its last number, ready for the next one.
    if (s->reset) host.setText(kResetCount, std::to_string(*s->reset));
}

// The row must be a valid index; the callers pass the selected one after current() has found its
// state.
void ConferenceSelectDialog::showRow(DialogHost& host, int row) {
    const ConferenceState& s = states_[static_cast<std::size_t>(row)];
    host.list(kList).replace(row, conferenceRow(s));
    host.setRowChecked(kList, row, s.scope != 0);
}

void ConferenceSelectDialog::takeTick(DialogHost& host) {
    ConferenceState* s = current(host);
    if (!s) return;
    // The tick is read as it stands after the click. A click that leaves a taken row ticked keeps
    // its scope, since scopeWhenTaken returns a scope already set.
    s->scope = host.rowChecked(kList, host.list(kList).selected()) ? scopeWhenTaken(*s) : 0;
    showRow(host, host.list(kList).selected());
    // The mail buttons must follow the tick, enabled or disabled.
    showCurrent(host);
}

void ConferenceSelectDialog::takeControls(DialogHost& host) {
    ConferenceState* s = current(host);
    if (!s) return;
    // A dropped conference stays dropped here: only the tick can take it, while its reset may
    // still change.
    if (s->scope != 0)
        s->scope = host.checked(kPersonal) ? 'p' : host.checked(kGeneral) ? 'g' : 'a';
    // Cleared first, so unticking the box removes an earlier count.
    s->reset.reset();
    if (host.checked(kReset))
        s->reset = countOf(host.text(kResetCount)).value_or(kDefaultResetCount);
    // Only the row is redrawn. Calling showCurrent as well would write the stored count into the
    // field while the user types: emptying it to enter a new number would put 100 straight back.
    showRow(host, host.list(kList).selected());
}

void ConferenceSelectDialog::typedCount(DialogHost& host) {
    // With the box unticked the number means nothing yet; takeControls reads it once the box is
    // ticked.
    if (host.checked(kReset)) takeControls(host);
}

} // namespace ks::qwk
