#pragma once
// Marks written in place into a folder file, one byte each: the read status
// at header offset + 0 when a message is shown, and the delete or keep mark at
// header offset + 96. The folder file is never rewritten for them.

#include <cstdint>
#include <string>

#include "formats/current_message.h"
#include "model/config.h"

namespace ks::folders {

using model::FolderKind;

constexpr char kDeleteMark = 'D';
constexpr char kKeepMark = 'K';
constexpr char kNoMark = ' ';

enum class MarkResult {
    Written,
    Unchanged,  // nothing to do: the OUTBOX, or a status with no read form
    NoFile,     // the folder file is gone
    OutOfRange, // no header the scan would take at that offset (the index is stale)
    Failed,     // the write failed; nothing changed in memory
};

// Turns an unread status (' ', '+', '~') into its read form ('-', '*', '`')
// in the file; the caller then sets its read-mark flag. The in-memory status
// is left alone.
[[nodiscard]] MarkResult markRead(const std::string& folderPath, FolderKind kind,
                                  std::uint64_t headerOffset, char status);

// The mark after a toggle: a space when the message already has this mark,
// else the mark (which replaces the other one).
char toggledMark(char current, char mark);

// Toggles the delete or keep mark of the current message: the new byte goes
// to the file, and the current message's 12-byte mark and BBS tag field
// becomes that byte and 11 spaces. Nothing in the OUTBOX.
[[nodiscard]] MarkResult toggleMark(const std::string& folderPath, FolderKind kind,
                                    std::uint64_t headerOffset, char mark,
                                    formats::MarkField& field);
[[nodiscard]] inline MarkResult toggleDeleteMark(const std::string& folderPath, FolderKind kind,
                                                 std::uint64_t headerOffset,
                                                 formats::MarkField& field) {
    return toggleMark(folderPath, kind, headerOffset, kDeleteMark, field);
}
[[nodiscard]] inline MarkResult toggleKeepMark(const std::string& folderPath, FolderKind kind,
                                               std::uint64_t headerOffset,
                                               formats::MarkField& field) {
    return toggleMark(folderPath, kind, headerOffset, kKeepMark, field);
}

} // namespace ks::folders
