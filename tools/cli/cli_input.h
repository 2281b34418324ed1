#pragma once
// What a command of kestrelon-cli reads: a packet (an archive unpacked into a
// temporary WORK of its own, a directory that holds one unpacked, or its
// MESSAGES.DAT) or a folder file (a database, an outbox file).

#include <optional>
#include <string>

#include "exports/export_run.h"

namespace ks::cli {

// Exit statuses: done, nothing to do or found, failed.
constexpr int kDone = 0, kNothing = 1, kFailed = 2;

class Input {
  public:
    Input() = default;
    Input(Input&& other) noexcept;
    Input& operator=(Input&&) = delete;
    ~Input();

    // The input at path; nullopt with `error` set when it cannot be read.
    [[nodiscard]] static std::optional<Input> open(const std::string& path, std::string& error);

    const exports::ExportSource& source() const { return source_; }
    bool isPacket() const { return packet_; }
    // The directory the packet was unpacked into, or its own directory.
    const std::string& workDir() const { return workDir_; }

  private:
    exports::ExportSource source_;
    bool packet_ = false;
    std::string workDir_;
    std::string temporary_; // removed with the input
};

// A fresh directory under the system's temporary directory; empty when none
// could be made.
std::string makeTemporaryDirectory();
// Unpacks an archive into a fresh temporary WORK; empty with `error` set
// when it cannot.
std::string unpackIntoTemporary(const std::string& archive, std::string& error);

} // namespace ks::cli
