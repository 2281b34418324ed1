#include "folders/database_list.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "folders/index_file.h"

namespace ks::folders {

namespace {

// The path of the file when it is there and stays; "" when it is gone.
std::string removeIfPresent(const std::string& dir, std::string_view fileName) {
    auto path = core::findExisting(dir, fileName);
    if (!path || !core::fileExists(*path) || core::removeFile(*path)) return {};
    return *path;
}

// The new name record, then every byte after the old one, in buffers of
// whole blocks.
bool copyWithNewName(const std::string& from, std::string_view newName, core::SaveFile& out) {
    std::ifstream in(from, std::ios::binary);
    if (!in || !out.write(nameRecord(newName))) return false;
    std::vector<char> buffer(formats::kBodyBufferSize);
    // Skips the old 128-byte name record. A file shorter than that has nothing left to read, so
    // the result is the new name record alone.
    in.seekg(static_cast<std::streamoff>(kNameRecordSize));
    while (in && !out.failed()) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and ends the loop, but its gcount() bytes still
        // have to be written first.
        if (!out.write({buffer.data(), static_cast<std::size_t>(in.gcount())})) return false;
    }
    // Reaching the end sets the fail bit too, so bad() is what tells a device error from a
    // finished copy.
    return !in.bad();
}

// The database file and its index; the first that stays, "" when both went.
std::string deleteDatabaseFiles(const std::string& startDir, std::string_view fileName) {
    if (auto kept = removeIfPresent(startDir, fileName); !kept.empty()) return kept;
    if (!discardIndexFileOf(startDir, fileName))
        return core::resolveName(startDir, indexFileName(fileName));
    return {};
}

// Drops the entry that begins with the name; the selection stays on the
// entry it was on, or goes to the first one when that was the name itself.
void removeFromFolderList(core::StringList& folderList, const std::string& name) {
    // Read before the removal, which can shift the entry the selection points at.
    const std::string remembered = core::rightTrim(folderList.get(folderList.selected()));
    folderList.remove(folderList.findPrefix(name));
    if (remembered != name)
        folderList.select(folderList.findExact(remembered));
    else
        folderList.select(folderList.empty() ? core::StringList::kNone : 0);
}

} // namespace

CreateResult createDatabase(const std::string& startDir, std::string_view name) {
    const std::string fileName = databaseFileName(name);
    if (name.empty() || !isSafeFileName(fileName)) return CreateResult::BadName;
    switch (createFolderFile(startDir, fileName, name)) {
    case CreateFileResult::Created:
        // An index left by an earlier database of that name does not fit
        // the new file, and is rebuilt when it is opened.
        (void)discardIndexFileOf(startDir, fileName);
        return CreateResult::Created;
    case CreateFileResult::Exists:
        return CreateResult::NameTaken;
    case CreateFileResult::Failed:
    default:
        return CreateResult::Failed;
    }
}

RenameResult renameDatabase(const std::string& startDir, std::string_view oldName,
                            std::string_view newName) {
    const std::string oldFile = databaseFileName(oldName);
    const std::string newFile = databaseFileName(newName);
    if (newName.empty() || !isSafeFileName(oldFile) || !isSafeFileName(newFile))
        return RenameResult::BadName;
    auto oldPath = core::findExisting(startDir, oldFile);
    if (!oldPath || !core::fileExists(*oldPath)) return RenameResult::NoFile;
    const bool sameFile = core::equalsIgnoreCase(oldFile, newFile);
    if (!sameFile && core::findExisting(startDir, newFile)) return RenameResult::NameTaken;

    // The new file appears whole in one rename; until the old one is
    // deleted after it, both exist, so a crash never loses the messages.
    const std::string newPath = sameFile ? *oldPath : core::joinPath(startDir, newFile);
    core::SaveFile out(newPath);
    if (!copyWithNewName(*oldPath, newName, out) || !out.commit()) return RenameResult::Failed;
    if (!sameFile && !deleteDatabaseFiles(startDir, oldFile).empty()) return RenameResult::OldKept;
    return RenameResult::Renamed;
}

std::string deleteDatabaseQuestion(std::string_view entry) {
    return std::string(kDeleteQuestionText) + "\r\n" + core::rightTrim(entry);
}

DeleteOutcome deleteSelectedDatabase(const std::string& startDir, core::StringList& list,
                                     core::StringList& folderList) {
    const int index = list.selected();
    if (list.empty() || index < 0 || index >= list.count()) return {};
    const std::string name = core::rightTrim(list.get(index));
    const std::string fileName = databaseFileName(name);
    DeleteOutcome outcome;
    if (isSafeFileName(fileName)) outcome.notRemoved = deleteDatabaseFiles(startDir, fileName);
    // A database file that stays keeps its entry: the lists tell the disk.
    if (auto stays = core::findExisting(startDir, fileName); stays && core::fileExists(*stays))
        return outcome;
    list.remove(index);
    list.select(list.empty() ? core::StringList::kNone : std::max(index - 1, 0));
    removeFromFolderList(folderList, name);
    outcome.deleted = true;
    outcome.rebuild = rebuildDatabaseList(startDir);
    return outcome;
}

RebuildResult rebuildDatabaseList(const std::string& startDir) {
    const auto files = core::findFiles(startDir, kDatabasePattern);
    if (files.empty()) {
        // A list left behind would name databases that are gone.
        auto stale = core::findExisting(startDir, kDatabaseListFileName);
        if (stale && !core::removeFile(*stale)) return RebuildResult::Failed;
        return RebuildResult::NoDbFiles;
    }
    std::string out;
    for (const auto& file : files) {
        auto record = core::readBlocks(core::joinPath(startDir, file.name), 0, 1);
        if (!record) return RebuildResult::Failed;
        out += core::oneLine(std::move(*record)) + "\r\n";
    }
    return core::saveFile(core::resolveName(startDir, kDatabaseListFileName), out).ok()
               ? RebuildResult::Rebuilt
               : RebuildResult::Failed;
}

std::string missingDatabaseText(const std::string& startDir, std::string_view name) {
    const std::string wanted = core::rightTrim(std::string(name));
    const std::string fileName = databaseFileName(wanted);
    for (const auto& file : core::findFiles(startDir, kDatabasePattern)) {
        auto record = core::readBlocks(core::joinPath(startDir, file.name), 0, 1);
        if (!record || core::rightTrim(core::oneLine(std::move(*record))) != wanted) continue;
        return "\r\nThe database \"" + wanted + "\" is kept in " + file.name +
               ", but its name calls for the file " + fileName +
               ".\r\nThe file name and the name record do not match: rename the file to " +
               fileName + " to use it.";
    }
    return "\r\nNo file holds the database \"" + wanted + "\" (its file would be " + fileName +
           ").";
}

LoadListResult loadDatabaseList(const std::string& startDir, core::StringList& list) {
    auto path = core::findExisting(startDir, kDatabaseListFileName);
    if (!path) {
        if (rebuildDatabaseList(startDir) == RebuildResult::NoDbFiles)
            return LoadListResult::NoDbFiles;
        path = core::findExisting(startDir, kDatabaseListFileName);
    }
    if (!path) return LoadListResult::Missing;
    core::LineReader in(*path);
    if (!in.isOpen()) return LoadListResult::Missing;
    // Cleared only once the file is open, so the failing paths above keep the caller's entries.
    list.clear();
    while (auto line = in.next(kNameRecordSize))
        list.add(std::move(*line));
    return LoadListResult::Loaded;
}

} // namespace ks::folders
