/*
 * Asks the user for a folder, a conference or all of them, a pick list or every message, a format
 * and a destination, and turns the answers into an ExportRequest. The dialog's template is built
 * once and shared; opening the dialog fills its lists from the session, and Browse rewrites the
 * destination text. OK reads the controls back into a request, which the caller finds in request()
 * after the dialog has run. List positions carry meaning between filling and reading, so both
 * steps must keep the same order.
 */
#include "exports/export_dialog.h"

#include "core/text.h"
#include "databases/folder_list.h"
#include "folders/folder_files.h"

namespace ks::exports {

namespace {

using namespace dlg;
using platform::ControlKind;

// Entry i of the format list stands for kFormats[i]: onInit fills the list from this array and
// take indexes it with the selection. The limit of 2 in take is the last index here and must grow
// with the array.
constexpr ExportFormat kFormats[] = {ExportFormat::Mbox, ExportFormat::Maildir, ExportFormat::Html};

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"EXPORTFOLDER", "Export Folder", 430, 256};
    // The labels and the frame have the id -1 because the code here does not look them up. The two
    // radio buttons follow each other, with the group start on the first, so that they form one
    // choice.
    t.controls = {
        {-1, ControlKind::Static, "Folder", {10, 10, 120, 20}, 0, 0},
        {kFolder, ControlKind::ComboBox, "", {140, 8, 280, 200}, 0, 0},
        {-1, ControlKind::Static, "Conference", {10, 42, 120, 20}, 0, 0},
        {kConference, ControlKind::ComboBox, "", {140, 40, 280, 200}, 0, 0},
        {-1, ControlKind::Frame, "Messages", {10, 72, 410, 56}, 0, 0},
        {kPickList,
         ControlKind::RadioButton,
         "The pick list shown",
         {20, 90, 190, 24},
         platform::kGroupStart,
         0},
        {kEverything, ControlKind::RadioButton, "Every message", {220, 90, 190, 24}, 0, 0},
        {-1, ControlKind::Static, "Format", {10, 142, 120, 20}, 0, 0},
        {kFormat, ControlKind::ComboBox, "", {140, 140, 280, 120}, 0, 0},
        {-1, ControlKind::Static, "Destination", {10, 176, 120, 20}, 0, 0},
        {kDestination, ControlKind::Edit, "", {140, 174, 196, 24}, 0, 255},
        {kBrowse, ControlKind::Button, "Browse...", {340, 172, 80, 28}, 0, 0},
        {platform::kOkId,
         ControlKind::DefaultButton,
         "Export",
         {140, 214, 90, 32},
         platform::kDefault,
         0},
        platform::cancelButton({236, 214, 90, 32}),
        platform::helpButton({332, 214, 88, 32}),
    };
    return t;
}

} // namespace

const model::DialogResource& exportFolderDialog() {
    // A function-local static: built on the first call, and the reference stays valid for later
    // ones. The dialog's constructor and the caller that runs it both use this one object.
    static const model::DialogResource r{buildTemplate(),
                                         {
                                             "Export Folder writes the messages of a folder",
                                             "for the desktop's mail programs: an mbox file,",
                                             "a Maildir, or HTML pages to read in a browser.",
                                             "Choose the folder, one conference or all, the pick",
                                             "list shown or every message, and where they go.",
                                         },
                                         ""};
    return r;
}

std::string formatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Mbox:
        return "mbox";
    case ExportFormat::Maildir:
        return "Maildir";
    case ExportFormat::Html:
        break;
    }
    return "HTML";
}

std::optional<int> conferenceOfEntry(std::string_view entry) {
    // Searches from the right, since a name may itself contain the separator: "Tech - Help - 12"
    // gives 12. "All conferences" has no separator and gives nullopt.
    const std::size_t dash = entry.rfind(" - ");
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = entry.substr(dash + 3);
    if (digits.empty() || digits.find_first_not_of("0123456789 ") != std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(core::leadingInt(digits));
}

ExportFolderDialog::ExportFolderDialog(model::Session& session)
    : ResourceDialog(exportFolderDialog(), session), session_(session) {
    on(kBrowse, Clicked, &ExportFolderDialog::browse);
    onEnd(platform::kOkId, &ExportFolderDialog::take);
}

void ExportFolderDialog::onInit(platform::DialogHost& host) {
    auto& folders = host.list(kFolder);
    const auto& shown = session_.window().list(model::ctl::kFolderCombo);
    folders.clear();
    // Copied in the order of the main window's list, so the position selected there can be
    // selected here unchanged.
    for (int i = 0; i < shown.count(); ++i)
        folders.append(shown.get(i));
    folders.select(shown.selected() != core::StringList::kNone ? shown.selected() : 0);

    auto& conferences = host.list(kConference);
    conferences.clear();
    // This entry must stay at position 0: take treats positions above 0 as conferences.
    conferences.append(kAllConferences);
    const auto& names = session_.lists.confNames;
    for (int i = 0; i < names.count(); ++i)
        conferences.append(names.get(i));
    conferences.select(0);

    host.setChecked(kEverything, true);
    auto& formats = host.list(kFormat);
    formats.clear();
    for (ExportFormat f : kFormats)
        formats.append(formatName(f));
    formats.select(0);
    host.setText(kDestination, session_.startDirectory + "/export.mbox");
    // Drops the request of an earlier showing, so that request() stays empty until OK succeeds.
    request_.reset();
}

bool ExportFolderDialog::take(platform::DialogHost& host) {
    // Collected in a local and moved to request_ once the checks have passed; a refused OK leaves
    // request_ as it was.
    ExportRequest r;
    const auto& folders = host.list(kFolder);
    if (folders.selected() == core::StringList::kNone) return false;
    r.folderEntry = core::rightTrim(folders.get(folders.selected()));
    const auto& conferences = host.list(kConference);
    if (conferences.selected() > 0)
        r.conference = conferenceOfEntry(conferences.get(conferences.selected()));
    r.pickListOnly = host.checked(kPickList);
    // A selection below 0 counts as the first format, mbox, and one above 2 as the last, HTML.
    const int format = std::max(0, host.list(kFormat).selected());
    r.format = kFormats[std::min(format, 2)];
    r.destination = host.text(kDestination);
    if (r.destination.empty()) {
        session_.message(std::string(kNoDestinationText), platform::Icon::Exclamation);
        return false;
    }
    request_ = std::move(r);
    return true;
}

void ExportFolderDialog::browse(platform::DialogHost& host) {
    if (auto path = session_.ui().saveFile("Export to", host.text(kDestination)))
        host.setText(kDestination, *path);
}

} // namespace ks::exports
