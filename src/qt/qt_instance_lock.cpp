/*
 * Takes the lock file without waiting and keeps it until release() or the next acquire().
 */
#include "qt/qt_instance_lock.h"

#include <QtGlobal>

#include "core/files.h"
#include "qt/qt_text.h"

namespace ks::qt {

bool QtInstanceLock::acquire(const std::string& startDirectory) {
    release();
    lock_ = std::make_unique<QLockFile>(toQPath(core::joinPath(startDirectory, kFileName)));
    lock_->setStaleLockTime(0); // only a dead holder makes it stale
    if (lock_->tryLock(0)) return true;
    // Every other error, such as a directory without write permission, goes on to the warning and
    // answers true.
    if (lock_->error() == QLockFile::LockFailedError) return false;
    qWarning("cannot make the lock file %s in %s; a second copy goes undetected", kFileName,
             startDirectory.c_str());
    return true;
}

void QtInstanceLock::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

} // namespace ks::qt
