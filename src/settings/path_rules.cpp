/*
 * Judges the directories of the configuration; each refusal check returns a message ready to show,
 * or nullopt when nothing stands against the path. The checks build up from text alone
 * (pathTextRefusal), through comparing places (workPathClash by way of samePlace), to the disk,
 * where prepareDirectory may create a directory and workDirectoryRefusal only looks.
 * workPathRefusal combines the WORK checks for a stored configuration. No state is kept between
 * calls.
 */
#include "settings/path_rules.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/files.h"

namespace ks::settings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWorkErased =
    "The WORK directory is erased each session, so it must be a directory of its own.";

// Works on the text without following links, so it also serves paths that do not exist:
// "/a/x/../b/" becomes "/a/b". The root "/" has no relative part and stays as it is. If the
// absolute form cannot be found, the path is used as given.
fs::path normalPlace(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    p = p.lexically_normal();
    // "/a/b/" and "/a/b" are one place.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// Callers append the rest of the sentence directly, such as "is a file, not a directory."
std::string quoted(std::string_view label, const std::string& path) {
    return "\r\n" + std::string(label) + "\r\n" + path + "\r\n";
}

} // namespace

const std::array<DirectoryField, 5>& directoryFields() {
    static const std::array<DirectoryField, 5> fields = {{
        {model::kQwkPath, "Path to QWK packets"},
        {model::kRepPath, "Path to REP packets"},
        {model::kWorkPath, "Path to WORK dir"},
        {model::kBackupsPath, "Path to BACKUPS dir"},
        {model::kDatabasePath, "Path to DATABASE dir"},
    }};
    return fields;
}

// Indexed by slot, not by position in the field table, so each slot must stay below 5.
DirectoryPaths directoryPaths(const model::ConfigRecord& config) {
    DirectoryPaths paths;
    for (const auto& f : directoryFields())
        paths[static_cast<std::size_t>(f.slot)] = config.path(f.slot);
    return paths;
}

bool samePlace(const std::string& a, const std::string& b) {
    // An unset path names no place, so it matches nothing, not even another empty path.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // This sees through links but needs existing paths; for missing ones it reports an error and
    // the comparison of normal forms decides.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return normalPlace(a) == normalPlace(b);
}

std::optional<std::string> pathTextRefusal(std::string_view label, const std::string& path) {
    if (path.empty())
        return "\r\n" + std::string(label) + "\r\nis empty: it must name a directory.";
    // Counts bytes; a path of exactly the limit still passes.
    if (path.size() > model::cfg::kMaxPathLength)
        return quoted(label, path) + "is " + std::to_string(path.size()) +
               " characters long; a path must fit in " +
               std::to_string(model::cfg::kMaxPathLength) + " characters.";
    return std::nullopt;
}

std::optional<std::string> prepareDirectory(std::string_view label, const std::string& path) {
    std::error_code ec;
    // Follows links, so a link to a directory counts as a directory.
    auto status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        return quoted(label, path) + "is a file, not a directory.";
    if (!fs::exists(status)) {
        fs::create_directories(path, ec);
        if (ec || !core::dirExists(path))
            return quoted(label, path) +
                   "cannot be made: " + (ec ? ec.message() : std::string("it is not a directory")) +
                   ".";
    }
    // Making files in a directory takes both write and search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        // errno is taken before any text is built, since a later call could overwrite it.
        const std::error_code why(errno, std::generic_category());
        return quoted(label, path) + "cannot be written: " + why.message() + ".";
    }
    return std::nullopt;
}

// Compares places rather than spellings: with a start directory of "/ks", a WORK of "/ks/OUTBOX/"
// is refused.
std::optional<std::string> workPathClash(const DirectoryPaths& paths,
                                         const std::string& startDirectory) {
    const std::string& work = paths[model::kWorkPath];
    auto clash = [&](std::string_view other) {
        return "\r\nPath to WORK dir and " + std::string(other) + " name the same directory\r\n" +
               work + "\r\n" + kWorkErased;
    };
    if (samePlace(work, startDirectory)) return clash("the start directory");
    if (samePlace(work, core::joinPath(startDirectory, "OUTBOX"))) return clash("the OUTBOX");
    for (const auto& f : directoryFields())
        if (f.slot != model::kWorkPath && samePlace(work, paths[static_cast<std::size_t>(f.slot)]))
            return clash(f.label);
    return std::nullopt;
}

bool holdsPacketFiles(const std::string& dir, const packets::PacketFormats& formats) {
    return !core::findFiles(dir, formats.memberPatterns()).empty();
}

std::optional<std::string> workDirectoryRefusal(const std::string& work,
                                                const packets::PacketFormats& formats) {
    std::error_code ec;
    // A directory that does not exist holds nothing that could be lost.
    if (!fs::is_directory(work, ec)) return std::nullopt;
    // Hidden names count: they are files too, and erasing WORK takes them.
    if (fs::directory_iterator(work, ec) == fs::directory_iterator() || ec) return std::nullopt;
    // One file matching a member pattern is enough for the directory to pass as an unpacked
    // packet.
    if (holdsPacketFiles(work, formats)) return std::nullopt;
    return "\r\nPath to WORK dir\r\n" + work + "\r\nholds files that are not a packet's. " +
           kWorkErased;
}

std::optional<std::string> workPathRefusal(const model::ConfigRecord& config,
                                           const std::string& startDirectory,
                                           const packets::PacketFormats& formats) {
    // The clash check comes first so that it also covers the default WORK, which skips the content
    // check below.
    if (auto why = workPathClash(directoryPaths(config), startDirectory)) return why;
    // The default WORK is the program's own; another directory may hold
    // anything.
    const std::string work = config.path(model::kWorkPath);
    // A scratch record yields the default WORK path without touching the configuration being
    // checked.
    model::ConfigRecord defaults;
    defaults.setDefaultPaths(startDirectory);
    if (samePlace(work, defaults.path(model::kWorkPath))) return std::nullopt;
    return workDirectoryRefusal(work, formats);
}

} // namespace ks::settings
