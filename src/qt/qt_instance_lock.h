#pragma once
// The single-copy lock: "KS.LCK" in the start directory, held with an
// exclusive flock() for as long as the copy runs. The system drops the lock
// when its holder ends, however it ends, so a lock file left by a copy that
// died, or one copied in from another start directory, is no lock. The file
// names the holder's process and its start directory, for the reader; only
// a holder of this directory's file counts.

#include <string>

#include "platform/instance_lock.h"

namespace ks::qt {

class QtInstanceLock : public platform::InstanceLock {
  public:
    static constexpr const char* kFileName = "KS.LCK";

    ~QtInstanceLock() override { release(); }

    // False only when another running copy holds the lock of this start
    // directory. When the lock cannot be made at all (a read-only directory)
    // the copy may run: there is nothing to detect with, and that is logged.
    [[nodiscard]] bool acquire(const std::string& startDirectory) override;
    void release() override;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string path_;
};

} // namespace ks::qt
