/*
 * Appends the configured signature file to the message text box and runs the dialog that picks
 * that file. The choice travels through the configuration record: SignatureManager writes the
 * selected file name there, and appendSignature reads it back, so the name must be stored before
 * an append begins. signatureCommand wraps the append for the session's own box and then refreshes
 * the coloured view. The dialog logic works on a static resource, which also supplies its help.
 */
#include "compose/signatures.h"

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"

namespace ks::compose {

namespace cfg = model::cfg;
using core::StringList;
using platform::ControlKind;
using platform::DialogHost;
using platform::Icon;
using platform::Notice;

namespace {

constexpr std::size_t kSignatureLineWidth = 255;

platform::DialogTemplate buildSignatureTemplate() {
    platform::DialogTemplate t;
    t.name = "SIGNATURE";
    t.caption = "Signature Manager";
    t.width = 400;
    t.height = 250;
    t.controls = {
        {-1, ControlKind::Frame, "Signature files: *.SIG", {10, 8, 200, 230}, 0, 0},
        {sig::kList, ControlKind::ListBox, "", {20, 30, 180, 198}, platform::kSorted, 0},
        {sig::kEnable, ControlKind::CheckBox, "Enable Signatures", {222, 16, 170, 22}, 0, 0},
        {sig::kConferenceSpecific,
         ControlKind::CheckBox,
         "Conference Specific",
         {222, 42, 170, 22},
         platform::kDisabled,
         0},
        {sig::kEdit, ControlKind::Button, "Edit", {222, 80, 76, 34}, 0, 0},
        {sig::kUpdate, ControlKind::Button, "Update", {306, 80, 76, 34}, 0, 0},
        {sig::kAppend, ControlKind::Button, "Append", {222, 122, 76, 34}, 0, 0},
        {sig::kHelp, ControlKind::Button, "Help", {306, 122, 76, 34}, 0, 0},
        {platform::kOkId,
         ControlKind::DefaultButton,
         "OK",
         {222, 198, 76, 34},
         platform::kDefault,
         0},
        {platform::kCancelId, ControlKind::Button, "Cancel", {306, 198, 76, 34}, 0, 0},
    };
    return t;
}

} // namespace

bool appendSignature(platform::EditBox& box, const std::string& startDirectory,
                     const model::ConfigRecord& config, platform::Ui& ui,
                     const platform::DateTime& now) {
    const std::string name = config.text(cfg::kSignatureFileName);
    // The name comes from KS.CFG: it must stay a file of the start directory.
    auto path =
        folders::isSafeFileName(name) ? core::findExisting(startDirectory, name) : std::nullopt;
    // A rejected name, a name with no match and a file that has gone all end here with the same
    // message, before the box is touched.
    if (!path || !core::fileExists(*path)) {
        tell(ui, kSignatureNotFound, Icon::Stop);
        return false;
    }
    // The leading break sets the signature apart from the text before it. A file with the lines
    // "Bob" and an empty one gives "\r\nBob\r\n\r\n"; an empty file still adds the one break.
    std::string text = "\r\n";
    core::LineReader in(*path);
    while (auto line = in.next(kSignatureLineWidth)) {
        if (!line->empty()) text += model::expandDateTime(*line, now);
        text += "\r\n";
    }
    // An empty selection at the end turns the replacement into an insertion. Without it, text the
    // user had selected would be overwritten.
    box.setSelection(kEndOfText, kEndOfText);
    box.replaceSelection(text);
    return true;
}

bool signatureCommand(Host& host) {
    bool appended = false;
    {
        BusyScope busy(host.session);
        appended = appendSignature(host.session.editBox(), host.session.startDirectory,
                                   host.session.config, host.session.ui(),
                                   host.session.services.clock.now());
    }
    // The busy scope has closed by now. The refresh does not depend on the result, so it also runs
    // after a failed append.
    if (host.session.config.byte(cfg::kColourTextView) == 1) host.view.refreshView();
    return appended;
}

const model::DialogResource& signatureDialog() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the dialog and for its Help button.
    static const model::DialogResource r{
        buildSignatureTemplate(),
        {
            "Select which signature file to append to the end of messages.",
            "For automatic appending to messages, check Enable Signatures.",
            "For manual operation, use the Send button, the menu item",
            "Message|Signature or the keyboard sequence Control-'.",
            "Edit will call the ansi editor specified in Setup|Paths.",
        },
        "signature.html"};
    return r;
}

void SignatureManager::onInit(DialogHost& host) {
    update(host);
    host.setChecked(sig::kEnable, main_.session.config.flag(cfg::kSignaturesEnabled));
}

void SignatureManager::update(DialogHost& host) {
    StringList& list = host.list(sig::kList);
    // Update calls this again while the dialog is open; without clearing, each name would be
    // listed twice.
    list.clear();
    for (const auto& f : core::findFiles(main_.session.startDirectory, kSignaturePattern))
        list.add(f.name);
    // Selected after the list is filled, because in a sorted list a later insertion can move an
    // entry to another index.
    list.select(list.findPrefix(main_.session.config.text(cfg::kSignatureFileName)));
}

void SignatureManager::takeSelection(DialogHost& host) {
    const StringList& list = host.list(sig::kList);
    // With nothing selected the configured name stays as it was, so OK or Append on an empty list
    // does not erase it.
    if (list.selected() == StringList::kNone) return;
    main_.session.config.setText(cfg::kSignatureFileName,
                                 core::cut(list.get(list.selected()), sig::kMaxName));
}

void SignatureManager::edit(DialogHost& host) {
    const StringList& list = host.list(sig::kList);
    std::vector<std::string> files;
    // With no selection the list of files stays empty and the editor is started without a
    // signature file.
    if (list.selected() != StringList::kNone)
        files.push_back(core::joinPath(main_.session.startDirectory, list.get(list.selected())));
    auto argv = platform::buildArgv(main_.session.config.path(model::kAnsiEditorCommand), files,
                                    main_.session.services.aliases);
    // The empty check comes first, so start is not reached without a program to run. Both failures
    // give the same message.
    if (argv.empty() || !main_.session.services.programs.start(argv, main_.session.startDirectory))
        tell(main_.session.ui(), kEditorFailed, Icon::Stop);
}

void SignatureManager::onCommand(DialogHost& host, int id, Notice notice) {
    // A double click on a file is turned into Append before the test below would drop it. A single
    // click on the list passes that test and ends in the default case.
    if (id == sig::kList && notice == Notice::DoubleClicked)
        id = sig::kAppend;
    else if (notice != Notice::Clicked)
        return;
    switch (id) {
    case sig::kUpdate:
        update(host);
        break;
    case sig::kEdit:
        edit(host);
        break;
    case sig::kAppend:
        // The selection must be stored first, since signatureCommand takes the file name from the
        // configuration. The dialog then closes even if the append failed, and the state of the
        // Enable box is not saved on this path.
        takeSelection(host);
        signatureCommand(main_);
        host.end(sig::kAppend);
        break;
    case sig::kHelp:
        signatureDialog().showHelp(main_.session.ui(), main_.session.services.helpViewer);
        break;
    case platform::kOkId:
        takeSelection(host);
        main_.session.config.setFlag(cfg::kSignaturesEnabled, host.checked(sig::kEnable));
        host.end(platform::kOkId);
        break;
    case platform::kCancelId:
        // Update and Edit write nothing to the configuration, so Cancel has nothing to restore.
        host.end(platform::kCancelId);
        break;
    default:
        break;
    }
}

void signatureSetupCommand(Host& main) {
    main.session.playSound(kSignatureSound);
    SignatureManager dialog(main);
    signatureDialog().run(main.session.ui(), dialog);
}

} // namespace ks::compose
