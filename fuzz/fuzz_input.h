#pragma once
// What the fuzz targets share: a scratch directory per process, and one
// input split into several files at a marker line, so a single input can
// stand for a packet of many files (scripts/fuzz-seeds.sh joins them).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace ks::fuzz {

// Between two files of one input.
inline constexpr std::string_view kFileMarker = "\n@@KS-FILE@@\n";

// The parts of an input; always `count` of them, the missing ones empty.
inline std::vector<std::string> splitInput(const std::uint8_t* data, std::size_t size,
                                           std::size_t count) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        auto at = all.find(kFileMarker);
        if (at == std::string_view::npos) break;
        parts.emplace_back(all.substr(0, at));
        all.remove_prefix(at + kFileMarker.size());
    }
    parts.emplace_back(all);
    parts.resize(count);
    return parts;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Where the scratch directories go: memory (/dev/shm) when the machine has
// it, so an input costs no disk work and a save's fsync returns at once;
// else the temporary directory.
inline std::filesystem::path scratchRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A directory of this process, made once and removed at exit; fresh()
// empties one of its folders.
class Scratch {
  public:
    explicit Scratch(const std::string& name)
        : path_(scratchRoot() / ("ks-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path fresh(const std::string& sub) const {
        std::error_code ec;
        std::filesystem::remove_all(path_ / sub, ec);
        std::filesystem::create_directories(path_ / sub, ec);
        return path_ / sub;
    }

  private:
    std::filesystem::path path_;
};

} // namespace ks::fuzz
