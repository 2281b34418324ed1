/*
 * Fills the send dialog from the current message and writes the user's choices back to it. onInit
 * copies the message's addressee, conference, subject and status into the controls, and take, run
 * by the Send button, is the one handler here that stores them again. A BBS switch and a new
 * tagline work differently: they act at once on the session the main window shares, before Send is
 * pressed. The session's conference names and numbers are parallel lists that belong to one BBS,
 * so the conference box has to be refilled after a switch.
 */
#include "compose/send.h"

#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "core/files.h"
#include "core/text.h"
#include "formats/message_record.h"

namespace ks::compose {

namespace cfg = model::cfg;
using core::StringList;
using platform::ControlKind;
using platform::Icon;
using namespace senddlg;

namespace {

platform::DialogTemplate buildSendTemplate() {
    platform::DialogTemplate t{"MESSAGE", "Send Message", 560, 300};
    // The conference box is sorted, so a place in it need not be the same place in the session's
    // confNames. Code that goes from one to the other has to match by text, never by index.
    t.controls = {
        {-1, ControlKind::Static, "BBS", {10, 14, 60, 20}},
        platform::comboEdit(kBbs, {74, 10, 476, 200}, static_cast<int>(kMaxBbsName)),
        {-1, ControlKind::Static, "To", {10, 46, 60, 20}},
        platform::comboEdit(kTo, {74, 42, 476, 200}, static_cast<int>(kMaxTo)),
        {-1, ControlKind::Static, "Conf", {10, 78, 60, 20}},
        {kConference, ControlKind::ComboBox, "", {74, 74, 476, 200}, platform::kSorted},
        {-1, ControlKind::Static, "Subject", {10, 110, 60, 20}},
        platform::comboEdit(kSubject, {74, 106, 476, 200}, static_cast<int>(kMaxSubject)),
        {kPublic, ControlKind::RadioButton, "Public", {74, 140, 90, 22}, platform::kGroupStart},
        {kPrivate, ControlKind::RadioButton, "Private", {170, 140, 90, 22}},
        {-1, ControlKind::Frame, "Tagline:", {10, 170, 540, 52}},
        {kTagline, ControlKind::Static, "", {20, 192, 520, 22}},
        {kSend, ControlKind::DefaultButton, "Send", {10, 240, 76, 40}, platform::kDefault},
        {kNext, ControlKind::Button, "Next", {94, 240, 76, 40}},
        {kTaglines, ControlKind::Button, "Tagline", {178, 240, 76, 40}},
        platform::helpButton({262, 240, 76, 40}),
        platform::cancelButton({346, 240, 76, 40}),
    };
    return t;
}

// With kNone only the selection is touched and the text of the control stays as it was.
void selectWithText(platform::DialogHost& host, int id, int index) {
    StringList& list = host.list(id);
    list.select(index);
    if (index != StringList::kNone) host.setText(id, std::string(list.get(index)));
}

// The label is a copy and does not follow the config, so each handler that may change the tagline
// calls this afterwards.
void showTagline(Host& main, platform::DialogHost& host) {
    host.setText(kTagline, main.session.config.text(cfg::kCurrentTagline));
}

} // namespace

const model::DialogResource& sendDialog() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the dialogs that use it.
    static const model::DialogResource r{
        buildSendTemplate(),
        {
            "This dialog will send the current message to the OUTBOX.",
            "You can change the To: Conference: and Subject: fields",
            "by picking from the drop-down lists, or typing your own.",
            "Retry chooses a new tagline, and Tagline runs the manager.",
            "To send a private message, click on Private.",
        },
        "send.html"};
    return r;
}

std::vector<BbsEntry> bbsEntries(const std::string& startDirectory) {
    std::vector<BbsEntry> entries;
    for (const auto& f : core::findFiles(startDirectory, "*.DAT")) {
        core::LineReader in(core::joinPath(startDirectory, f.name));
        // The ID ends at the first '.', so MYBBS.DAT gives MYBBS and A.B.DAT gives A.
        entries.push_back({in.nextOrEmpty(kBbsLineWidth), f.name.substr(0, f.name.find('.'))});
    }
    return entries;
}

// Reads the files again on each call. The name must match in case too, and when two files carry
// the same name the first one found gives the ID.
std::optional<std::string> bbsIdOfName(const std::string& startDirectory, std::string_view name) {
    const std::string wanted = core::cut(name, kMaxBbsName);
    for (auto& entry : bbsEntries(startDirectory))
        if (entry.name == wanted) return std::move(entry.bbsId);
    return std::nullopt;
}

// Keeps a reference to main, which therefore has to outlive the dialog.
SendDialog::SendDialog(Host& main) : ResourceDialog(sendDialog(), main.session), main_(main) {
    on(kBbs, SelChange, &SendDialog::chooseBbs);
    on(kSend, Clicked, &SendDialog::take);
    on(kNext, Clicked, &SendDialog::nextTagline);
    on(kTaglines, Clicked, &SendDialog::manageTaglines);
}

void SendDialog::onInit(DialogHost& host) {
    auto& config = main_.session.config;
    const std::string bbsId = config.text(cfg::kBbsId);
    std::optional<std::string> currentName;
    for (auto& entry : bbsEntries(main_.session.startDirectory)) {
        // The name is copied here because the next line moves it into the list. IDs are compared
        // without regard to case, and should two entries match, the later one wins.
        if (!bbsId.empty() && core::equalsIgnoreCase(entry.bbsId, bbsId)) currentName = entry.name;
        host.list(kBbs).add(std::move(entry.name));
    }
    if (currentName) selectWithText(host, kBbs, host.list(kBbs).findExact(*currentName));
    if (bbsId.empty()) main_.session.message(kNoBbsInfo, Icon::Stop);

    fillConferences(host);
    StringList& to = host.list(kTo);
    // Skips empty and one-character names. "ALL" is inserted after the loop at place 0, above the
    // users.
    for (std::string_view user : main_.session.lists.users)
        if (user.size() > 1) to.add(user);
    to.insert(0, "ALL");
    for (std::string_view subject : main_.session.lists.subjects)
        host.list(kSubject).add(subject);

    const auto& fields = main_.folder.message().fields;
    const char status = fields.statusChar();
    // Both '+' and '*' show as private, but the dialog hands on just public or private. A message
    // that came in with '*' and is sent as private therefore leaves with '+', which
    // setHeaderFields writes.
    const bool isPrivate = status == '+' || status == '*';
    host.setChecked(isPrivate ? kPrivate : kPublic, true);
    showTagline(main_, host);

    // Header fields are padded to 25 characters, so "ALL" comes with 22 spaces that would
    // otherwise stand in the edit field. Send pads the names again later.
    host.setText(kTo, core::rightTrim(fields.to.text()));
    // Has to come after fillConferences, which empties the box and selects its first entry.
    selectConference(host, main_.folder.message().conference);
    host.setText(kSubject, core::rightTrim(fields.subject.text()));
}

void SendDialog::fillConferences(DialogHost& host) {
    StringList& list = host.list(kConference);
    list.clear();
    for (std::string_view name : main_.session.lists.confNames)
        list.add(name);
    if (!list.empty()) list.select(0);
}

// The entry of the message's own conference, found by its number; without
// one the first entry stays selected.
void SendDialog::selectConference(DialogHost& host, int number) {
    const auto& lists = main_.session.lists;
    // The place found in confNumbers is used in confNames, hence the check against its count, as
    // the lists may differ in length. If number 7 is at place 3, the name at place 3 is then
    // looked up by text in the sorted box.
    const int at = formats::findConference(number, lists.confNumbers);
    if (at == StringList::kNone || at >= lists.confNames.count()) return;
    const int entry = host.list(kConference).findExact(lists.confNames.get(at));
    if (entry != StringList::kNone) host.list(kConference).select(entry);
}

void SendDialog::chooseBbs(DialogHost& host) {
    const StringList& list = host.list(kBbs);
    if (list.selected() == StringList::kNone) return;
    auto id = bbsIdOfName(main_.session.startDirectory, list.get(list.selected()));
    // When the name is not found or the switch fails, the conference list stays as it is. After a
    // switch the first conference is selected, because the message's number was one of the
    // previous BBS. Send switches back once the message has been handled.
    if (!id || !main_.bbs.switchBbs(*id)) return;
    fillConferences(host);
}

// The conference text is looked up in the session's present lists, which are those of the BBS
// chosen last. The public choice is copied to a member because send asks for it after the dialog
// has ended, and send goes on only when the result is kSend.
void SendDialog::take(DialogHost& host) {
    auto& message = main_.folder.message();
    message.fields.to.set(core::cut(host.text(kTo), kMaxTo));
    // Without a conference to look up, the message keeps the one it has.
    if (auto number = conferenceNumberFor(host.text(kConference), main_.session.lists.confNames,
                                          main_.session.lists.confNumbers))
        message.conference = *number;
    message.fields.subject.set(core::cut(host.text(kSubject), kMaxSubject));
    public_ = host.checked(kPublic);
    host.end(kSend);
}

void SendDialog::nextTagline(DialogHost& host) {
    chooseTagline(main_);
    showTagline(main_, host);
}

void SendDialog::manageTaglines(DialogHost& host) {
    runTaglineManager(main_);
    showTagline(main_, host);
}

} // namespace ks::compose
