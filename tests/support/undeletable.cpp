/*
 * Turns the immutable flag of one file on for the guard's life and off again after it, by two
 * ioctl calls on a descriptor opened just for that.
 */
#include "support/undeletable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ks::test {

namespace {

bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The file's other flags are written back as they were read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

Undeletable::Undeletable(std::string path) : path_(std::move(path)) {
    held_ = setImmutable(path_, true);
}

Undeletable::~Undeletable() {
    if (held_) (void)setImmutable(path_, false);
}

} // namespace ks::test
