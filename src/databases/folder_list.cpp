/*
 * Keeps the main window's folder list in step with the databases that dialogs create, rename,
 * delete or open. The selection is carried over a change by name rather than by position, since
 * adding or removing an entry can shift the others. Opening is split in two: openDatabase()
 * switches the folder and builds its lists, then showOpenedFolder() puts a message on display.
 */
#include "databases/folder_list.h"

#include "core/text.h"
#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "model/application.h"

namespace ks::databases {

namespace {

using platform::Icon;

constexpr std::size_t kNewNameLength = 128;

// Leaves the selection alone when the text is empty or not found. The empty case needs its own
// test because an empty prefix fits any entry.
void reselect(core::StringList& list, const std::string& text) {
    if (text.empty()) return;
    int found = list.findPrefix(text);
    if (found != core::StringList::kNone) list.select(found);
}

} // namespace

std::string selectedName(const core::StringList& list) {
    if (list.selected() == core::StringList::kNone) return {};
    return core::rightTrim(list.get(list.selected()));
}

void addToFolderList(core::StringList& folders, std::string_view name) {
    std::string before = selectedName(folders);
    folders.add(name);
    reselect(folders, before);
}

void renameInFolderList(core::StringList& folders, std::string_view oldName,
                        std::string_view newName) {
    std::string before = selectedName(folders);
    std::string old = core::rightTrim(oldName);
    int at = folders.findPrefix(old);
    if (at != core::StringList::kNone) folders.remove(at);
    folders.add(newName);
    // With ALPHA selected, renaming ALPHA to BETA selects BETA, while renaming GAMMA to BETA
    // leaves ALPHA selected. Case is ignored, so "alpha" still counts as the old name.
    reselect(folders, core::equalsIgnoreCase(before, old) ? core::rightTrim(newName) : before);
}

void openDatabase(model::Session& session, packets::CurrentFolder& folder, std::string_view name) {
    auto& folders = session.window().list(model::ctl::kFolderCombo);
    reselect(folders, core::rightTrim(name));
    folder.makeDatabaseCurrent(folders::databaseFileName(core::rightTrim(name)));
    // The clearing belongs between the switch and the rebuild: earlier it would act on the
    // previous folder, later it would throw away what was just built.
    folder.clearQuickIndex();
    folder.rebuildLists();
}

void showOpenedFolder(model::Session& session, packets::CurrentFolder& folder) {
    folder.selectCurrentFolder();
    if (folder.counts().messages > 0) {
        // A pick position past the end falls back to the first message: 12 in a folder of 5
        // becomes 1, while 5 of 5 is kept.
        if (folder.pickPosition() > folder.counts().messages) folder.setPickPosition(1);
        folder.loadMessage();
    } else {
        session.message(model::kNoMessagesText, Icon::Information);
    }
}

std::optional<std::string> askNewDatabase(model::Session& session) {
    auto name = session.ui().input(model::kApplicationTitle, "Enter new database name:", "");
    // Cancel and an empty answer both end quietly; the refusals below show a message.
    if (!name || name->empty()) return std::nullopt;
    // The cut name is used for the creation and is also what the caller gets back, so the lists
    // show the name the database was made with.
    std::string cut = core::cut(*name, kNewNameLength);
    switch (folders::createDatabase(session.startDirectory, cut)) {
    case folders::CreateResult::Created:
        return cut;
    case folders::CreateResult::NameTaken:
        session.message(std::string(folders::kNotUniqueText), Icon::Stop);
        return std::nullopt;
    case folders::CreateResult::BadName:
        session.message(std::string(folders::kBadNameText), Icon::Stop);
        return std::nullopt;
    case folders::CreateResult::Failed:
        // Leaves the switch for the general message below, which names the database.
        break;
    }
    session.message("\r\nCannot create the database " + cut + ".", Icon::Stop);
    return std::nullopt;
}

bool addNewDatabase(model::Session& session, core::StringList& list) {
    auto name = askNewDatabase(session);
    if (!name) return false;
    // add() gives the position where the entry landed, which need not be the end of the list. The
    // result stays true even if the rebuild of KS.DBN fails, because the database exists by then.
    list.select(list.add(*name));
    addToFolderList(session.window().list(model::ctl::kFolderCombo), *name);
    rebuildDatabaseList(session);
    return true;
}

std::optional<folders::DeleteOutcome> deleteAskedDatabase(model::Session& session,
                                                          core::StringList& list) {
    // nullopt means that no deletion was tried. A returned outcome says only that it was, so the
    // caller has to look at its value.
    if (list.selected() == core::StringList::kNone) return std::nullopt;
    std::string question = folders::deleteDatabaseQuestion(list.get(list.selected()));
    if (!platform::agreed(session.message(question, Icon::Question, platform::Buttons::OkCancel)))
        return std::nullopt;
    return folders::deleteSelectedDatabase(session.startDirectory, list,
                                           session.window().list(model::ctl::kFolderCombo));
}

int currentFolderIn(model::Session& session, const core::StringList& list) {
    std::string current = selectedName(session.window().list(model::ctl::kFolderCombo));
    // Without a selected folder the answer is kNone, rather than whatever an empty prefix would
    // match.
    return current.empty() ? core::StringList::kNone : list.findPrefix(current);
}

void fillDatabaseList(model::Session& session, core::StringList& list) {
    list.clear();
    if (folders::loadDatabaseList(session.startDirectory, list) ==
        folders::LoadListResult::NoDbFiles)
        session.message(std::string(folders::kNoDbFilesText), Icon::Exclamation);
}

void rebuildDatabaseList(model::Session& session) {
    if (folders::rebuildDatabaseList(session.startDirectory) == folders::RebuildResult::Failed)
        session.message("\r\nCannot write " + std::string(folders::kDatabaseListFileName) + ".",
                        Icon::Stop);
}

} // namespace ks::databases
