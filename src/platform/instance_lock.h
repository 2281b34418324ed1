#pragma once
// Detects a second copy of the program in the same start directory.

#include <string>

namespace ks::platform {

class InstanceLock {
  public:
    virtual ~InstanceLock() = default;
    // Takes the lock held in the start directory; false when another running
    // copy holds it. A lock left by a copy that died is taken over.
    [[nodiscard]] virtual bool acquire(const std::string& startDirectory) = 0;
    virtual void release() = 0;
};

} // namespace ks::platform
