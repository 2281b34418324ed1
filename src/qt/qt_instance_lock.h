#pragma once
// The single-copy lock: a QLockFile "KS.LCK" in the start directory. A lock
// whose process has died is taken over; age alone never makes it stale.

#include <QLockFile>
#include <memory>

#include "platform/instance_lock.h"

namespace ks::qt {

class QtInstanceLock : public platform::InstanceLock {
  public:
    static constexpr const char* kFileName = "KS.LCK";

    ~QtInstanceLock() override { release(); }

    // False only when another running copy holds the lock. When the lock
    // cannot be made at all (a read-only directory) the copy may run: there
    // is nothing to detect with, and that is logged.
    [[nodiscard]] bool acquire(const std::string& startDirectory) override;
    void release() override;
    bool held() const { return lock_ && lock_->isLocked(); }

  private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace ks::qt
