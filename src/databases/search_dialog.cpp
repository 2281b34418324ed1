/*
 * Runs the query dialog between two states of one SearchCriteria. prefilledCriteria prepares the
 * texts before the dialog exists, onInit puts them into the controls, and the handlers keep each
 * box in step with its text. Nothing is written back until accept reads the controls on OK, so
 * leaving by Cancel keeps the criteria as they were prefilled.
 */
#include "databases/search_dialog.h"

#include <utility>

#include "core/text.h"

namespace ks::databases {

namespace {

using namespace search;
using platform::ControlKind;
using platform::Notice;

platform::DialogTemplate buildSearchTemplate() {
    platform::DialogTemplate t{"SEARCH", "Search Query", 470, 300};
    // The length given to the combo is the same constant that accept later cuts the text to, so
    // the two limits must change together.
    auto row = [&t](int check, int combo, const char* label, int y, int length) {
        t.controls.push_back({check, ControlKind::CheckBox, "", {10, y + 2, 20, 20}});
        t.controls.push_back({-1, ControlKind::Static, label, {34, y + 3, 110, 18}, 0, 0});
        t.controls.push_back(platform::comboEdit(combo, {150, y, 310, 150}, length));
    };
    row(kUseFrom, kFrom, "From User", 10, kFromLength);
    row(kUseTo, kTo, "To User", 40, kToLength);
    row(kUseSubject, kSubject, "Subject", 70, kSubjectLength);
    row(kUseBody, kBody, "Message Body", 100, kBodyLength);
    // And opens the radio group and Or follows it directly; a control put between them would come
    // into the group.
    t.controls.push_back(
        {kAnd, ControlKind::RadioButton, "And", {10, 140, 80, 22}, platform::kGroupStart});
    t.controls.push_back({kOr, ControlKind::RadioButton, "Or", {100, 140, 80, 22}});
    t.controls.push_back(
        {kSearchAll, ControlKind::CheckBox, "     Search ALL", {10, 170, 200, 22}});
    t.controls.push_back({kAllFolders, ControlKind::CheckBox, "All folders", {250, 170, 200, 22}});
    t.controls.push_back(platform::okButton({10, 250, 90, 36}));
    t.controls.push_back(platform::cancelButton({190, 250, 90, 36}));
    t.controls.push_back(platform::helpButton({370, 250, 90, 36}));
    return t;
}

// A field of blanks becomes empty here, which prefilledCriteria takes as no text at all.
std::string shown(const std::string& field, std::size_t length) {
    return core::cut(core::rightTrim(field), length);
}

// The two lists must be different ones, as clearing the target first would otherwise empty the
// source.
void fill(core::StringList& list, const core::StringList& from) {
    list.clear();
    for (std::string_view entry : from)
        list.add(entry);
}

} // namespace

const model::DialogResource& searchDialog() {
    static const model::DialogResource r{
        buildSearchTemplate(),
        {
            "Search query lets you search the present",
            "database for any combination of message fields.",
            "You will be shown a list of search results,",
            "which you can view one or all. The list is recallable",
            "at any time without searching again.",
        },
        "search.html"};
    return r;
}

// The body text is not taken from the message, so the last one searched for stays. If the kept
// sender is ANN and the message has a blank sender, ANN stays as well.
SearchCriteria prefilledCriteria(const SearchCriteria& kept, const formats::HeaderFields& current) {
    SearchCriteria c = kept;
    // With no message on display the texts of the last search stay.
    auto take = [](std::string& text, const std::string& field, std::size_t length) {
        if (std::string s = shown(field, length); !s.empty()) text = std::move(s);
    };
    take(c.from, current.from.text(), kFromLength);
    take(c.to, current.to.text(), kToLength);
    take(c.subject, current.subject.text(), kSubjectLength);
    return c;
}

// The use flags in the criteria are not shown: every search begins with its boxes cleared,
// whatever the last one used. The clearing comes after the texts are set, so a tick that tickTyped
// might make in answer to setText does not stay.
void SearchDialog::onInit(platform::DialogHost& host) {
    fill(host.list(kFrom), session_.lists.users);
    fill(host.list(kTo), session_.lists.users);
    fill(host.list(kSubject), session_.lists.subjects);
    fill(host.list(kBody), bodyTexts_);
    host.setText(kFrom, criteria_.from);
    host.setText(kTo, criteria_.to);
    host.setText(kSubject, criteria_.subject);
    host.setText(kBody, criteria_.body);
    for (int id : {kUseFrom, kUseTo, kUseSubject, kUseBody, kSearchAll, kAllFolders, kAnd})
        host.setChecked(id, false);
    host.setChecked(kOr, true);
    host.setFocus(kBody);
}

// Each criterion text and the box that makes it take part.
constexpr std::pair<int, int> kTextBoxes[] = {
    {kFrom, kUseFrom}, {kTo, kUseTo}, {kSubject, kUseSubject}, {kBody, kUseBody}};

// The criteria and the body list are held by reference and changed in accept, so both must outlive
// the dialog.
SearchDialog::SearchDialog(model::Session& session, SearchCriteria& criteria,
                           core::StringList& bodyTexts)
    : ResourceDialog(searchDialog(), session), session_(session), criteria_(criteria),
      bodyTexts_(bodyTexts) {
    on(platform::kOkId, Clicked, &SearchDialog::accept);
    // Each of the four texts gets a handler for typing and one for picking, with its two ids
    // captured by value.
    for (auto [text, box] : kTextBoxes)
        for (Notice typed : {EditChange, SelChange})
            on(text, typed,
               [this, text, box](platform::DialogHost& host) { tickTyped(host, text, box); });
}

// A text the user types or picks is one to search for, so its box ticks;
// an emptied text can never occur, so its box clears.
void SearchDialog::tickTyped(platform::DialogHost& host, int text, int box) {
    // The box follows the text both ways, so one the user cleared by hand ticks again at the next
    // keystroke.
    host.setChecked(box, !host.text(text).empty());
}

// OK with no box ticked searches the text the user left in place of asking:
// the body text (where the cursor starts), else the field texts there are.
void SearchDialog::tickLeftTexts(platform::DialogHost& host) {
    // Only the four criterion boxes count as a choice; a tick in Search ALL or All folders does
    // not stop the texts left from being used.
    for (auto [text, box] : kTextBoxes)
        if (host.checked(box)) return;
    // The body text wins alone: with MODEM left in the body and ANN as sender, only the body box
    // is ticked.
    if (!host.text(kBody).empty()) {
        host.setChecked(kUseBody, true);
        return;
    }
    // The body is empty at this point, so its box is cleared here. If the other texts are empty
    // too, no box ends up ticked.
    for (auto [text, box] : kTextBoxes)
        host.setChecked(box, !host.text(text).empty());
}

void SearchDialog::accept(platform::DialogHost& host) {
    // This must come before the boxes are read below, or the ticks it makes would not reach the
    // criteria.
    tickLeftTexts(host);
    criteria_.from = core::cut(host.text(kFrom), kFromLength);
    criteria_.to = core::cut(host.text(kTo), kToLength);
    criteria_.subject = core::cut(host.text(kSubject), kSubjectLength);
    criteria_.body = core::cut(host.text(kBody), kBodyLength);
    criteria_.useFrom = host.checked(kUseFrom);
    criteria_.useTo = host.checked(kUseTo);
    criteria_.useSubject = host.checked(kUseSubject);
    criteria_.useBody = host.checked(kUseBody);
    criteria_.searchAll = host.checked(kSearchAll);
    criteria_.allFolders = host.checked(kAllFolders);
    criteria_.andMode = host.checked(kAnd);
    // The text is remembered even when its box is not ticked, and an exact repeat is not added
    // twice. The next onInit offers the list again.
    if (!criteria_.body.empty() && bodyTexts_.findExact(criteria_.body) == core::StringList::kNone)
        bodyTexts_.add(criteria_.body);
    host.end(platform::kOkId);
}

} // namespace ks::databases
