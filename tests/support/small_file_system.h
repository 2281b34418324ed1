#pragma once
// A small file system of its own for the tests of a full disk: a tmpfs of
// the size asked for, mounted on a fresh directory when the tests run as root
// and the system lets them mount one; unmounted again at the end. Where
// it cannot be had, available() is false and the test skips or falls back
// to core::failNthSaveWrite.

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace ks::test {

class SmallFileSystem {
  public:
    explicit SmallFileSystem(std::uint64_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Takes free space until `leftBytes` remain (a filler file).
    void fillUpTo(std::uint64_t leftBytes) const;
    std::uint64_t freeBytes() const;

  private:
    TempDir dir_;
    bool mounted_ = false;
};

} // namespace ks::test
