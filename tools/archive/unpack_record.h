#pragma once
// What ks-unpack unpacked from a zip packet, kept in WORK for the packer: the
// packet itself, hard-linked as kPacketLinkName, and in kRecordName the size
// and modification time of the packet and of every member as it landed. The
// packer copies a member through, compressed as it was, when its file still
// has that size and time and the CRC-32 the packet gives for it; anything
// else is compressed anew. Both names are hidden, so no listing or packing of
// WORK takes them, and erasing WORK removes them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::archive {

inline constexpr std::string_view kRecordName = ".ks-unpacked";
inline constexpr std::string_view kPacketLinkName = ".ks-unpacked.zip";

// A file as stat gives it: enough to tell that nobody wrote it since.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(int fd);
std::optional<FileStamp> stampOf(const std::string& path);

struct UnpackRecord {
    FileStamp packet;                         // of kPacketLinkName
    std::map<std::string, FileStamp> members; // by bare name
};

// After a whole unpack of a zip packet: links the packet into workDir and
// records the members. Where the link cannot be made (another file system)
// nothing is recorded and the next packing compresses every member.
void recordUnpack(const std::string& packet, const std::string& workDir,
                  const std::vector<std::string>& members);

// Drops the record and the link: WORK no longer holds that packet's files.
// False when either stays.
[[nodiscard]] bool forgetUnpack(const std::string& workDir);

// The record of workDir; nullopt when there is none or it cannot be read.
[[nodiscard]] std::optional<UnpackRecord> readUnpackRecord(const std::string& workDir);

// The record as its file holds it, and back.
std::string formatRecord(const UnpackRecord& record);
std::optional<UnpackRecord> parseRecord(std::string_view text);

} // namespace ks::archive
