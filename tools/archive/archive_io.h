#pragma once
// The outside archivers of the packet workflow: unpack any archive libarchive
// reads into a flat directory, and pack files into a zip (archive/zip_pack.h).
//
// Unpacking is all or nothing: every member goes to a temporary file in the
// work directory, and only when the whole archive has been read without a
// fault are they renamed to their names. A damaged archive, or one member with
// an absolute path, a ".." or a link, or two members whose names differ only
// in letter case, leaves the work directory as it was.
// A packet is flat, so members land by their bare name; directory entries are
// skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/tool_progress.h"

namespace ks::archive {

enum class UnpackStatus {
    Ok,
    Missing,     // no packet file or no work directory
    Damaged,     // not an archive, or a fault while reading it
    Refused,     // a member with an absolute path, a "..", a link, no plain file name,
                 // or more bytes than the limit below
    WriteFailed, // the work directory could not take a member
    Cancelled,   // the progress said stop; the work directory is as it was
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::Ok;
    std::vector<std::string> written; // bare names, in archive order
    bool ok() const { return status == UnpackStatus::Ok; }
};

// What a member's stored path means for the flat work directory.
struct MemberName {
    std::string bareName; // the last part of the path; empty when refused
    std::string refusal;  // why it is refused; empty when accepted
};

// Both '/' and '\' separate parts, since DOS archivers store either.
// Refused: an empty name, a leading '/' or '\', a drive letter ("C:"), any
// ".." part, and a path whose last part is empty or ".".
MemberName memberName(std::string_view storedPath);

// The bare names of an archive's members so far. Two of one name, in the
// same or another letter case, would land on one file of WORK, and DOS
// readers take the names so: one of them would be lost.
class MemberNames {
  public:
    // Empty when the name is new; otherwise why the archive is refused.
    std::string add(const std::string& bareName);

  private:
    std::unordered_map<std::string, std::string> byCapitals_;
};

// How many bytes the members of a packet may hold together: no more than
// kMaxExpansion times the packet's size (at least kSmallPacketAllowance, so
// a tiny packet of padded messages is never refused), and no more than the
// free space of WORK's file system less a reserve. Mail packets of text
// reach 5 to 20 times; a limit past what deflate can do (about 1000) would
// stop no bomb. The reserve is a twentieth of the file system, between
// kMinFreeReserve and kFreeSpaceMargin, so that a small disk still takes
// a small packet.
inline constexpr std::uint64_t kFreeSpaceMargin = 64ull << 20;
inline constexpr std::uint64_t kMinFreeReserve = 1ull << 20;
inline constexpr std::uint64_t kMaxExpansion = 200;
inline constexpr std::uint64_t kSmallPacketAllowance = 16ull << 20;
struct UnpackLimits {
    std::uint64_t byRatio = 0; // past it the packet is a bomb
    std::uint64_t bySpace = 0; // past it WORK would be full
    std::uint64_t freeBytes = 0, reserve = 0;
};
std::uint64_t freeSpaceReserve(std::uint64_t diskBytes);
UnpackLimits unpackLimits(std::uint64_t packetSize, std::uint64_t freeBytes,
                          std::uint64_t diskBytes);
// The smaller of the two.
std::uint64_t unpackLimit(std::uint64_t packetSize, std::uint64_t freeBytes,
                          std::uint64_t diskBytes);
// "Not enough free space in WORK: 18 MB free, about 40 MB needed", for the
// bytes a packet unpacks to.
std::string noSpaceText(const UnpackLimits& limits, std::uint64_t unpackedBytes);

// Extracts every member of the archive at `packet` (its format found by its
// content) into `workDir`. A file of the same name, letter case ignored, is
// replaced; nothing else in workDir changes. `error` gets a one-line reason.
// `progress` hears the packet's bytes read of its size.
[[nodiscard]] UnpackResult unpackArchive(const std::string& packet, const std::string& workDir,
                                         std::string& error, const Progress& progress = {});

// One argument of the archiver's command line, split at its last '/' or '\'
// (a backslash becomes '/' in the directory part).
struct PackArg {
    std::string dir;        // empty when the argument has no directory part
    std::string name;       // file name or DOS wildcard pattern
    bool isPattern = false; // the name holds '*' or '?'
};

PackArg splitPackArg(std::string_view arg);

// A file to pack and the member name it is stored under.
struct PackFile {
    std::string path;
    std::string memberName;
};

// The files the arguments name, in argument order: a plain argument is one
// regular file (a literal path that exists wins over its DOS reading); a
// pattern such as "DIR/*.*" or "DIR\*.MSG" means every regular file of DIR
// that matches, symbolic links left out. The archive itself is never one of
// them. False, with `error` set, for a missing file or directory, two
// different files of the same bare name, or nothing at all to pack.
[[nodiscard]] bool expandPackArgs(const std::vector<std::string>& args, const std::string& archive,
                                  std::vector<PackFile>& files, std::string& error);

// Creates or replaces the zip archive at `archive` with the files the
// arguments name, stored by bare file name. The archive is written to a
// temporary file next to it and renamed over at the end; on any failure the
// temporary is removed and an old archive stays as it was.
// `progress` hears the files' bytes read of their sizes together.
[[nodiscard]] bool packFiles(const std::string& archive, const std::vector<std::string>& args,
                             std::string& error, const Progress& progress = {});

inline constexpr const char* kCancelledText = "cancelled";

} // namespace ks::archive
