/*
 * Mounts a size-limited tmpfs over the temporary directory, so that writes there run out of space
 * for real, and fills it by measuring the free space between writes.
 */
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

namespace ks::test {

SmallFileSystem::SmallFileSystem(std::uint64_t bytes) {
    if (::geteuid() != 0) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ =
        ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // Runs before dir_ is destroyed, so the directory is unmounted by the time it is removed.
    // MNT_DETACH takes the mount away even while a file on it is open.
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

std::uint64_t SmallFileSystem::freeBytes() const {
    struct statvfs st {};
    if (::statvfs(dir_.path().c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

void SmallFileSystem::fillUpTo(std::uint64_t leftBytes) const {
    int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (freeBytes() > leftBytes) {
        // The loop condition keeps this unsigned difference above zero; the last write is cut to
        // it.
        std::uint64_t want = freeBytes() - leftBytes;
        if (::write(fd, block.data(), want < block.size() ? want : block.size()) <= 0) break;
    }
    ::close(fd);
}

} // namespace ks::test
