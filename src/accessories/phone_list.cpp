/*
 * Keeps one-line phone entries in a text file and lets the user edit them in a dialog. Each
 * opening fills the list from the file, after writing the default entries if the file is missing.
 * Add and Erase work on the text of the edit field, which showChosen copies from the list, and
 * they save the whole list at once, so closing the dialog has nothing left to write.
 * PhoneListModule ties the dialog to a command and a button.
 */
#include "accessories/phone_list.h"

#include <vector>

#include "core/files.h"

namespace ks::accessories {

namespace {

using namespace phone;
using platform::ControlKind;
using platform::Icon;

// An entry of 254 characters can be added whole, but once chosen from the list it comes back into
// the field as its first 249.
constexpr std::size_t kMaxAdded = 254, kMaxShown = 249, kMaxSelection = 250;

platform::DialogTemplate buildPhoneTemplate() {
    platform::DialogTemplate t{"PHONE", "Phone List", 420, 270};
    t.controls = {
        {kPlaceholder, ControlKind::ListBox, "", {10, 10, 400, 150}, platform::kHidden},
        {kList, ControlKind::ListBox, "", {10, 10, 400, 150}, platform::kSorted},
        {kField, ControlKind::Edit, "", {10, 170, 400, 24}, 0, static_cast<int>(kMaxAdded)},
        platform::okButton({10, 210, 58, 36}),
        {kAdd, ControlKind::Button, "Add", {78, 210, 58, 36}},
        {kErase, ControlKind::Button, "Erase", {146, 210, 58, 36}},
        {kPaste, ControlKind::Button, "Paste", {214, 210, 58, 36}},
        {kDial, ControlKind::Button, "Dial", {282, 210, 60, 36}},
        platform::helpButton({352, 210, 58, 36}),
    };
    return t;
}

std::string phoneFile(const std::string& startDirectory) {
    return core::joinPath(startDirectory, kPhoneFile);
}

} // namespace

// onInit looks for an entry beginning with kSupportBbsLabel, so the second text must keep that
// beginning to be preselected.
const std::array<std::string, 2>& defaultPhoneEntries() {
    static const std::array<std::string, 2> entries{
        "Kestrelon Support Voice     800-555-0142",
        "Kestrelon Support BBS       800-555-0199",
    };
    return entries;
}

// Adds to whatever the list already holds, which is why onInit clears it first.
void readPhoneFile(core::StringList& list, const std::string& startDirectory) {
    core::LineReader reader(phoneFile(startDirectory));
    while (auto line = reader.next())
        list.add(*line);
}

core::SaveResult writePhoneFile(const core::StringList& list, const std::string& startDirectory) {
    return core::writeLines(phoneFile(startDirectory), list.items());
}

const model::DialogResource& phoneDialog() {
    static const model::DialogResource r{
        buildPhoneTemplate(),
        {
            "Use this dialog to jot down one-line messages such a phone numbers.",
            "To steal text from a message, select it then use the Add button.",
            "To send a selection to the current message, use the Paste button.",
            "The Erase button deletes the current item selection.",
            "Later versions will have the dialer feature working. :|",
        },
        "phone-list.html"};
    return r;
}

PhoneDialog::PhoneDialog(model::Session& session)
    : ResourceDialog(phoneDialog(), session), session_(session) {
    on(kList, SelChange, &PhoneDialog::showChosen);
    on(kAdd, Clicked, &PhoneDialog::add);
    on(kErase, Clicked, &PhoneDialog::erase);
    on(kPaste, Clicked, &PhoneDialog::paste);
    on(kDial, Clicked, &PhoneDialog::dial);
}

void PhoneDialog::onInit(platform::DialogHost& host) {
    auto& list = host.list(kList);
    list.clear();
    if (!core::fileExists(phoneFile(session_.startDirectory))) {
        session_.message("\r\nNo ks.phn phone file found!\r\nCreating default phone file!",
                         Icon::Stop);
        core::StringList defaults(true);
        for (const auto& entry : defaultPhoneEntries())
            defaults.add(entry);
        // Written before the read below, so the first opening fills the list from the file just as
        // later ones do.
        save(defaults);
    }
    readPhoneFile(list, session_.startDirectory);
    int first = list.findPrefix(kSupportBbsLabel);
    // The support entry if found, else the first one; an empty list gets kNone, as it has no index
    // 0.
    list.select(first != core::StringList::kNone || list.empty() ? first : 0);

    // Text selected in the message box goes before the chosen entry, so it can be added without
    // typing it.
    std::string text = session_.editBox().selectedText().substr(0, kMaxSelection);
    if (text.empty()) text = std::string(list.get(list.selected()).substr(0, kMaxShown));
    host.setText(kField, text);
}

void PhoneDialog::showChosen(platform::DialogHost& host) {
    const auto& list = host.list(kList);
    if (list.selected() == core::StringList::kNone) return;
    host.setText(kField, std::string(list.get(list.selected()).substr(0, kMaxShown)));
}

void PhoneDialog::add(platform::DialogHost& host) {
    std::string text = host.text(kField).substr(0, kMaxAdded);
    if (text.empty()) return tell("\r\n\r\nNothing to add!");
    auto& list = host.list(kList);
    // A prefix counts as a duplicate: with the default entries listed, "Kestrelon Support" is
    // refused although no entry is exactly that.
    if (list.findPrefix(text) != core::StringList::kNone)
        return tell("\r\nThat entry already exists!");
    // add returns the place the entry took, which in a sorted list need not be the last.
    list.select(list.add(text));
    save(list);
}

void PhoneDialog::erase(platform::DialogHost& host) {
    std::string text = host.text(kField).substr(0, kMaxAdded);
    if (text.empty()) return tell("\r\n\n\nNothing to erase!");
    auto& list = host.list(kList);
    // The prefix search still finds an entry cut for display: the 249 characters shown match one
    // of 254. Any shorter beginning matches as well.
    int found = list.findPrefix(text);
    if (found == core::StringList::kNone) return tell("\r\nThat string hasn't been ADDed yet!");
    list.remove(found);
    // Before the first entry there is none to select.
    list.select(found - 1);
    // The erased text stays in the field, so Add can put it back unless another entry begins with
    // it.
    host.setText(kField, text);
    save(list);
}

// Pastes the field rather than the list entry, so edits not yet added are included.
void PhoneDialog::paste(platform::DialogHost& host) {
    session_.editBox().replaceSelection(host.text(kField).substr(0, kMaxShown));
}

// Only the button's label changes: "Dial" becomes "Not Yet", and further clicks alternate between
// "Not Yet!" and "Not Yet".
void PhoneDialog::dial(platform::DialogHost& host) {
    host.setText(kDial, host.text(kDial) == "Not Yet" ? "Not Yet!" : "Not Yet");
}

// A failed write is reported but not undone: the list keeps the change, and the next save writes
// it again with the rest.
void PhoneDialog::save(const core::StringList& list) {
    if (auto saved = writePhoneFile(list, session_.startDirectory); !saved)
        session_.message("\r\n" + saved.message(), Icon::Stop);
}

void PhoneDialog::tell(const std::string& text) {
    session_.message(text, Icon::Information);
}

PhoneListModule::PhoneListModule(model::Session& session) : session_(session) {
    // Both lambdas capture this, so the module must outlive any use of the two bindings.
    session_.commands.bind(model::cmd::kPhoneList, [this] { phoneList(); });
    session_.commands.bindButton(model::ctl::kButtonDial, [this] { phoneList(); });
}

void PhoneListModule::phoneList() {
    // The number is an index into soundSlots(), where 22 is "Phone List".
    session_.playSound(kPhoneListSound);
    PhoneDialog dialog(session_);
    phoneDialog().run(session_.ui(), dialog);
}

} // namespace ks::accessories
