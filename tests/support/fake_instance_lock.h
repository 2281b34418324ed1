/*
 * Stands in for the lock that keeps a second copy of the program from running, with a test switch
 * deciding the answer.
 */
#pragma once
// InstanceLock for tests: another copy runs when the test says so.

#include <string>

#include "platform/instance_lock.h"

namespace ks::test {

class FakeInstanceLock : public platform::InstanceLock {
  public:
    void setOtherCopyRunning(bool running) { otherCopy_ = running; }

    // The directory is recorded even when the lock is refused, so a test can check it either way.
    [[nodiscard]] bool acquire(const std::string& startDirectory) override {
        directory_ = startDirectory;
        held_ = !otherCopy_;
        return held_;
    }
    void release() override { held_ = false; }

    bool held() const { return held_; }
    const std::string& directory() const { return directory_; }

  private:
    bool otherCopy_ = false;
    bool held_ = false;
    std::string directory_;
};

} // namespace ks::test
