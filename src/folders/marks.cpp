#include "folders/marks.h"

#include <array>
#include <fstream>

#include "core/files.h"
#include "folders/folder_files.h"
#include "formats/message_record.h"

namespace ks::folders {

namespace {

// One byte over the file at a header offset plus `at`; the header must lie
// whole after the name record, so a stale offset never grows the file.
MarkResult writeHeaderByte(const std::string& path, std::uint64_t headerOffset, std::size_t at,
                           char value) {
    if (!core::fileExists(path)) return MarkResult::NoFile;
    auto size = core::fileSize(path);
    if (!size) return MarkResult::NoFile;
    if (headerOffset < kNameRecordSize || headerOffset > *size ||
        *size - headerOffset < formats::kHeaderSize)
        return MarkResult::OutOfRange;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) return MarkResult::Failed;
    // A stale index may give an offset inside message text: write only over
    // a header the scan would take for one.
    std::array<std::uint8_t, formats::kHeaderSize> header{};
    file.seekg(static_cast<std::streamoff>(headerOffset));
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    if (!file || !formats::isMessageHeaderAt(header, headerOffset, *size))
        return MarkResult::OutOfRange;
    file.seekp(static_cast<std::streamoff>(headerOffset + at));
    file.write(&value, 1);
    file.flush();
    return file ? MarkResult::Written : MarkResult::Failed;
}

} // namespace

MarkResult markRead(const std::string& folderPath, FolderKind kind, std::uint64_t headerOffset,
                    char status) {
    if (kind == FolderKind::Outbox) return MarkResult::Unchanged;
    const char read = formats::readStatusFor(status);
    if (read == status) return MarkResult::Unchanged;
    return writeHeaderByte(folderPath, headerOffset, formats::header::kStatus.offset, read);
}

char toggledMark(char current, char mark) {
    return current == mark ? kNoMark : mark;
}

MarkResult toggleMark(const std::string& folderPath, FolderKind kind, std::uint64_t headerOffset,
                      char mark, formats::MarkField& field) {
    if (kind == FolderKind::Outbox) return MarkResult::Unchanged;
    const std::string text = field.text();
    const char next = toggledMark(text.empty() ? kNoMark : text[0], mark);
    MarkResult result = writeHeaderByte(folderPath, headerOffset, formats::header::kMarkByte, next);
    if (result == MarkResult::Written)
        field.set(std::string(1, next) + std::string(formats::header::kPassword.width - 1, ' '));
    return result;
}

} // namespace ks::folders
