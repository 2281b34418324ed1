/*
 * Runs the pack dialog: packSelected turns the check boxes into one PackOptions and passes the
 * selected database, or the whole list in turn, to packOne. packOne drives a PackRun through the
 * progress dialog, reports problems and discards the database's index file. Afterwards
 * packSelected rebuilds the current folder's index and lists when the pack may have changed them.
 * Deleting a database is handed to deleteAskedDatabase.
 */
#include "databases/pack_dialog.h"

#include "core/text.h"
#include "databases/folder_list.h"
#include "databases/pack.h"
#include "folders/database_list.h"
#include "folders/index_file.h"

namespace ks::databases {

namespace {

using namespace pack;
using platform::ControlKind;
using platform::Icon;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"PACK", "Pack Database", 440, 282};
    t.controls = {
        {-1, ControlKind::Static, "Database to Pack", {10, 8, 200, 18}},
        platform::listBox(kList, {10, 28, 200, 200}),
        {kRepair, ControlKind::CheckBox, "Repair Defects", {222, 28, 200, 22}, platform::kDisabled},
        {kDeleteRead, ControlKind::CheckBox, "Delete 'Read'", {222, 54, 200, 22}},
        {kDeleteMarked, ControlKind::CheckBox, "Delete Marked", {222, 80, 200, 22}},
        {kDeleteDays, ControlKind::CheckBox, "Delete Days:", {222, 106, 130, 22}},
        {kDays, ControlKind::Edit, "", {356, 106, 50, 22}, 0, 3},
        {kSort, ControlKind::CheckBox, "Sort", {222, 132, 200, 22}, platform::kDisabled},
        {-1, ControlKind::Frame, "Sort by", {222, 156, 206, 52}},
        {kSortBy, ControlKind::ComboBox, "", {232, 176, 186, 150}},
        {kAll, ControlKind::CheckBox, "Process all databases", {10, 236, 200, 22}},
        {kPack, ControlKind::Button, "Pack", {222, 232, 66, 32}},
        {kDelete, ControlKind::PictureButton, "", {292, 232, 40, 32}},
        platform::okButton({336, 232, 44, 32}),
        platform::helpButton({384, 232, 46, 32}),
    };
    return t;
}

} // namespace

const model::DialogResource& packDialog() {
    // Built on the first call and kept from then on, so the reference given to ResourceDialog
    // stays valid.
    static const model::DialogResource r{
        buildTemplate(),
        {
            "This dialog lets you pack any or all of your databases.",
            "Packing refers to deleting old messages en mass,",
            "and sorting and repairing databases.",
            "Select the database you wish processed and the functions",
            "you want preformed. You can also delete an entire database.",
        },
        "pack.html"};
    return r;
}

PackDialog::PackDialog(model::Session& session, packets::CurrentFolder& folder)
    : ResourceDialog(packDialog(), session), session_(session), folder_(folder) {
    on(kList, DoubleClicked, &PackDialog::packSelected);
    on(kPack, Clicked, &PackDialog::packSelected);
    on(kDelete, Clicked, &PackDialog::remove);
    // Pack uses the day count without storing it; it reaches the configuration only through OK.
    onEnd(platform::kOkId, &PackDialog::keepDays);
}

void PackDialog::onInit(platform::DialogHost& host) {
    auto& list = host.list(kList);
    fillDatabaseList(session_, list);
    // Needs the filled list, since it looks up the current folder's line in it.
    list.select(currentFolderIn(session_, list));
    host.setChecked(kRepair, true);
    host.setChecked(kDeleteMarked, true);
    host.setText(kDays, std::to_string(session_.config.byte(model::cfg::kDeleteDays)));
    auto& sortBy = host.list(kSortBy);
    // Cleared first so that showing the dialog again does not double the keys.
    sortBy.clear();
    for (const char* key : {"Date", "Subject", "From", "To", "Number", "Conference", "BBS"})
        sortBy.append(key);
    sortBy.select(0);
    packedCurrent_ = false;
}

void PackDialog::keepDays(platform::DialogHost& host) {
    session_.config.setByte(model::cfg::kDeleteDays, static_cast<std::uint8_t>(days(host)));
}

// Keeps the low eight bits, as the configuration holds the count in one byte: 30 stays 30, 300
// becomes 44. Packing and saving both read the field here, so they agree on the value.
int PackDialog::days(platform::DialogHost& host) const {
    return static_cast<int>(core::leadingInt(host.text(kDays)) & 0xFF);
}

void PackDialog::packSelected(platform::DialogHost& host) {
    // Read once before the first pack, so a run over the whole list judges its databases by the
    // same options and the same date. The values follow the field order of PackOptions.
    PackOptions options{host.checked(kDeleteRead), host.checked(kDeleteMarked),
                        host.checked(kDeleteDays), days(host), session_.services.clock.now()};
    auto& list = host.list(kList);
    bool all = host.checked(kAll);
    std::string last;
    if (all) {
        for (int i = 0; i < list.count(); ++i) {
            // The selection moves along with the run and stays on the last database tried.
            list.select(i);
            last = core::rightTrim(list.get(i));
            if (!packOne(last, options)) break; // cancelled: the rest stay as they are
        }
    } else {
        if (list.selected() == core::StringList::kNone) return;
        last = core::rightTrim(list.get(list.selected()));
        // A cancelled single pack changed nothing, so the refresh below is skipped. A cancelled
        // run over the list still goes through it, because earlier databases may be packed
        // already.
        if (!packOne(last, options)) return;
    }
    bool current =
        folder_.folderKind() == model::FolderKind::Database &&
        core::equalsIgnoreCase(folder_.folderFileName(), folders::databaseFileName(last));
    // After a run over the list, last names only its final database, so the comparison cannot rule
    // out the current folder and the refresh is done regardless.
    if (!current && !all) return;
    // The old quick index describes the file before the pack, so it is cleared before the lists
    // are rebuilt, and the index file is saved from the new state.
    folder_.clearQuickIndex();
    folder_.rebuildLists();
    folder_.saveIndexFile();
    // Fewer messages may remain: position 90 with 60 left goes back to 1.
    if (folder_.pickPosition() > folder_.counts().messages) folder_.setPickPosition(1);
    packedCurrent_ = true;
}

bool PackDialog::packOne(const std::string& name, const PackOptions& options) {
    PackRun run(session_.startDirectory, name, options);
    packets::ProgressDialog progress(run, packProgressTexts(name));
    session_.ui().runDialog(packets::progressTemplate(), progress);
    // Unless cancelled, the pack is completed whatever ended the dialog.
    while (run.step()) {
    }
    // Cancelling returns before the index file is touched, as the database is unchanged.
    if (run.status() == PackRun::Status::Cancelled) return false;
    if (run.status() == PackRun::Status::Failed) session_.message(run.failure(), Icon::Stop);
    if (run.status() == PackRun::Status::NoFile)
        session_.message(folders::missingDatabaseText(session_.startDirectory, name),
                         Icon::Exclamation);
    if (!folders::discardIndexFileOf(session_.startDirectory, run.fileName()))
        session_.message("\r\nCannot delete the index file of " + run.fileName(), Icon::Stop);
    // Failed and NoFile also return true once reported, so a run over the list goes on to the next
    // database.
    return true;
}

void PackDialog::remove(platform::DialogHost& host) {
    auto outcome = deleteAskedDatabase(session_, host.list(kList));
    // An empty outcome needs no message here.
    if (outcome && outcome->rebuild == folders::RebuildResult::NoDbFiles)
        session_.message(std::string(folders::kNoDbFilesText), Icon::Exclamation);
}

} // namespace ks::databases
