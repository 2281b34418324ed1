#include "folders/outbox.h"

#include "core/files.h"
#include "folders/folder_files.h"

namespace ks::folders {

namespace {

bool writeBlock(core::SaveFile& out, std::span<const char> bytes) {
    return out.write({bytes.data(), bytes.size()});
}

} // namespace

DeleteResult writeOutboxWithout(const std::string& outboxPath, int k, core::SaveFile& out) {
    if (!core::fileExists(outboxPath)) return DeleteResult::NoFile;
    FolderReader in(outboxPath);
    FolderReader::Block block;
    if (!in.readNameRecord(block)) return DeleteResult::NoFile;

    const auto asChars = [](const FolderReader::Block& b) {
        return std::span<const char>(reinterpret_cast<const char*>(b.data()), b.size());
    };
    writeBlock(out, asChars(block));
    // Damaged records are not counted: the position comes from the quick
    // index, which lists only sound records, so counting damaged headers
    // would delete the wrong message.
    bool deleted = false;
    int count = 0;
    for (auto step = in.next(); step != FolderReader::Step::End && !out.failed();
         step = in.next()) {
        if (step != FolderReader::Step::Message) continue;
        if (++count == k) {
            deleted = true;
            continue;
        }
        writeBlock(out, asChars(in.header()));
        writeBlock(out, in.body());
    }
    if (out.failed() || in.failed()) return DeleteResult::Failed;
    return deleted ? DeleteResult::Deleted : DeleteResult::NoSuchMessage;
}

DeleteResult deleteOutboxMessage(const std::string& outboxPath, int k) {
    if (!core::fileExists(outboxPath)) return DeleteResult::NoFile;
    core::SaveFile out(outboxPath);
    DeleteResult result = writeOutboxWithout(outboxPath, k, out);
    if (result != DeleteResult::Deleted && result != DeleteResult::NoSuchMessage) return result;
    // The old file is replaced by the rename itself, never deleted first: a
    // crash before it leaves the old outbox, after it the new one.
    return out.commit() ? result : DeleteResult::Failed;
}

} // namespace ks::folders
