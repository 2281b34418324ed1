#include "qwk/conference_select.h"

#include "core/text.h"

namespace ks::qwk {

using platform::ControlKind;
using platform::DialogHost;
using platform::Notice;

namespace {

platform::DialogTemplate buildTemplate() {
    using D = ConferenceSelectDialog;
    platform::DialogTemplate t;
    t.name = "CONFSELECT";
    t.caption = "Select Conferences";
    t.width = 520;
    t.height = 360;
    auto add = [&t](int id, ControlKind kind, const char* text, platform::Rect r,
                    unsigned flags = 0) {
        t.controls.push_back({id, kind, text, r, flags, 0});
    };
    // In the BBS's order, not sorted.
    add(D::kList, ControlKind::ListBox, "", {10, 10, 500, 200}, platform::kNotify);
    add(D::kTake, ControlKind::CheckBox, "Take this conference", {10, 218, 240, 22});
    add(-1, ControlKind::Frame, "Mail", {260, 214, 250, 50});
    add(D::kAll, ControlKind::RadioButton, "All", {270, 234, 70, 22}, platform::kGroupStart);
    add(D::kPersonal, ControlKind::RadioButton, "Personal", {340, 234, 90, 22});
    add(D::kGeneral, ControlKind::RadioButton, "General", {430, 234, 76, 22});
    add(D::kReset, ControlKind::CheckBox, "Reset the pointer to the last", {10, 272, 240, 22});
    add(D::kResetCount, ControlKind::Edit, "", {254, 272, 60, 24});
    add(-1, ControlKind::Static, "messages", {320, 274, 100, 20});
    add(D::kHelp, ControlKind::Button, "Help", {262, 310, 76, 38});
    add(platform::kOkId, ControlKind::DefaultButton, "OK", {350, 310, 76, 38}, platform::kDefault);
    add(platform::kCancelId, ControlKind::Button, "Cancel", {434, 310, 76, 38});
    return t;
}

std::optional<int> countOf(const std::string& text) {
    const std::string t = core::rightTrim(text);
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
    for (const auto& change : waiting)
        for (auto& s : out) {
            if (s.conference != change.conference) continue;
            if (change.kind == ConferenceChange::Kind::Drop) s.scope = 0;
            if (change.kind == ConferenceChange::Kind::Take) s.scope = change.scope;
            if (change.kind == ConferenceChange::Kind::Reset)
                s.reset = change.count.value_or(ConferenceSelectDialog::kDefaultResetCount);
        }
    return out;
}

std::vector<ConferenceChange> changesFrom(const ToReader& toReader,
                                          const std::vector<ConferenceState>& now) {
    std::vector<ConferenceChange> out;
    for (const auto& s : now) {
        const QwkeArea* area = toReader.area(s.conference);
        const char was = area ? area->scope() : 0;
        if (s.scope != was) {
            if (s.scope == 0)
                out.push_back({ConferenceChange::Kind::Drop, s.conference});
            else
                out.push_back({ConferenceChange::Kind::Take, s.conference, s.scope});
        }
        if (s.reset) out.push_back({ConferenceChange::Kind::Reset, s.conference, 'a', s.reset});
    }
    return out;
}

std::string conferenceRow(const ConferenceState& state) {
    std::string row = state.name + ": ";
    switch (state.scope) {
    case 'a':
        row += "all";
        break;
    case 'p':
        row += "personal";
        break;
    case 'g':
        row += "general";
        break;
    default:
        row += "dropped";
        break;
    }
    const QwkeArea flags{state.conference, state.flags};
    if (flags.readOnly()) row += ", read-only";
    if (flags.privateOnly()) row += ", private only";
    if (flags.publicOnly()) row += ", public only";
    if (flags.has('F')) row += ", always sent";
    if (state.reset) row += ", reset to last " + std::to_string(*state.reset);
    return row;
}

const model::DialogResource& conferenceSelectDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "The BBS's conferences, as its last packet listed them.",
            "Select one, then take or drop it and choose all, personal or",
            "general mail; a reset asks for the last messages again.",
            "The changes go to the BBS in your next reply packet.",
            "Cancel leaves them as they were.",
        },
        "conference-select.html"};
    return r;
}

void ConferenceSelectDialog::onInit(DialogHost& host) {
    auto& list = host.list(kList);
    for (const auto& s : states_)
        list.insert(list.count(), conferenceRow(s));
    host.setText(kResetCount, std::to_string(kDefaultResetCount));
    if (!states_.empty()) list.select(0);
    showCurrent(host);
}

ConferenceState* ConferenceSelectDialog::current(DialogHost& host) {
    const int at = host.list(kList).selected();
    if (at < 0 || at >= static_cast<int>(states_.size())) return nullptr;
    return &states_[static_cast<std::size_t>(at)];
}

void ConferenceSelectDialog::showCurrent(DialogHost& host) {
    const ConferenceState* s = current(host);
    for (int id : {kTake, kAll, kPersonal, kGeneral, kReset, kResetCount})
        host.setEnabled(id, s != nullptr);
    if (!s) return;
    host.setChecked(kTake, s->scope != 0);
    const char scope = s->scope ? s->scope : 'a';
    host.setChecked(scope == 'p' ? kPersonal : scope == 'g' ? kGeneral : kAll, true);
    host.setChecked(kReset, s->reset.has_value());
    if (s->reset) host.setText(kResetCount, std::to_string(*s->reset));
}

void ConferenceSelectDialog::takeControls(DialogHost& host) {
    ConferenceState* s = current(host);
    if (!s) return;
    const char scope = host.checked(kPersonal) ? 'p' : host.checked(kGeneral) ? 'g' : 'a';
    s->scope = host.checked(kTake) ? scope : 0;
    s->reset.reset();
    if (host.checked(kReset))
        s->reset = countOf(host.text(kResetCount)).value_or(kDefaultResetCount);
    auto& list = host.list(kList);
    const int at = list.selected();
    list.remove(at);
    list.insert(at, conferenceRow(*s));
    list.select(at);
}

void ConferenceSelectDialog::onCommand(DialogHost& host, int id, Notice notice) {
    if (id == kList) {
        if (notice == Notice::SelChange) showCurrent(host);
        return;
    }
    if (id == kResetCount) {
        if (notice == Notice::EditChange && host.checked(kReset)) takeControls(host);
        return;
    }
    if (notice != Notice::Clicked) return;
    switch (id) {
    case kTake:
    case kAll:
    case kPersonal:
    case kGeneral:
    case kReset:
        takeControls(host);
        break;
    case kHelp:
        conferenceSelectDialog().showHelp(ui_, helpViewer_);
        break;
    case platform::kOkId:
    case platform::kCancelId:
        host.end(id);
        break;
    default:
        break;
    }
}

} // namespace ks::qwk
