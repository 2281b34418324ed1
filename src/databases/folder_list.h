#pragma once
// What the database dialogs do to the main window: its folder list kept in
// step with the databases they create and rename, and a database made the
// current folder (the quick index rebuilt from the file, never its index
// file) and shown once the dialog has closed.

#include <string_view>

#include "core/string_list.h"
#include "folders/database_list.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::databases {

// The selected entry without its trailing spaces; empty when none is.
std::string selectedName(const core::StringList& list);
// The name added, and the entry that was selected before selected again.
void addToFolderList(core::StringList& folders, std::string_view name);
// The entry of the old name replaced by the new; the selection kept, or
// moved to the new name when it was the old one.
void renameInFolderList(core::StringList& folders, std::string_view oldName,
                        std::string_view newName);

// The database of that (list) name made the current folder: selected in
// the folder list, its quick index cleared and built from the file, then
// the pick lists.
void openDatabase(model::Session& session, packets::CurrentFolder& folder, std::string_view name);
// After the dialog: the current folder selected in the folder list and its
// current message shown, or "No messages found.".
void showOpenedFolder(model::Session& session, packets::CurrentFolder& folder);

// The "Enter new database name:" question and the create database step:
// the new name, or nullopt when cancelled or refused (the refusal shown).
// The caller adds the name to its lists and rebuilds the database list.
std::optional<std::string> askNewDatabase(model::Session& session);
// New in a database dialog: the name asked for and the database made
// (askNewDatabase), then selected in the dialog's list, added to the folder
// list and KS.DBN rebuilt; false when none was made.
bool addNewDatabase(model::Session& session, core::StringList& list);
// Delete in a database dialog: the entry selected in the dialog's list
// deleted after "OK to delete database:" got OK (folders::
// deleteSelectedDatabase); nullopt when none is selected or the user said no.
std::optional<folders::DeleteOutcome> deleteAskedDatabase(model::Session& session,
                                                          core::StringList& list);
// The entry of a dialog's database list that names the folder selected in
// the folder list, or kNone.
int currentFolderIn(model::Session& session, const core::StringList& list);
// KS.DBN rebuilt, any fault shown.
void rebuildDatabaseList(model::Session& session);
// A dialog's list of databases emptied and filled from KS.DBN; "No .DB
// files found." shown when there is no database yet.
void fillDatabaseList(model::Session& session, core::StringList& list);

} // namespace ks::databases
