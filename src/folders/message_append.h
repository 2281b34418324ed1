#pragma once
// Appending the current message to a folder file: the header written field by
// field, the body from the message text box with 0xE3 (or LF) line ends, padded to
// whole blocks. Used by Send (the OUTBOX) and the database manager's Add.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/current_message.h"
#include "model/config.h"
#include "platform/clock.h"
#include "platform/edit_box.h"

namespace ks::folders {

// The header fields an append takes from the current message. Texts are raw
// header bytes; each is cut or padded to its width when written (text fields
// with spaces, the two binary ones with NUL bytes).
struct MessageFields {
    char status = ' ';
    int conference = 0; // message number text and bytes 123-124
    std::string to, from, subject;
    std::string password;      // 96-107: mark, origin, spare, BBS tag
    std::string reference;     // 8 bytes
    std::string activeFlag;    // 1 byte
    std::string logicalNumber; // 2 bytes
    // Not a header field: what ends each body line, 0xE3, or LF for a body
    // Send writes in UTF-8 (where 0xE3 may be part of a character).
    char lineEnd = '\xE3';
};

// The current-message fields, with the conference of the message on display
// (or the one chosen for sending).
MessageFields currentMessageFields(const formats::HeaderFields& current, int conference);
// The lines of the message text box.
std::vector<std::string> textBoxLines(const platform::EditBox& box);

// The body of T bytes (each line and one 0xE3) gives T div 128 + 1 blocks, one
// more when T mod 128 is not 0.
int blockCountFor(const std::vector<std::string>& lines);

enum class AppendResult {
    Appended,
    InvalidSize, // written, but the file is no whole number of blocks: the caller
                 // plays kErrorSound and shows kInvalidSizeText
    NoBbs,       // save to outbox without a BBS ID: kNoBbsText, nothing written
    BadName,     // a file name that would leave its directory: nothing written
    TooLong,     // more than 159 body blocks: kTooLongText, nothing written
    NoFile,      // the folder file is missing (append message creates none)
    Failed,      // could not create or write; the file is as it was
};

// Appends one record at the end of dir/fileName, stamped with `now`. An
// outbox file (a name without ".DB") gets 12 spaces at 96-107; a database
// keeps the message's 12 bytes, and a message without a BBS tag gets bbsId
// at 100.
[[nodiscard]] AppendResult appendMessage(const std::string& dir, std::string_view fileName,
                                         const MessageFields& fields,
                                         const std::vector<std::string>& lines,
                                         std::string_view bbsId, const platform::DateTime& now);

// Appends to a database of the start directory, creating it first with the
// file name as its name when missing. Its index file is discarded, since it
// no longer matches the database.
[[nodiscard]] AppendResult appendToDatabase(const std::string& startDir,
                                            std::string_view databaseFileName,
                                            const MessageFields& fields,
                                            const std::vector<std::string>& lines,
                                            std::string_view bbsId, const platform::DateTime& now);

// Appends to <BBSID>.MSG in the start directory's OUTBOX, creating it (and
// OUTBOX) first with the BBS ID as its name when missing.
[[nodiscard]] AppendResult saveToOutbox(const std::string& startDir, std::string_view bbsId,
                                        const MessageFields& fields,
                                        const std::vector<std::string>& lines,
                                        const platform::DateTime& now);

} // namespace ks::folders
