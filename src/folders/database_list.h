#pragma once
// Databases: named folder files (*.DB) in the start directory, created,
// renamed and deleted here, and the database list KS.DBN, a cache of their
// name records (one 128-character line per database) that fills the lists
// showing database names.

#include <string>
#include <string_view>

#include "core/save_file.h"
#include "core/string_list.h"

namespace ks::folders {

enum class CreateResult {
    Created,
    NameTaken, // the caller shows kNotUniqueText; nothing is written
    BadName,   // empty, or a file name that would leave the start directory:
               // kBadNameText
    Failed,
};
// A new database file holding only the name record of `name` (at most 128
// characters are kept). An index file left behind by a deleted database of
// the same file name is removed, so the new one never shows its lines. The
// caller rebuilds the database list and adds the name to its lists.
[[nodiscard]] CreateResult createDatabase(const std::string& startDir, std::string_view name);

// OldKept: renamed, but the old file (or its index) could not be deleted.
enum class RenameResult { Renamed, NoFile, NameTaken, BadName, Failed, OldKept };
// The database's file rewritten under the new name's file name with the new
// name record and every byte after the old one's, through a save-path
// temporary of the start directory; then the old file and its index file are deleted. A new
// file name used by another database file is NameTaken (the caller refuses
// it first with its own message).
[[nodiscard]] RenameResult renameDatabase(const std::string& startDir, std::string_view oldName,
                                          std::string_view newName);

// Why the database of a listed name has no file under the file name its name
// calls for: the *.DB file that holds its name record under another file
// name, or none at all. The text shown, naming both.
std::string missingDatabaseText(const std::string& startDir, std::string_view name);

// "OK to delete database:" CR LF and the entry without trailing spaces.
std::string deleteDatabaseQuestion(std::string_view entry);

enum class RebuildResult {
    Rebuilt,
    NoDbFiles, // the caller shows kNoDbFilesText; KS.DBN is gone
    Failed,
};

struct DeleteOutcome {
    bool deleted = false; // an entry was selected and removed
    // The file that could not be deleted ("" when none): the database file,
    // whose entry then stays in both lists, or its index file.
    std::string notRemoved;
    RebuildResult rebuild = RebuildResult::Rebuilt;
};
// Delete database, after the caller asked deleteDatabaseQuestion and got OK:
// the selected entry leaves `list` (the entry before it, or the first, is
// selected), the database file and its index file are deleted, the entry
// that begins with the name leaves `folderList`, whose selection is kept (or
// moves to the first entry when it was the deleted one), and KS.DBN is
// rebuilt.
[[nodiscard]] DeleteOutcome deleteSelectedDatabase(const std::string& startDir,
                                                   core::StringList& list,
                                                   core::StringList& folderList);

// KS.DBN rewritten from the *.DB files of the start directory, one line per
// file in search order: its first 128 bytes (CR, LF and ^Z as spaces).
[[nodiscard]] RebuildResult rebuildDatabaseList(const std::string& startDir);

enum class LoadListResult {
    Loaded,
    NoDbFiles, // KS.DBN was missing and no database exists: kNoDbFilesText,
               // the list is unchanged
    Missing,   // KS.DBN could not be made; the list is unchanged
};
// The list cleared and one entry added per line of KS.DBN (at most 128
// characters each), rebuilding the file first when it is missing.
[[nodiscard]] LoadListResult loadDatabaseList(const std::string& startDir, core::StringList& list);

} // namespace ks::folders
