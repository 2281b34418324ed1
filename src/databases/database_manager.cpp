/*
 * Runs the dialog that creates, opens, renames and deletes databases and adds the current message
 * to one. The constructor ties each control to a handler, onInit fills the list, and the handlers
 * then work on the entry selected there. The file work is done by functions of the folders and
 * databases modules; the handlers turn their results into messages and keep the lists in step. A
 * rename has to reach two lists, the dialog's own and the folder combo of the main window. Opening
 * a database is the one handler here that ends the dialog itself.
 */
#include "databases/database_manager.h"

#include "core/files.h"
#include "core/text.h"
#include "databases/folder_list.h"
#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "folders/index_file.h"
#include "folders/message_append.h"
#include "model/application.h"

namespace ks::databases {

namespace {

using namespace manager;
using platform::ControlKind;
using platform::Icon;

constexpr std::size_t kRenameLength = 127;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"DATABASE", "Setup Database", 330, 262};
    t.controls = {
        {-1, ControlKind::Static, "Folders", {10, 8, 200, 18}},
        platform::listBox(kList, {10, 28, 210, 190}),
        {kNew, ControlKind::Button, "&New", {232, 28, 86, 30}},
        {kOpen, ControlKind::Button, "&Open", {232, 66, 86, 30}},
        {kRename, ControlKind::Button, "&Rename", {232, 104, 86, 30}},
        {kDelete, ControlKind::Button, "D&elete", {232, 142, 86, 30}},
        {kAdd, ControlKind::Button, "Add", {232, 180, 86, 30}},
        platform::okButton({10, 224, 100, 30}),
        platform::helpButton({120, 224, 100, 30}, "&Help!"),
    };
    return t;
}

} // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid for every
// dialog made from it.
const model::DialogResource& databaseDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "Use Add to apend the current message to the selected database.",
            "The controls on the right let you create new, rename, or delete",
            "the database files themselves. Use delete with caution.",
            "Use open to switch to an existing database and view messages.",
            "For the present, do not use odd characters in first 8 letters.",
        },
        "database-manager.html"};
    return r;
}

DatabaseManagerDialog::DatabaseManagerDialog(model::Session& session,
                                             packets::CurrentFolder& folder,
                                             formats::CurrentBbs& bbs)
    : ResourceDialog(databaseDialog(), session), session_(session), folder_(folder), bbs_(bbs) {
    // A double click in the list and the Open button share one handler, so both follow the same
    // checks.
    on(kList, DoubleClicked, &DatabaseManagerDialog::open);
    on(kNew, Clicked, &DatabaseManagerDialog::create);
    on(kOpen, Clicked, &DatabaseManagerDialog::open);
    on(kRename, Clicked, &DatabaseManagerDialog::rename);
    on(kDelete, Clicked, &DatabaseManagerDialog::remove);
    on(kAdd, Clicked, &DatabaseManagerDialog::add);
}

void DatabaseManagerDialog::onInit(platform::DialogHost& host) {
    auto& list = host.list(kList);
    fillDatabaseList(session_, list);
    int found = currentFolderIn(session_, list);
    // The current folder is preselected when the list has it, otherwise the first entry. An empty
    // list has no index 0 to select, hence kNone.
    list.select(found != core::StringList::kNone ? found
                                                 : (list.empty() ? core::StringList::kNone : 0));
    // Cleared at each start, so an earlier opening does not count for this showing.
    opened_ = false;
}

void DatabaseManagerDialog::create(platform::DialogHost& host) {
    (void)addNewDatabase(session_, host.list(kList));
}

void DatabaseManagerDialog::open(platform::DialogHost& host) {
    auto& list = host.list(kList);
    if (list.empty() || list.selected() == core::StringList::kNone) return;
    openDatabase(session_, folder_, list.get(list.selected()));
    // The counts are read only after openDatabase has run on folder_. An empty database is still
    // opened: the message just informs, and the dialog ends as for any other.
    if (folder_.counts().messages == 0)
        session_.message(std::string(kEmptyDatabaseText), Icon::Information);
    opened_ = true;
    host.end(platform::kOkId);
}

void DatabaseManagerDialog::rename(platform::DialogHost& host) {
    auto& list = host.list(kList);
    if (list.selected() == core::StringList::kNone)
        return void(session_.message(std::string(kNoneToRenameText), Icon::Information));
    // A copy, not the list's own view: a view is valid only until the list changes, and oldName is
    // still needed after the entry has been removed.
    std::string oldName = selectedName(list);
    auto answer = session_.ui().input(model::kApplicationTitle, "Enter new folder name:", oldName);
    // Cancelling and an empty answer both leave everything as it was, without a message.
    if (!answer || answer->empty()) return;
    // Cut before the file name is made from it, so the checks, the rename and both lists work with
    // the same name.
    std::string newName = core::cut(*answer, kRenameLength);
    std::string newFile = folders::databaseFileName(newName);
    // Two separate clashes are looked for: a listed name and a file on disk. findPrefix compares
    // only the beginning, letter case ignored, so an entry "Mailbox" also refuses the new name
    // "Mail".
    if (list.findPrefix(newName) != core::StringList::kNone ||
        core::findExisting(session_.startDirectory, newFile))
        return void(session_.message(std::string(kRenameTakenText), Icon::Stop));

    auto& folderList = session_.window().list(model::ctl::kFolderCombo);
    // No list is touched before the result is known. Only Renamed goes on to the code below the
    // switch; the other cases report and return, so a failed rename leaves the lists as they were.
    switch (folders::renameDatabase(session_.startDirectory, oldName, newName)) {
    case folders::RenameResult::Renamed:
        break;
    case folders::RenameResult::OldKept:
        // Both files are there now, and both lists show them.
        list.select(list.add(newName));
        // The old name is not taken out of either list here, unlike after a full rename.
        folderList.add(newName);
        rebuildDatabaseList(session_);
        return void(session_.message("\r\nRenamed, but the old file of " + oldName +
                                         " could not be deleted.",
                                     Icon::Exclamation));
    case folders::RenameResult::NameTaken:
        return void(session_.message(std::string(kRenameTakenText), Icon::Stop));
    case folders::RenameResult::BadName:
        return void(session_.message(std::string(folders::kBadNameText), Icon::Stop));
    case folders::RenameResult::NoFile:
    case folders::RenameResult::Failed:
        return void(
            session_.message("\r\nCannot rename the database " + oldName + ".", Icon::Stop));
    }
    // Removed first, while the selection still points at the old entry; an add before it could
    // shift the indexes. The new entry may land elsewhere, so the index add returns is the one
    // selected: in a sorted "Art", "Mail", "Zoo", renaming "Mail" to "Zulu" moves the selection
    // from 1 to 2.
    list.remove(list.selected());
    list.select(list.add(newName));
    renameInFolderList(folderList, oldName, newName);
    rebuildDatabaseList(session_);
    session_.message(std::string(kRenamedText), Icon::Information);
}

void DatabaseManagerDialog::remove(platform::DialogHost& host) {
    auto asked = deleteAskedDatabase(session_, host.list(kList));
    // Without an outcome there is nothing to report, and no list or index is touched from here.
    if (!asked) return;
    const folders::DeleteOutcome& outcome = *asked;
    // Names left over do not by themselves end the handler: when the database counts as deleted,
    // the result of the rebuild is still looked at below.
    if (!outcome.notRemoved.empty())
        session_.message("\r\nCannot delete\r\n" + outcome.notRemoved, Icon::Stop);
    if (!outcome.deleted) return;
    // Missing files are only reported, while a failed rebuild is tried again through
    // rebuildDatabaseList, the same call rename makes.
    if (outcome.rebuild == folders::RebuildResult::NoDbFiles)
        session_.message(std::string(folders::kNoDbFilesText), Icon::Exclamation);
    else if (outcome.rebuild == folders::RebuildResult::Failed)
        rebuildDatabaseList(session_);
}

void DatabaseManagerDialog::add(platform::DialogHost& host) {
    auto& list = host.list(kList);
    if (list.selected() == core::StringList::kNone) return;
    std::string name = selectedName(list);
    // The fields come from the current message but the lines from the edit box, so the text added
    // is the one the box holds at this moment.
    auto result = folders::appendToDatabase(
        session_.startDirectory, folders::databaseFileName(name),
        folders::currentMessageFields(folder_.message().fields, folder_.message().conference),
        folders::textBoxLines(session_.editBox()), bbs_.bbsId(), session_.services.clock.now());
    switch (result) {
    case folders::AppendResult::Appended:
        break;
    case folders::AppendResult::InvalidSize:
        session_.playSound(folders::kErrorSound);
        session_.message(std::string(folders::kInvalidSizeText), Icon::Stop);
        break;
    case folders::AppendResult::TooLong:
        return void(session_.message(std::string(folders::kTooLongText), Icon::Stop));
    case folders::AppendResult::BadName:
        return void(session_.message(std::string(folders::kBadNameText), Icon::Stop));
    // Results without a case of their own end here, so a new AppendResult value is reported as a
    // failure until it gets one.
    default:
        return void(
            session_.message("\r\nCannot append to the database " + name + ".", Icon::Stop));
    }
    // A plain append opens no message box; the caption names the database and the dialog stays
    // open for the next action.
    host.setCaption(std::string(kAppendedCaption) + name);
}

} // namespace ks::databases
