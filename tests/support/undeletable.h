#pragma once
// A file that cannot be deleted while the guard lives: the file system's
// immutable flag, which even root cannot unlink past. Where the flag cannot
// be set (another file system, no capability) held() is false and the test
// skips.

#include <string>

namespace ks::test {

class Undeletable {
  public:
    explicit Undeletable(std::string path);
    ~Undeletable();
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;

    bool held() const { return held_; }

  private:
    std::string path_;
    bool held_ = false;
};

} // namespace ks::test

// Skips the test where no file can be made undeletable.
#define KS_SKIP_WITHOUT_UNDELETABLE(guard)                                                         \
    if (!(guard).held()) GTEST_SKIP() << "the immutable flag cannot be set here"
