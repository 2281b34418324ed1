/*
 * Appends a chosen signature file to the message box and runs the dialog that picks, writes and
 * edits such files. The configuration joins the two: the dialog stores the selected name there,
 * and the append reads it back and opens the file from disk. The dialog keeps shown_, the file
 * whose text is in its box, and changed_, which says that the box holds unsaved typing. Whatever
 * replaces the box text must first save that typing or carry it over.
 */
#include "compose/signatures.h"

#include <algorithm>
#include <cctype>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"

namespace ks::compose {

namespace cfg = model::cfg;
using core::StringList;
using platform::ControlKind;
using platform::Icon;

namespace {

constexpr std::size_t kSignatureLineWidth = 255;

platform::DialogTemplate buildSignatureTemplate() {
    platform::DialogTemplate t{"SIGNATURE", "Signature Manager", 400, 400};
    t.controls = {
        {-1, ControlKind::Frame, "Signature files: *.SIG", {10, 8, 200, 230}},
        {sig::kList, ControlKind::ListBox, "", {20, 30, 180, 198}, platform::kSorted},
        {sig::kEnable, ControlKind::CheckBox, "Enable Signatures", {222, 16, 170, 22}},
        {sig::kConferenceSpecific,
         ControlKind::CheckBox,
         "Conference Specific",
         {222, 42, 170, 22},
         platform::kDisabled},
        {sig::kEdit, ControlKind::Button, "Edit", {222, 80, 76, 34}},
        {sig::kUpdate, ControlKind::Button, "Update", {306, 80, 76, 34}},
        {sig::kAppend, ControlKind::Button, "Append", {222, 122, 76, 34}},
        platform::helpButton({306, 122, 76, 34}),
        {sig::kNew, ControlKind::Button, "New", {222, 160, 76, 34}},
        {sig::kSave, ControlKind::Button, "Save", {306, 160, 76, 34}},
        {-1, ControlKind::Frame, "Signature text", {10, 244, 380, 146}},
        {sig::kText, ControlKind::MultiEdit, "", {20, 266, 360, 114}},
        platform::okButton({222, 198, 76, 34}),
        platform::cancelButton({306, 198, 76, 34}),
    };
    return t;
}

} // namespace

// Builds the whole insertion as one string and puts it in with a single replacement, so a missing
// file is found before the box is touched.
bool appendSignature(platform::EditBox& box, const std::string& startDirectory,
                     const model::ConfigRecord& config, platform::Ui& ui,
                     const platform::DateTime& now) {
    const std::string name = config.text(cfg::kSignatureFileName);
    // The name comes from KS.CFG: it must stay a file of the start directory.
    auto path =
        folders::isSafeFileName(name) ? core::findExisting(startDirectory, name) : std::nullopt;
    if (!path || !core::fileExists(*path)) {
        tell(ui, kSignatureNotFound, Icon::Stop);
        return false;
    }
    std::string text = "\r\n";
    core::LineReader in(*path);
    while (auto line = in.next(kSignatureLineWidth)) {
        // An empty line skips the expansion but still gets its break, so blank lines in the
        // signature survive.
        if (!line->empty()) text += model::expandDateTime(*line, now);
        text += "\r\n";
    }
    // Both ends of the selection go to the end of the text, so the replacement inserts there and
    // overwrites nothing the user had selected.
    box.setSelection(kEndOfText, kEndOfText);
    box.replaceSelection(text);
    return true;
}

bool signatureCommand(Host& host) {
    bool appended = false;
    {
        // The inner block ends the busy scope before the view is repainted.
        BusyScope busy(host.session);
        appended = appendSignature(host.session.editBox(), host.session.startDirectory,
                                   host.session.config, host.session.ui(),
                                   host.session.services.clock.now());
    }
    if (host.session.config.byte(cfg::kColourTextView) == 1) host.view.refreshView();
    return appended;
}

const model::DialogResource& signatureDialog() {
    static const model::DialogResource r{
        buildSignatureTemplate(),
        {
            "Select which signature file to append to the end of messages.",
            "For automatic appending to messages, check Enable Signatures.",
            "For manual operation, use the Send button, the menu item",
            "Messages|Signature or the keyboard sequence Control-'.",
            "Edit will call the ansi editor specified in Setup|Paths.",
        },
        "signature.html"};
    return r;
}

SignatureManager::SignatureManager(Host& main)
    : ResourceDialog(signatureDialog(), main.session), main_(main) {
    on(sig::kText, EditChange, [this](DialogHost&) { changed_ = true; });
    on(sig::kList, SelChange, &SignatureManager::chooseFile);
    on(sig::kList, DoubleClicked, [this](DialogHost& host) {
        if (append(host)) host.end(sig::kAppend);
    });
    // Pending text is saved first because rebuilding the list reloads the box.
    on(sig::kUpdate, Clicked, [this](DialogHost& host) {
        if (savePending(host)) update(host);
    });
    on(sig::kEdit, Clicked, &SignatureManager::edit);
    on(sig::kNew, Clicked, &SignatureManager::newSignature);
    on(sig::kSave, Clicked, [this](DialogHost& host) { (void)save(host); });
    onEnd(sig::kAppend, &SignatureManager::append);
    onEnd(platform::kOkId, &SignatureManager::accept);
}

void SignatureManager::onInit(DialogHost& host) {
    update(host);
    host.setChecked(sig::kEnable, main_.session.config.flag(cfg::kSignaturesEnabled));
}

// Selects the name held in the configuration, not the entry selected before, and reloads the box.
// A caller that wants another entry must select it afterwards.
void SignatureManager::update(DialogHost& host) {
    StringList& list = host.list(sig::kList);
    list.clear();
    for (const auto& f : core::findFiles(main_.session.startDirectory, kSignaturePattern))
        list.add(f.name);
    list.select(list.findPrefix(main_.session.config.text(cfg::kSignatureFileName)));
    showSelected(host);
}

void SignatureManager::showSelected(DialogHost& host) {
    const StringList& list = host.list(sig::kList);
    shown_ = list.selected() == StringList::kNone ? "" : std::string(list.get(list.selected()));
    std::string text;
    if (!shown_.empty()) {
        core::LineReader in(core::joinPath(main_.session.startDirectory, shown_));
        while (auto line = in.next(kSignatureLineWidth))
            text += *line + "\r\n";
    }
    host.setText(sig::kText, text);
    // Cleared after the box is filled, so that a change notice raised by setText does not count as
    // typing.
    changed_ = false;
}

void SignatureManager::takeSelection(DialogHost& host) {
    const StringList& list = host.list(sig::kList);
    if (list.selected() == StringList::kNone) return;
    main_.session.config.setText(cfg::kSignatureFileName,
                                 core::cut(list.get(list.selected()), sig::kMaxName));
}

void SignatureManager::edit(DialogHost& host) {
    const StringList& list = host.list(sig::kList);
    // Pending text is written first, so that the editor opens what the box shows and the reload
    // afterwards cannot drop it.
    if (list.selected() == StringList::kNone || !savePending(host)) return;
    const std::string file =
        core::joinPath(main_.session.startDirectory, list.get(list.selected()));
    auto argv = platform::editorArgv(main_.session.config.path(model::kAnsiEditorCommand), file,
                                     main_.session.services.desktop);
    if (argv.empty() ||
        !main_.session.services.programs.run(argv, main_.session.startDirectory, {}))
        tell(main_.session.ui(), kEditorFailed, Icon::Stop);
    // What the editor wrote shows in the box.
    showSelected(host);
}

void SignatureManager::newSignature(DialogHost& host) {
    // With no file shown, savePending must not be called here: save would come back to this method
    // for a name. The text is carried over in typedText instead.
    if (!shown_.empty() && !savePending(host)) return;
    // Text typed before any file was chosen goes into the new one.
    const std::string typedText = shown_.empty() && changed_ ? host.text(sig::kText) : "";
    auto typed = main_.session.ui().input("New Signature", "Name of the signature file:", "");
    if (!typed || typed->empty()) return;
    // NAME, NAME.SIG and name.sig all make NAME.SIG: the list shows *.SIG only.
    const std::string base = core::toUpper(typed->substr(0, typed->find('.')));
    const std::string name = base + ".SIG";
    // The cast is needed because isalnum is undefined for negative char values.
    const bool plain = !base.empty() && std::all_of(base.begin(), base.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    // kMaxName counts the extension: 14 less the 4 of ".SIG" leaves at most 10 characters for the
    // base.
    if (!plain || name.size() > sig::kMaxName) {
        tell(main_.session.ui(), "\r\nNot a signature file name:\r\n" + *typed, Icon::Stop);
        return;
    }
    if (!core::findExisting(main_.session.startDirectory, name)) {
        if (auto made = core::saveFile(core::joinPath(main_.session.startDirectory, name), "");
            !made) {
            tell(main_.session.ui(), "\r\n" + made.message(), Icon::Stop);
            return;
        }
    }
    // update selects the configured name, so the new one has to be selected and loaded after it.
    update(host);
    StringList& list = host.list(sig::kList);
    list.select(list.findPrefix(name));
    showSelected(host);
    // showSelected has just replaced the text and cleared changed_, so the carried text is put
    // back and marked unsaved; it reaches the file with the next save.
    if (!typedText.empty()) {
        host.setText(sig::kText, typedText);
        changed_ = true;
    }
    host.setFocus(sig::kText);
}

bool SignatureManager::save(DialogHost& host) {
    if (shown_.empty()) {
        // Text typed before any file was chosen: New gives it a file.
        newSignature(host);
        // Still no file: the name was cancelled or refused, or the file could not be made.
        if (shown_.empty()) return false;
    }
    std::vector<std::string> lines;
    // Read only now, because newSignature may have refilled the box.
    const std::string text = host.text(sig::kText);
    for (std::string_view line : core::fileLines(text))
        lines.emplace_back(line);
    const std::string path = core::joinPath(main_.session.startDirectory, shown_);
    if (auto saved = core::writeLines(path, lines); !saved) {
        tell(main_.session.ui(), "\r\n" + saved.message(), Icon::Stop);
        return false;
    }
    // Reached only after a successful write; a failed one leaves changed_ set, so the text stays
    // pending.
    changed_ = false;
    return true;
}

// The text typed for the file shown is kept before another shows.
void SignatureManager::chooseFile(DialogHost& host) {
    // Taken before save, which may ask for a name, rebuild the list and move the selection;
    // afterwards the entry is found again by its text.
    const std::string wanted = host.text(sig::kList);
    StringList& list = host.list(sig::kList);
    if (changed_ && !save(host)) {
        // The typing was not saved, so the selection goes back to the file whose text is still in
        // the box.
        list.select(shown_.empty() ? StringList::kNone : list.findPrefix(shown_));
        return;
    }
    list.select(list.findPrefix(wanted));
    showSelected(host);
}

// The order matters: signatureCommand reads the file from disk under the configured name, so the
// typed text must be written and the selection stored before it runs. The result is true even when
// the file is missing.
bool SignatureManager::append(DialogHost& host) {
    if (!savePending(host)) return false;
    takeSelection(host);
    (void)signatureCommand(main_); // a missing file is told there
    return true;
}

// Nothing in the configuration changes unless pending text could be saved first. The Enable flag
// is stored only here, not by Append.
bool SignatureManager::accept(DialogHost& host) {
    if (!savePending(host)) return false;
    takeSelection(host);
    main_.session.config.setFlag(cfg::kSignaturesEnabled, host.checked(sig::kEnable));
    return true;
}

void signatureSetupCommand(Host& main) {
    main.session.playSound(kSignatureSound);
    SignatureManager dialog(main);
    signatureDialog().run(main.session.ui(), dialog);
}

} // namespace ks::compose
