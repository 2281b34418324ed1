#pragma once
// What ks-unpack unpacked, kept in WORK (kRecordName) for the packer and for
// Close packet: the size and modification time of the packet and of every
// member as it landed. From a zip the packet itself is kept too, hard-linked
// as kPacketLinkName: the packer copies a member through, compressed as it
// was, when its file still has that size and time and the CRC-32 the packet
// gives for it. Close packet packs only the recorded members, and only when
// the record is of the packet it packs into. Both names are hidden, so no
// listing or packing of WORK takes them, and erasing WORK removes them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ks::core {

inline constexpr std::string_view kRecordName = ".ks-unpacked";
inline constexpr std::string_view kPacketLinkName = ".ks-unpacked.zip";

// A file as stat gives it: enough to tell that nobody wrote it since.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// Of a regular file; a link is not followed.
std::optional<FileStamp> stampOf(int fd);
std::optional<FileStamp> stampOf(const std::string& path);

struct UnpackRecord {
    FileStamp packet;                         // of the packet unpacked
    std::map<std::string, FileStamp> members; // by bare name
};

// The record of workDir; nullopt when there is none or it cannot be read.
[[nodiscard]] std::optional<UnpackRecord> readUnpackRecord(const std::string& workDir);

// The record as its file holds it, and back.
std::string formatRecord(const UnpackRecord& record);
std::optional<UnpackRecord> parseRecord(std::string_view text);

} // namespace ks::core
