#pragma once
// ARJ packets, which libarchive cannot read: unpacked and packed with the
// `arj` program (Debian's arj package), started without a shell on fixed
// names in a private temporary directory.
//
// Unpacking keeps the promises of unpackArchive: the member list is read from
// the archive's own headers and every member checked (no absolute path, no
// "..", no link, no device, no password) before arj runs; arj extracts into
// the temporary directory, every file there is checked again (a regular file
// the list named), and only then do they all land in the work directory.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_io.h"

namespace ks::archive {

// The program that reads and writes ARJ archives.
inline constexpr const char* kArjProgram = "arj";

// An ARJ archive begins with the header mark 0x60 0xEA.
[[nodiscard]] bool isArjArchive(const std::string& path);

// A member as its local header describes it.
struct ArjMember {
    std::string storedName;
    int fileType = 0;     // 0 binary, 1 text, 3 directory; others are no file
    bool garbled = false; // password protected
    bool special = false; // a UNIX special entry (a link or a device)
};

// The members of an ARJ archive's bytes, in archive order; false, with `error`
// set, when the headers do not hold together.
[[nodiscard]] bool readArjMembers(const std::string& bytes, std::vector<ArjMember>& members,
                                  std::string& error);

[[nodiscard]] UnpackResult unpackArj(const std::string& packet, const std::string& workDir,
                                     std::string& error);

// Creates or replaces the ARJ archive at `archive` with the files the
// arguments name (as packFiles does for zip), stored by bare name.
[[nodiscard]] bool packArj(const std::string& archive, const std::vector<std::string>& args,
                           std::string& error);

} // namespace ks::archive
