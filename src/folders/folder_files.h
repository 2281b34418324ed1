#pragma once
// Folder files: the INBOX (MESSAGES.DAT of the open packet), the OUTBOX (one
// <BBSID>.MSG per BBS) and the databases (*.DB). Each is a 128-byte name
// record followed by QWK message records. This header holds their names and
// places, the texts shown about them, the record walker every reader shares
// and the file primitive creating a new folder file.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/message_record.h"
#include "model/config.h"

namespace ks::folders {

using model::FolderKind;

constexpr std::size_t kNameRecordSize = 128;
constexpr std::size_t kDatabaseBaseLength = 8;

inline constexpr std::string_view kInboxFileName = "MESSAGES.DAT";
inline constexpr std::string_view kOutboxDirName = "OUTBOX";
inline constexpr std::string_view kDatabaseListFileName = "KS.DBN";
inline constexpr std::string_view kDatabaseExtension = ".DB";
inline constexpr std::string_view kIndexExtension = ".NDX";
inline constexpr std::string_view kBackupExtension = ".BAK";
inline constexpr std::string_view kOutboxExtension = ".MSG";
inline constexpr std::string_view kDatabasePattern = "*.DB";
// Names the folder list shows for the two fixed folders.
inline constexpr std::string_view kInboxName = "INBOX";
inline constexpr std::string_view kOutboxName = "OUTBOX";
// The database that replaces a stale INBOX at start-up.
inline constexpr std::string_view kDefaultDatabaseName = "Default DB";

// Messages the callers show, word for word.
inline constexpr std::string_view kNotUniqueText =
    "\r\nFirst 8 letters of database names must be unique.";
inline constexpr std::string_view kNoBbsText = "No BBS system selected!";
inline constexpr std::string_view kInvalidSizeText = "Error! Invalid .MSG size.";
inline constexpr std::string_view kNoDbFilesText = "No .DB files found.";
inline constexpr std::string_view kDeleteQuestionText = "OK to delete database:";
// Our own refusals: a name whose file would leave its directory, and a text
// too long for the largest message the readers accept.
inline constexpr std::string_view kBadNameText =
    "\r\nThe first 8 letters of a database name may not hold / \\ or ..";
inline constexpr std::string_view kTooLongText =
    "\r\nMessage too long: at most 159 blocks (20352 bytes) of text.";
// The sound event played before kInvalidSizeText.
constexpr int kErrorSound = 0;

// A bare file name that stays in the directory it is joined to: not empty, no
// '/', '\\' or NUL, no "..". Database names typed by the user and BBS IDs from
// packets both reach file names.
[[nodiscard]] bool isSafeFileName(std::string_view name);

// The database file name rule: the first eight characters, a-z upper-cased,
// spaces as '_', filled with '_' to eight, then ".DB" ("Fido Net" gives
// FIDO_NET.DB). Other characters are kept; check the result with
// isSafeFileName.
std::string databaseFileName(std::string_view databaseName);
// A file name's base: the text before its first '.'.
std::string baseName(std::string_view fileName);
// The index file of a folder file: its base with ".NDX".
std::string indexFileName(std::string_view folderFileName);
// Whether a folder file name is a database's (it holds ".DB", letter case
// ignored); every other name is treated as an outbox file.
[[nodiscard]] bool isDatabaseFileName(std::string_view folderFileName);
// A name record: the text cut or padded with spaces to 128 bytes.
std::string nameRecord(std::string_view name);

// The folder file of a kind: a database in the start directory, MESSAGES.DAT
// (any letter case) in WORK, or the outbox file in the start directory's
// OUTBOX.
std::string outboxDirectory(std::string_view startDir);
std::string folderFilePath(FolderKind kind, std::string_view fileName, std::string_view startDir,
                           std::string_view workDir);
// <BBSID>.MSG in OUTBOX; nullopt for an empty or unsafe BBS ID.
[[nodiscard]] std::optional<std::string> outboxFilePath(std::string_view startDir,
                                                        std::string_view bbsId);

// The folder a folder list entry stands for: an entry holding "INBOX" is the
// INBOX, one holding "OUTBOX" the outbox of the current BBS, any other the
// database of that name.
struct Folder {
    FolderKind kind = FolderKind::Database;
    std::string fileName;
    bool operator==(const Folder&) const = default;
};
Folder folderForEntry(std::string_view entry, std::string_view outboxFileName);

// The directory in which a file being moved aside looks for a free name: the
// DATABASE directory for a name holding ".PTR", the start directory for one
// holding ".DAT", the BACKUPS directory for any other.
std::string moveAsideDirectory(std::string_view fileName, std::string_view startDir,
                               std::string_view databaseDir, std::string_view backupsDir);
// The first name base + "." + counter not present in dir (letter case
// ignored), the counter 0, 1, 2, ... in decimal, preceded by as many leading
// characters of the extension as make three (NODE.QWK: NODE.QW0 ... NODE.QW9,
// NODE.Q10 ... NODE.Q99, NODE.100 ...). The extension is what follows the
// last '.'. nullopt for an unsafe name.
[[nodiscard]] std::optional<std::string> numberedFreeName(std::string_view dir,
                                                          std::string_view fileName);

// Walks the message records of a folder file. A record is a message when
// formats::messageBlocksAt says so (a count of at least 1 whose blocks lie in
// the file, however many); any other record is damaged and gives up only its
// header block. A partial block at the end is never read. The file is read
// in large pieces into one buffer, and header and body are views of it: a
// walk costs a read call per quarter megabyte and no copy of a body.
class FolderReader {
  public:
    using Block = std::array<std::uint8_t, formats::kHeaderSize>;
    enum class Step { Message, Damaged, End };

    FolderReader() = default; // no file: the walk is over at once
    explicit FolderReader(const std::string& path) { open(path); }
    // Starts over on another file. The buffer is kept, so a walk over many
    // folders allocates it once.
    void open(const std::string& path);

    bool isOpen() const { return file_ != nullptr; }
    // A read came short of what the file's size promised (it shrank or the
    // device failed); the walk ended there.
    bool failed() const { return failed_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return position_; }

    // The name record; false when the file holds less than one block.
    [[nodiscard]] bool readNameRecord(Block& out);
    // The next record from the current position (the first message when the
    // name record was read).
    Step next();

    // The record just read; the views last until the next call of next().
    std::uint64_t offset() const { return offset_; }
    const Block& header() const { return header_; }
    int blockCount() const { return blockCount_; }
    // Message: its (block count - 1) * 128 body bytes.
    std::span<const char> body() const { return {body_, bodyLength_}; }

  private:
    // The next `count` bytes of the file from the position at the front of
    // the buffer; null when the file ends first.
    [[nodiscard]] const char* take(std::size_t count);
    void stop();

    static constexpr std::size_t kReadSize = std::size_t{1} << 18;
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::vector<char> buffer_;
    std::size_t start_ = 0, end_ = 0; // the unread bytes of the buffer
    bool failed_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t offset_ = 0;
    Block header_{};
    int blockCount_ = 0;
    const char* body_ = nullptr;
    std::size_t bodyLength_ = 0;
};

// Creates a folder file holding only the name record, never replacing a file
// that exists (letter case ignored).
enum class CreateFileResult { Created, Exists, Failed };
[[nodiscard]] CreateFileResult createFolderFile(const std::string& dir, std::string_view fileName,
                                                std::string_view name);

} // namespace ks::folders
