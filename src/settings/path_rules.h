#pragma once
// What a directory of the path table must be before the program takes it:
// a path that fits its 67-character slot and names a directory the program
// can make and write in. And the WORK directory, which is erased every
// session, must be a directory of its own: never the start directory or one
// of the other directories, and never a directory full of someone else's
// files.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/config.h"
#include "packets/packet_format.h"

namespace ks::settings {

// The five directories of the path table (slots 0 to 4) with the labels of
// their fields in the paths dialog.
struct DirectoryField {
    int slot;
    const char* label;
};
const std::array<DirectoryField, 5>& directoryFields();

// The five directory paths by slot.
using DirectoryPaths = std::array<std::string, 5>;
DirectoryPaths directoryPaths(const model::ConfigRecord& config);

// Whether two paths name the same directory: the same place once made
// absolute and normal ("a/b/" is "a/b"), or the same existing directory
// (through a link).
[[nodiscard]] bool samePlace(const std::string& a, const std::string& b);

// Why the text cannot be the directory of the field, or nullopt: it is
// empty, or longer than its slot holds. Nothing is made.
[[nodiscard]] std::optional<std::string> pathTextRefusal(std::string_view label,
                                                         const std::string& path);
// Makes the directory (with its parents) when it is missing; why it cannot
// serve, or nullopt when it is there and can be written.
[[nodiscard]] std::optional<std::string> prepareDirectory(std::string_view label,
                                                          const std::string& path);

// Why the WORK path clashes with the start directory, the start
// directory's OUTBOX or one of the other four directories, or nullopt.
[[nodiscard]] std::optional<std::string> workPathClash(const DirectoryPaths& paths,
                                                       const std::string& startDirectory);
// Whether a directory holds the files of an unpacked packet of one of the
// formats: those are what erasing WORK is meant for.
[[nodiscard]] bool holdsPacketFiles(const std::string& dir, const packets::PacketFormats& formats);
// Why a directory cannot become WORK because it holds other files (it is not
// empty and holds no packet file), or nullopt.
[[nodiscard]] std::optional<std::string>
workDirectoryRefusal(const std::string& work, const packets::PacketFormats& formats);

// The start-up check of a WORK path read from KS.PTH: why it cannot stay
// (a clash, or a directory of other files when it is not the default WORK),
// or nullopt.
[[nodiscard]] std::optional<std::string> workPathRefusal(const model::ConfigRecord& config,
                                                         const std::string& startDirectory,
                                                         const packets::PacketFormats& formats);

} // namespace ks::settings
