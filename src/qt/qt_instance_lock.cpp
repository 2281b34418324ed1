#include "qt/qt_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>

#include <cerrno>
#include <filesystem>

#include "core/files.h"

namespace ks::qt {

namespace {

// The start directory as the lock names it.
std::string canonical(const std::string& dir) {
    std::error_code ec;
    auto path = std::filesystem::weakly_canonical(dir, ec);
    return ec ? dir : path.string();
}

// The start directory the holder's file names: its second line.
std::string namedDirectory(int fd) {
    char text[4096];
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string content(text, static_cast<std::size_t>(n));
    auto first = content.find('\n');
    if (first == std::string::npos) return {};
    auto second = content.find('\n', first + 1);
    return content.substr(first + 1,
                          second == std::string::npos ? std::string::npos : second - first - 1);
}

// The file at path is still the one open as fd: a holder that released it
// meanwhile removed it, and a lock on a removed file guards nothing.
bool stillThere(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

bool QtInstanceLock::acquire(const std::string& startDirectory) {
    release();
    const std::string path = core::joinPath(startDirectory, kFileName);
    const std::string here = canonical(startDirectory);
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            // Held: by a copy of this directory, unless the file is shared
            // (a hard link) with another directory's copy.
            const std::string named = err == EWOULDBLOCK ? namedDirectory(fd) : std::string();
            ::close(fd);
            if (err != EWOULDBLOCK) break;
            if (named.empty() || named == here) return false;
            qWarning("%s is held by a copy in %s; this copy runs unguarded", path.c_str(),
                     named.c_str());
            return true;
        }
        if (!stillThere(fd, path)) {
            ::close(fd);
            continue;
        }
        const std::string content = std::to_string(::getpid()) + "\n" + here + "\n";
        // What the file says is for the reader; the lock is the flock.
        (void)!::ftruncate(fd, 0);
        (void)!::pwrite(fd, content.data(), content.size(), 0);
        fd_ = fd;
        path_ = path;
        return true;
    }
    qWarning("cannot make the lock file %s in %s; a second copy goes undetected", kFileName,
             startDirectory.c_str());
    return true;
}

void QtInstanceLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so no copy locks a file on its way out.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace ks::qt
