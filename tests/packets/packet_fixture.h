#pragma once
// What the packet workflow tests share: the directories of a start directory,
// files stamped with a local modification time, and a help viewer that only
// counts.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "packets/packet_workflow.h"
#include "platform/help_viewer.h"
#include "support/temp_dir.h"

namespace ks::test {

struct CountingHelpViewer : platform::HelpViewer {
    int shown = 0;
    bool showIndex(const std::string&) override {
        ++shown;
        return true;
    }
};

// A local time, half a minute past, so no rounding reaches the minute shown.
inline std::time_t localTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline void setModified(const std::string& path, std::time_t when) {
    namespace fs = std::filesystem;
    auto sys = std::chrono::system_clock::from_time_t(when);
    auto file =
        fs::file_time_type::clock::now() + std::chrono::duration_cast<fs::file_time_type::duration>(
                                               sys - std::chrono::system_clock::now());
    fs::last_write_time(path, file);
}

// QWK, REP, WORK, BACKUPS, DATABASE and OUTBOX under one start directory.
struct PacketTree {
    TempDir root;
    packets::PacketDirs dirs;

    PacketTree() {
        dirs = {root.file("QWK"),     root.file("REP"),      root.file("WORK"),
                root.file("BACKUPS"), root.file("DATABASE"), root.path()};
        for (const auto& d :
             {dirs.qwk, dirs.rep, dirs.work, dirs.backups, dirs.database, root.file("OUTBOX")})
            std::filesystem::create_directories(d);
    }
    // Writes a file under the start directory ("QWK/NODE.QWK").
    void write(const std::string& relative, const std::string& bytes) const {
        root.write(relative, bytes);
    }
    void write(const std::string& relative, const std::string& bytes, std::time_t when) const {
        root.write(relative, bytes);
        setModified(root.file(relative), when);
    }
    bool exists(const std::string& relative) const { return root.exists(relative); }
    std::string read(const std::string& relative) const { return root.read(relative); }
    std::string path(const std::string& relative) const { return root.file(relative); }
};

} // namespace ks::test
