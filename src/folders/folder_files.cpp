/*
 * Turns database names, BBS ids and list entries into file names and paths, walks the messages of
 * a folder file and creates new folder files. A folder file is a name record followed by messages,
 * each a header block and whole body blocks. FolderReader goes through it front to back with one
 * buffer: open(), readNameRecord(), then next() until Step::End, where failed_ tells a broken read
 * from the plain end. The body found by next() points into that buffer and lasts only until the
 * following read.
 */
#include "folders/folder_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/files.h"
#include "core/text.h"

namespace ks::folders {

namespace fs = std::filesystem;

bool isSafeFileName(std::string_view name) {
    // The length 3 keeps the NUL in the set; without it the literal would end before it. ".." is
    // refused anywhere, so "A..B" fails as well.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
           name.find("..") == name.npos;
}

// The base has a fixed length: longer names are cut and shorter ones padded with '_', so names
// that differ only in case, past the cut, or in ' ' against '_' share a file.
std::string databaseFileName(std::string_view databaseName) {
    std::string base = core::toUpper(databaseName.substr(0, kDatabaseBaseLength));
    for (char& c : base)
        if (c == ' ') c = '_';
    base.resize(kDatabaseBaseLength, '_');
    return base + std::string(kDatabaseExtension);
}

std::string baseName(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.find('.')));
}

std::string indexFileName(std::string_view folderFileName) {
    return baseName(folderFileName) + std::string(kIndexExtension);
}

bool isDatabaseFileName(std::string_view folderFileName) {
    return core::toUpper(folderFileName).find(kDatabaseExtension) != std::string::npos;
}

std::string nameRecord(std::string_view name) {
    std::string record(name.substr(0, kNameRecordSize));
    record.resize(kNameRecordSize, ' ');
    return record;
}

std::string outboxDirectory(std::string_view startDir) {
    return core::joinPath(startDir, kOutboxDirName);
}

std::string folderFilePath(FolderKind kind, std::string_view fileName, std::string_view startDir,
                           std::string_view workDir) {
    switch (kind) {
    case FolderKind::Inbox:
        return core::resolveName(workDir, kInboxFileName);
    case FolderKind::Outbox:
        return core::resolveName(outboxDirectory(startDir), fileName);
    case FolderKind::Database:
    default:
        return core::resolveName(startDir, fileName);
    }
}

std::optional<std::string> outboxFilePath(std::string_view startDir, std::string_view bbsId) {
    std::string name = std::string(bbsId) + std::string(kOutboxExtension);
    if (bbsId.empty() || !isSafeFileName(name)) return std::nullopt;
    return core::resolveName(outboxDirectory(startDir), name);
}

Folder folderForEntry(std::string_view entry, std::string_view outboxFileName) {
    if (entry.find(kInboxName) != entry.npos)
        return {FolderKind::Inbox, std::string(kInboxFileName)};
    if (entry.find(kOutboxName) != entry.npos)
        return {FolderKind::Outbox, std::string(outboxFileName)};
    return {FolderKind::Database, databaseFileName(entry)};
}

std::string moveAsideDirectory(std::string_view fileName, std::string_view startDir,
                               std::string_view databaseDir, std::string_view backupsDir) {
    std::string upper = core::toUpper(fileName);
    if (upper.find(".PTR") != std::string::npos) return std::string(databaseDir);
    if (upper.find(".DAT") != std::string::npos) return std::string(startDir);
    return std::string(backupsDir);
}

namespace {

// Every name in dir, upper-cased: one directory read for all candidates.
std::set<std::string> upperNamesIn(std::string_view dir) {
    std::set<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(std::string(dir)), ec);
    if (ec) return names;
    for (const auto& entry : it)
        names.insert(core::toUpper(entry.path().filename().string()));
    return names;
}

} // namespace

std::optional<std::string> numberedFreeName(std::string_view dir, std::string_view fileName) {
    if (!isSafeFileName(fileName)) return std::nullopt;
    auto dot = fileName.rfind('.');
    std::string_view base = fileName.substr(0, dot);
    std::string_view ext = dot == fileName.npos ? std::string_view() : fileName.substr(dot + 1);
    std::set<std::string> taken = upperNamesIn(dir);
    // The directory holds finitely many names, so a free one comes.
    for (unsigned long counter = 0;; ++counter) {
        std::string digits = std::to_string(counter);
        // The digits push out the end of the extension: "NODE.REP" tries "NODE.RE0" to "NODE.RE9",
        // then "NODE.R10", "NODE.100" and, from counter 1000 on, four digits. Nothing is created
        // here, so the name is only known to be free as of the directory read.
        std::string prefix(digits.size() < 3 ? ext.substr(0, 3 - digits.size()) : "");
        std::string candidate = std::string(base) + "." + prefix + digits;
        if (!taken.count(core::toUpper(candidate))) return candidate;
    }
}

void FolderReader::open(const std::string& path) {
    file_.reset();
    failed_ = false;
    size_ = position_ = offset_ = 0;
    start_ = end_ = 0;
    blockCount_ = 0;
    body_ = nullptr;
    bodyLength_ = 0;
    // From here an early return leaves file_ empty and failed_ false: a file that cannot be opened
    // reads as an empty one, not as a failed one.
    auto size = core::fileSize(path);
    if (!size) return;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) return;
    // The reads are as large as the buffer: the stream's own buffer would
    // only copy them once more.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    size_ = *size;
    // A small file gets a buffer of its own size (a message larger than
    // it makes it grow in take()).
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, size_));
    if (buffer_.size() < wanted) buffer_.resize(wanted);
}

void FolderReader::stop() {
    file_.reset();
    failed_ = true;
}

// Makes the next count bytes contiguous in the buffer and steps past them. The pointer holds only
// until the next call, which may move or reallocate the buffer. Null means the file ended or
// failed first; the callers then stop().
const char* FolderReader::take(std::size_t count) {
    if (end_ - start_ < count) {
        // What is left moves to the front, and a message larger than the
        // buffer makes it grow to hold it whole.
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
        if (buffer_.size() < count) buffer_.resize(count);
        while (end_ < count) {
            const std::size_t got =
                std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
            if (got == 0) return nullptr;
            end_ += got;
        }
    }
    const char* at = buffer_.data() + start_;
    start_ += count;
    return at;
}

bool FolderReader::readNameRecord(Block& out) {
    if (!file_ || size_ < kNameRecordSize) return false;
    // The name record is the first block; a reader that already walked on
    // reads the file from the start again.
    if (position_ != 0) {
        std::rewind(file_.get());
        // The buffered bytes belong to the old position and must go with it.
        start_ = end_ = 0;
        position_ = 0;
    }
    const char* record = take(kNameRecordSize);
    if (!record) {
        stop();
        return false;
    }
    std::memcpy(out.data(), record, out.size());
    position_ = kNameRecordSize;
    return true;
}

FolderReader::Step FolderReader::next() {
    constexpr std::uint64_t kBlock = formats::kHeaderSize;
    bodyLength_ = 0;
    // min() keeps the unsigned subtraction from wrapping. A tail shorter than a block ends the
    // walk.
    if (!file_ || size_ - std::min(size_, position_) < kBlock) return Step::End;
    offset_ = position_;
    const char* header = take(kBlock);
    if (!header) {
        stop();
        return Step::End;
    }
    // Copied out because the take() for the body may move the buffer under it.
    std::memcpy(header_.data(), header, kBlock);
    position_ += kBlock;
    const int blocks = formats::messageBlocksAt(header_, offset_, size_);
    blockCount_ = blocks > 0 ? blocks : formats::parseBlockCount(header_);
    // Only the header block has been passed, so the next call tries the very next block as a
    // header and the walk can get beyond the damage.
    if (blocks == 0) return Step::Damaged;
    // The count includes the header: 3 blocks mean two of body, and 1 means none, for which
    // take(0) reads nothing and still returns a non-null pointer.
    bodyLength_ = static_cast<std::size_t>(blocks - 1) * kBlock;
    body_ = take(bodyLength_);
    if (!body_) {
        bodyLength_ = 0;
        stop();
        return Step::End;
    }
    position_ += bodyLength_;
    return Step::Message;
}

CreateFileResult createFolderFile(const std::string& dir, std::string_view fileName,
                                  std::string_view name) {
    if (core::findExisting(dir, fileName)) return CreateFileResult::Exists;
    const std::string path = core::joinPath(dir, fileName);
    // "x": never replace a file that appeared since the look-up.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) return core::pathExists(path) ? CreateFileResult::Exists : CreateFileResult::Failed;
    const std::string record = nameRecord(name);
    bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // fclose() writes out what is buffered, so a full disk may show only here; it stands first in
    // the && so that the file is closed after a short write too.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        // Failed is told either way; a half file that will not go is all
        // that could be done about it.
        (void)core::removeFile(path);
        return CreateFileResult::Failed;
    }
    return CreateFileResult::Created;
}

} // namespace ks::folders
