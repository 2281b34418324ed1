/*
 * Adds one message to the end of a database or outbox file as a header block followed by
 * space-padded body blocks. appendToDatabase and saveToOutbox check name and length, create the
 * folder file if it is missing, and pass on to appendMessage, which builds the record in memory
 * and writes it in one go. The block count in the header comes from blockCountFor while the
 * record's real size comes from recordFor; the two must agree, because readers use the count to
 * find the next header. A database append then drops the index file, whose lists lack the new
 * message.
 */
#include "folders/message_append.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/bytes.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "folders/index_file.h"
#include "formats/current_message.h"

namespace ks::folders {

namespace fs = std::filesystem;
namespace header = formats::header;
namespace cfg = model::cfg;

namespace {

// The header fills exactly one block, so its size is also the unit for body blocks and rounding.
constexpr std::size_t kBlock = formats::kHeaderSize;

// The result has exactly `width` characters: longer text is cut, shorter text filled with `pad`.
std::string fitted(std::string_view text, std::size_t width, char pad) {
    std::string out(text.substr(0, width));
    out.resize(width, pad);
    return out;
}

// 96-107: spaces in an outbox; in a database the message's own bytes, with
// the BBS of the open packet as tag when it has none, so a message keeps its
// origin and mark from one database to the next.
std::string passwordFor(std::string_view fileName, const MessageFields& fields,
                        std::string_view bbsId) {
    constexpr std::size_t kWidth = header::kPassword.width;
    if (!isDatabaseFileName(fileName)) return std::string(kWidth, ' ');
    std::string own = fitted(fields.password, kWidth, ' ');
    // Header field offsets count from the start of the header; this is the tag's place inside the
    // password field.
    constexpr std::size_t kTagAt = header::kBbsTag.offset - header::kPassword.offset;
    // The tag's first character alone decides whether the message already has one.
    if (own[kTagAt] != ' ') return own;
    // What stands before the tag, the mark included, is kept; a long BBS ID is cut at the end of
    // the field.
    return fitted(own.substr(0, kTagAt) + std::string(bbsId), kWidth, ' ');
}

// `blocks` counts the header block too and must be blockCountFor of the lines that follow this
// header.
formats::HeaderBlock headerFor(std::string_view fileName, const MessageFields& f,
                               std::string_view bbsId, const platform::DateTime& now, int blocks) {
    formats::HeaderBlock h;
    // Starting from spaces leaves any byte that no field covers blank instead of undefined.
    h.fill(' ');
    h[header::kStatus.offset] = static_cast<std::uint8_t>(f.status);
    core::writePadded(h, header::kNumber, std::to_string(f.conference));
    core::writePadded(h, header::kDate,
                      core::twoDigits(now.month) + "-" + core::twoDigits(now.day) + "-" +
                          core::twoDigits(now.year));
    core::writePadded(h, header::kTime,
                      core::twoDigits(now.hour) + ":" + core::twoDigits(now.minute));
    core::writePadded(h, header::kTo, f.to);
    core::writePadded(h, header::kFrom, f.from);
    core::writePadded(h, header::kSubject, f.subject);
    core::writePadded(h, header::kPassword, passwordFor(fileName, f, bbsId));
    core::writePadded(h, header::kReference, f.reference);
    core::writePadded(h, header::kBlockCount, std::to_string(blocks));
    // This field and the logical number are filled up with NUL, not with spaces like the other
    // text fields.
    core::writePadded(h, header::kActiveFlag, f.activeFlag, '\0');
    // The conference is stored twice: as decimal text above and here as a 16-bit number, which
    // keeps only the low 16 bits (70000 would give 4464).
    core::writeU16(h, header::kConference.offset, static_cast<std::uint16_t>(f.conference));
    core::writePadded(h, header::kLogicalNumber, f.logicalNumber, '\0');
    h[header::kNetTag.offset] = ' ';
    return h;
}

// Each line costs one extra byte for its line end, the last line included: "abc" and an empty line
// make 5.
std::size_t bodyLength(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 1;
    return total;
}

// Header and body blocks of one record.
std::string recordFor(const formats::HeaderBlock& h, const std::vector<std::string>& lines,
                      char lineEnd) {
    std::string record(h.begin(), h.end());
    record.reserve(kBlock + bodyLength(lines) + kBlock);
    for (const auto& line : lines) {
        record += line;
        record += lineEnd;
    }
    // Rounds up to whole blocks: a header and 130 body bytes are 258, which becomes 384, or 3
    // blocks. blockCountFor gives the same 3 for a body of 130.
    record.resize((record.size() + kBlock - 1) / kBlock * kBlock, ' ');
    return record;
}

// Appends in one write; a failed write is cut off again, so the file keeps
// only whole records it had.
bool appendBytes(const std::string& path, const std::string& bytes, std::uintmax_t oldSize) {
    {
        // Opening with `in` as well as `out` keeps the existing contents and fails if the file is
        // gone; `out` alone would empty it.
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        if (!out) return false;
        out.seekp(0, std::ios::end);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings a write error to light before the stream is tested.
        out.flush();
        if (out) return true;
    }
    std::error_code ec;
    // The inner scope has closed the stream by now, so no buffered bytes can land after the cut.
    fs::resize_file(path, oldSize, ec);
    return false;
}

} // namespace

// `lineEnd` is not set here and keeps the default of MessageFields; the conference comes from the
// caller, not from the header fields.
MessageFields currentMessageFields(const formats::HeaderFields& current, int conference) {
    MessageFields f;
    const char status = current.statusChar();
    // headerFor copies the status byte as it is, so a NUL is turned into a space here.
    f.status = status == '\0' ? ' ' : status;
    f.conference = conference;
    f.to = current.to.text();
    f.from = current.from.text();
    f.subject = current.subject.text();
    f.password = current.password.text();
    f.reference = current.reference.text();
    f.activeFlag = current.activeFlag.text();
    f.logicalNumber = current.logicalNumber.text();
    return f;
}

std::vector<std::string> textBoxLines(const platform::EditBox& box) {
    std::vector<std::string> lines;
    const int count = box.lineCount();
    // A negative count would turn into an enormous size in the cast.
    lines.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        lines.push_back(box.lineText(i));
    return lines;
}

// One block for the header plus the body rounded up: 0 body bytes give 1, 128 give 2, 129 give 3.
int blockCountFor(const std::vector<std::string>& lines) {
    const std::size_t total = bodyLength(lines);
    const std::size_t blocks = total / kBlock + 1 + (total % kBlock != 0 ? 1 : 0);
    // Clamped so a huge text still compares as too long.
    return static_cast<int>(std::min<std::size_t>(blocks, 1000000));
}

// Never creates the file: a missing one is NoFile. Name and length are checked before the file is
// looked at, so a refusal changes nothing on disk.
AppendResult appendMessage(const std::string& dir, std::string_view fileName,
                           const MessageFields& fields, const std::vector<std::string>& lines,
                           std::string_view bbsId, const platform::DateTime& now) {
    if (!isSafeFileName(fileName)) return AppendResult::BadName;
    const int blocks = blockCountFor(lines);
    if (blocks > formats::kMaxBlocks) return AppendResult::TooLong;
    auto path = core::findExisting(dir, fileName);
    if (!path || !core::fileExists(*path)) return AppendResult::NoFile;
    // Taken before the write, because appendBytes cuts the file back to this length if the write
    // fails.
    auto oldSize = core::fileSize(*path);
    if (!oldSize) return AppendResult::Failed;

    const std::string record =
        recordFor(headerFor(fileName, fields, bbsId, now, blocks), lines, fields.lineEnd);
    if (!appendBytes(*path, record, *oldSize)) return AppendResult::Failed;
    auto newSize = core::fileSize(*path);
    if (!newSize) return AppendResult::Failed;
    // The record is itself a whole number of blocks, so a remainder was there before: 1000 bytes
    // plus a 256-byte record leave 104 over. InvalidSize therefore still means the message was
    // written.
    return *newSize % kBlock == 0 ? AppendResult::Appended : AppendResult::InvalidSize;
}

// A file created here gets its own file name as name record. Inside this body the parameter hides
// the function databaseFileName.
AppendResult appendToDatabase(const std::string& startDir, std::string_view databaseFileName,
                              const MessageFields& fields, const std::vector<std::string>& lines,
                              std::string_view bbsId, const platform::DateTime& now) {
    // appendMessage repeats both checks, but they must also come before the creation, or a refused
    // message would leave a new, empty database behind.
    if (!isSafeFileName(databaseFileName)) return AppendResult::BadName;
    if (blockCountFor(lines) > formats::kMaxBlocks) return AppendResult::TooLong;
    // Only a stale database list names a database whose file is gone.
    if (createFolderFile(startDir, databaseFileName, databaseFileName) == CreateFileResult::Failed)
        return AppendResult::Failed;
    // Both Appended and InvalidSize mean that bytes were added, so either one makes the index
    // outdated.
    AppendResult result = appendMessage(startDir, databaseFileName, fields, lines, bbsId, now);
    // An index that stays no longer fits the file, and is rebuilt when the
    // database opens.
    if (result == AppendResult::Appended || result == AppendResult::InvalidSize)
        (void)discardIndexFileOf(startDir, databaseFileName);
    return result;
}

// BBS ID "ABC" goes to ABC.MSG, and a newly created file has the ID as its name record.
AppendResult saveToOutbox(const std::string& startDir, std::string_view bbsId,
                          const MessageFields& fields, const std::vector<std::string>& lines,
                          const platform::DateTime& now) {
    // Must be tested on its own: an empty ID would give ".MSG", which isSafeFileName accepts.
    if (bbsId.empty()) return AppendResult::NoBbs;
    const std::string fileName = std::string(bbsId) + std::string(kOutboxExtension);
    if (!isSafeFileName(fileName)) return AppendResult::BadName;
    // Checked before the directory and file are made, so a text that is too long leaves neither
    // behind.
    if (blockCountFor(lines) > formats::kMaxBlocks) return AppendResult::TooLong;
    const std::string dir = outboxDirectory(startDir);
    std::error_code ec;
    // An existing directory is no error here. Only the last level is created, so the start
    // directory must exist.
    fs::create_directory(dir, ec);
    if (createFolderFile(dir, fileName, bbsId) == CreateFileResult::Failed)
        return AppendResult::Failed;
    return appendMessage(dir, fileName, fields, lines, bbsId, now);
}

} // namespace ks::folders
