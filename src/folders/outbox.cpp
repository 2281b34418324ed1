#include "folders/outbox.h"

#include <filesystem>
#include <fstream>

#include "folders/folder_files.h"
#include "core/files.h"

namespace ks::folders {

namespace {

void writeBytes(std::ofstream& out, const void* data, std::size_t size) {
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

DeleteResult writeOutboxWithout(const std::string& outboxPath, int k, const std::string& tempPath) {
    if (!core::fileExists(outboxPath)) return DeleteResult::NoFile;
    FolderReader in(outboxPath);
    FolderReader::Block block;
    if (!in.readNameRecord(block)) return DeleteResult::NoFile;

    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    if (!out) return DeleteResult::Failed;
    writeBytes(out, block.data(), block.size());
    // Damaged records are not counted: the position comes from the quick
    // index, which lists only sound records, so counting damaged headers
    // would delete the wrong message.
    bool deleted = false;
    int count = 0;
    for (auto step = in.next(); step != FolderReader::Step::End && out; step = in.next()) {
        if (step != FolderReader::Step::Message) continue;
        if (++count == k) {
            deleted = true;
            continue;
        }
        writeBytes(out, in.header().data(), in.header().size());
        writeBytes(out, in.body().data(), in.body().size());
    }
    out.close();
    if (out.fail() || in.failed()) {
        core::removeFile(tempPath);
        return DeleteResult::Failed;
    }
    return deleted ? DeleteResult::Deleted : DeleteResult::NoSuchMessage;
}

DeleteResult deleteOutboxMessage(const std::string& outboxPath, int k) {
    const std::string dir = std::filesystem::path(outboxPath).parent_path().string();
    const std::string temp = core::joinPath(dir, kScratchFileName);
    DeleteResult result = writeOutboxWithout(outboxPath, k, temp);
    if (result != DeleteResult::Deleted && result != DeleteResult::NoSuchMessage) return result;
    // The old file is replaced by the rename itself, never deleted first: a
    // crash before it leaves the old outbox, after it the new one.
    return replaceFile(temp, outboxPath) ? result : DeleteResult::Failed;
}

} // namespace ks::folders
