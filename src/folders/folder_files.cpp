#include "folders/folder_files.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/files.h"
#include "core/text.h"

namespace ks::folders {

namespace fs = std::filesystem;

bool isSafeFileName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
           name.find("..") == name.npos;
}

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
        std::string prefix(digits.size() < 3 ? ext.substr(0, 3 - digits.size()) : "");
        std::string candidate = std::string(base) + "." + prefix + digits;
        if (!taken.count(core::toUpper(candidate))) return candidate;
    }
}

FolderReader::FolderReader(const std::string& path)
    : streamBuffer_(kStreamBufferSize), body_(kMaxBodyBytes) {
    // A large buffer, set before the file opens, and no seek where the
    // stream already is: a walk costs a read call per quarter megabyte, not
    // a seek and a read per record.
    in_.rdbuf()->pubsetbuf(streamBuffer_.data(),
                           static_cast<std::streamsize>(streamBuffer_.size()));
    in_.open(path, std::ios::binary);
    auto size = core::fileSize(path);
    open_ = in_.is_open() && size.has_value();
    size_ = size.value_or(0);
}

bool FolderReader::readAt(std::uint64_t at, char* into, std::size_t count) {
    // A seek empties the stream's buffer: a walk from record to record
    // reads on without one.
    if (at != streamAt_) in_.seekg(static_cast<std::streamoff>(at));
    in_.read(into, static_cast<std::streamsize>(count));
    streamAt_ = at + static_cast<std::uint64_t>(in_.gcount());
    if (in_.gcount() == static_cast<std::streamsize>(count)) return true;
    open_ = false;
    failed_ = true;
    return false;
}

bool FolderReader::readNameRecord(Block& out) {
    if (!open_ || size_ < kNameRecordSize) return false;
    if (!readAt(0, reinterpret_cast<char*>(out.data()), out.size())) return false;
    position_ = kNameRecordSize;
    return true;
}

FolderReader::Step FolderReader::next() {
    constexpr std::uint64_t kBlock = formats::kHeaderSize;
    if (!open_ || size_ - std::min(size_, position_) < kBlock) return Step::End;
    offset_ = position_;
    if (!readAt(position_, reinterpret_cast<char*>(header_.data()), kBlock)) return Step::End;
    position_ += kBlock;
    blockCount_ = formats::parseBlockCount(header_);
    bodyLength_ = 0;
    steppedOverWhole_ = false;
    const std::uint64_t left = size_ - position_;
    const std::uint64_t claimed =
        blockCount_ > 0 ? static_cast<std::uint64_t>(blockCount_ - 1) * kBlock : 0;
    if (blockCount_ <= 0 || blockCount_ > formats::kMaxBlocks || claimed > left) {
        if (blockCount_ > formats::kMaxBlocks && claimed <= left) {
            position_ += claimed;
            steppedOverWhole_ = true;
        }
        return Step::Damaged;
    }
    bodyLength_ = static_cast<std::size_t>(claimed);
    if (!readAt(position_, body_.data(), bodyLength_)) return Step::End;
    position_ += claimed;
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
    written = std::fclose(file) == 0 && written;
    if (!written) {
        core::removeFile(path);
        return CreateFileResult::Failed;
    }
    return CreateFileResult::Created;
}

} // namespace ks::folders
