#include "core/save_file.h"

#include <filesystem>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

namespace ks::core {

namespace {

std::atomic<int> writesUntilFault{0};
std::atomic<int> writesUntilKill{0};

bool countDown(std::atomic<int>& counter) {
    int left = counter.load();
    while (left > 0 && !counter.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

// True when the test seam wants this write to fail. The kill seam ends the
// process here, half the bytes written.
bool faultThisWrite(int fd, std::string_view bytes) {
    if (countDown(writesUntilKill)) {
        (void)!::write(fd, bytes.data(), bytes.size() / 2);
        ::raise(SIGKILL);
    }
    return countDown(writesUntilFault);
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name that no DOS pattern of the program's files matches.
std::string tempNameFor(const std::string& target, unsigned number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", number);
    auto slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return dir + std::string(kSaveTempPrefix) + suffix;
}

// A number for the next temporary's name. The generator is seeded once per
// thread; the exclusive create makes a clash with another process harmless.
unsigned tempNumber() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned>(generator());
}

// The file a save of target replaces: the target itself, or the file its
// chain of symbolic links ends at (which need not exist yet), so a link
// stays a link and its file takes the new bytes.
std::string throughLinks(const std::string& target) {
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) return path;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : directoryOf(path) + "/" + link;
    }
    return path; // a loop: the rename fails or replaces the last link, as the system decides
}

// A replaced file keeps its permission bits and, where the system lets us,
// its owner; a new file gets the usual 0666 less the umask.
void keepModeAndOwner(int fd, const std::string& destination) {
    struct stat old {};
    if (::stat(destination.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    (void)::fchmod(fd, old.st_mode & 07777);
    struct stat mine {};
    if (::fstat(fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid))
        (void)::fchown(fd, old.st_uid, old.st_gid);
}

// Every byte, on through short writes and interrupted calls.
bool writeAll(int fd, std::string_view bytes, int& error) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes a directory's entries (a rename in it) to the disk.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

std::string SaveResult::message() const {
    return path + ": cannot write (" + std::strerror(error) + ")";
}

SaveFile::SaveFile(std::string target, unsigned mode, Links links)
    : target_(std::move(target)),
      destination_(links == Links::WriteThrough ? throughLinks(target_) : target_) {
    if (links == Links::WriteThrough && openSpecialFile()) return;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = tempNameFor(destination_, tempNumber());
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     static_cast<mode_t>(mode & 07777));
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno ? errno : EEXIST;
        temp_.clear();
        return;
    }
    keepModeAndOwner(fd_, destination_);
}

bool SaveFile::openSpecialFile() {
    struct stat info {};
    if (::stat(destination_.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return false;
    // Not blocking on a FIFO nobody reads: that fails at once (ENXIO).
    fd_ = ::open(destination_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return true;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    direct_ = true;
    return true;
}

SaveFile::~SaveFile() {
    if (!committed_) discard();
}

void SaveFile::fail(int error) {
    if (error_ == 0) error_ = error ? error : EIO;
}

bool SaveFile::write(std::string_view bytes) {
    if (error_ != 0 || fd_ < 0) {
        fail(EBADF);
        return false;
    }
    if (faultThisWrite(fd_, bytes)) {
        fail(ENOSPC);
        return false;
    }
    int error = 0;
    if (writeAll(fd_, bytes, error)) return true;
    fail(error);
    return false;
}

bool SaveFile::finish() {
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    if (!direct_ && flushEach_ && ::fsync(fd_) != 0) fail(errno);
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    return error_ == 0;
}

SaveResult SaveFile::commit() {
    if (fd_ >= 0 && !finish()) {
        discard();
        return result();
    }
    if (direct_ && error_ == 0) {
        committed_ = true;
        return result();
    }
    if (error_ == 0 && ::rename(temp_.c_str(), destination_.c_str()) != 0) fail(errno);
    if (error_ != 0) {
        discard();
        return result();
    }
    committed_ = true;
    // The rename is in place; a directory that cannot be flushed does not
    // undo it.
    if (flushEach_) syncDirectory(directoryOf(destination_));
    return result();
}

void SaveFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
    temp_.clear();
    if (error_ == 0 && !committed_) error_ = ECANCELED;
}

SaveResult saveFile(std::string_view path, std::string_view bytes, unsigned mode) {
    SaveFile file{std::string(path), mode};
    // One write even for an empty file, so the test seam reaches every save.
    if (!file.write(bytes)) {
        SaveResult failed = file.result();
        file.discard();
        return failed;
    }
    return file.commit();
}

SaveResult appendWhole(std::string_view path, std::string_view bytes, bool flush) {
    SaveResult result{std::string(path), 0};
    int fd = ::open(result.path.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = fd < 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        return result;
    }
    // Past the end as it is now: a partial write is cut back to this length.
    const off_t oldSize = st.st_size;
    int error = 0;
    if (::lseek(fd, oldSize, SEEK_SET) < 0) {
        error = errno;
    } else if (faultThisWrite(fd, bytes)) {
        // As a full disk would: part of the bytes land before the fault.
        (void)!::write(fd, bytes.data(), bytes.size() / 2);
        error = ENOSPC;
    } else if (writeAll(fd, bytes, error) && flush && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        // The cut is what matters; a failing flush of it changes nothing we could do.
        (void)!::ftruncate(fd, oldSize);
        (void)!::fsync(fd);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    result.error = error;
    return result;
}

SaveResult cutBack(std::string_view path, std::uintmax_t size) {
    SaveResult result{std::string(path), 0};
    int fd = ::open(result.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) result.error = errno;
    if (::close(fd) != 0 && result.error == 0) result.error = errno;
    return result;
}

SaveResult flushFileSystemOf(std::string_view path) {
    SaveResult result{std::string(path), 0};
    int fd = ::open(result.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) result.error = errno;
    if (fd >= 0) ::close(fd);
    return result;
}

void failNthSaveWrite(int n) {
    writesUntilFault.store(n > 0 ? n : 0);
}

void killAtNthSaveWrite(int n) {
    writesUntilKill.store(n > 0 ? n : 0);
}

std::size_t removeStaleTemporaries(const std::string& dir,
                                   std::initializer_list<std::string_view> prefixes) {
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code e2;
        if (!entry.is_regular_file(e2) || entry.is_symlink(e2)) continue;
        const std::string name = entry.path().filename().string();
        bool ours = std::any_of(prefixes.begin(), prefixes.end(),
                                [&](std::string_view p) { return name.starts_with(p); });
        if (ours && std::filesystem::remove(entry.path(), e2)) ++removed;
    }
    return removed;
}

} // namespace ks::core
