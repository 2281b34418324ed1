/*
 * Brings a packet file from outside into the QWK or REP directory and starts the work on it there.
 * A dropped file is sorted by its name and first bytes, and what passes as a packet goes the same
 * way as one handed over: copyIntoDirectory first, then either the reply export or
 * openWaitingPacket. HandedCopy carries the outcome between these steps, and its made flag decides
 * whether a packet that fails to open may be deleted again. openWaitingPacket holds back while the
 * packet workflow is busy or a draft may not be replaced.
 */
#include "shell/handed_packet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "compose/compose_module.h"
#include "core/files.h"
#include "folders/folder_files.h"
#include "packets/packet_module.h"
#include "packets/packet_workflow.h"
#include "packets/reply_export_module.h"
#include "shell/app.h"
#include "shell/text_box_module.h"

namespace ks::shell {

namespace fs = std::filesystem;
using platform::Icon;

namespace {

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Two paths to one file, through a link for instance, count as the same place. An error gives
// false instead of an exception, so the caller goes on to compare the bytes.
bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The bytes of a regular file, links followed, and its permission bits as
// the copy gets them; one descriptor, so the file checked is the one read.
struct Source {
    std::string bytes;
    unsigned mode = 0;
};
std::optional<Source> readSource(const std::string& path, std::string& error) {
    // Non-blocking: a FIFO must not hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        // A missing path and a directory both give "It is not a file."; a directory opens for
        // reading but fails the S_ISREG test. An open refused for another reason, such as
        // permissions, gives "It cannot be read."
        error = fd < 0 && errno != ENOENT ? "It cannot be read." : "It is not a file.";
        return std::nullopt;
    }
    // The mask only takes bits away: 0755 becomes 0644, while 0600 stays 0600, so a private packet
    // stays private as a copy.
    Source source{{}, static_cast<unsigned>(st.st_mode) & 0644u};
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            ::close(fd);
            error = "It cannot be read.";
            return std::nullopt;
        }
        if (n == 0) break;
        source.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return source;
}

} // namespace

// The last dot must leave exactly three characters after it, of which the first two count.
// "MAIL.REP" has size 8 and its dot at 4, and 8 - 4 is 4, so it passes; "MAIL.REPX" gives 5 and
// does not.
bool isReplyPacket(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || fileName.size() - dot != 4) return false;
    std::string_view ext = fileName.substr(dot + 1, 2);
    return (ext[0] == 'r' || ext[0] == 'R') && (ext[1] == 'e' || ext[1] == 'E');
}

HandedCopy copyIntoDirectory(const std::string& packet, const std::string& dir) {
    const std::string name = fileNameOf(packet);
    if (!folders::isSafeFileName(name)) return {{}, "It is not a file.", false};
    std::string error;
    auto source = readSource(packet, error);
    if (!source) return {{}, error, false};
    if (!core::dirExists(dir)) return {{}, "The directory " + dir + " is missing.", false};
    std::string target = core::joinPath(dir, name);
    if (core::fileExists(target)) {
        // Reporting made as false here matters: openHandedPacket deletes a packet that fails to
        // open only when made is true, so a file that was already there survives.
        if (samePlace(packet, target) || core::readFile(target) == source->bytes)
            return {target, {}, false};
        auto free = folders::numberedFreeName(dir, name);
        if (!free) return {{}, "No free name for it in " + dir + ".", false};
        target = core::joinPath(dir, *free);
    }
    if (auto saved = core::saveFile(target, source->bytes, source->mode); !saved)
        return {{}, saved.message(), false};
    return {target, {}, true};
}

void openHandedPacket(App& app, const std::string& packet) {
    auto& session = app.session();
    const packets::PacketDirs dirs = packets::packetDirs(session.config, session.startDirectory);
    const bool reply = isReplyPacket(fileNameOf(packet));
    HandedCopy copy = copyIntoDirectory(packet, reply ? dirs.rep : dirs.qwk);
    if (!copy.ok()) {
        session.message("\r\nCould not copy the packet\r\n" + packet + "\r\n" + copy.error,
                        Icon::Stop);
        return;
    }
    // The export takes no path; the reply packet only has to be in the REP directory before it is
    // shown.
    if (reply) {
        app.module<packets::ReplyExportModule>().replyExport();
        return;
    }
    // The failure is told; a copy that stays is listed in the packet
    // manager, where it can be deleted.
    if (openWaitingPacket(app, copy.path) == WaitingOpen::Failed && copy.made)
        (void)core::removeFile(copy.path);
}

// Failed lets the caller delete its fresh copy, so each case where the packet is to be kept for
// later must return Waits.
WaitingOpen openWaitingPacket(App& app, const std::string& path) {
    auto& session = app.session();
    auto& packetModule = app.module<packets::PacketModule>();
    auto& state = packetModule.workflow();
    if (state.waiting || state.archiving) {
        session.message("\r\nAnother packet is being opened. This one waits in\r\n" + path,
                        Icon::Information);
        return WaitingOpen::Waits;
    }
    // A draft offered back at start-up is not replaced unasked; the packet
    // waits in QWK.
    if (!app.module<compose::ComposeModule>().mayReplaceDraft()) return WaitingOpen::Waits;
    session.playSound(packets::kOpenPacketSound);
    return packetModule.openChosenPacket({path, fileNameOf(path), true}) ? WaitingOpen::Opened
                                                                         : WaitingOpen::Failed;
}

bool looksLikeArchive(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 8> head{};
    // A file shorter than 8 bytes fails the read but still leaves its bytes in head, so from 2
    // bytes up it is judged by gcount. A file that cannot be opened gives 0 and is no archive.
    if (!in.read(head.data(), head.size()) && in.gcount() < 2) return false;
    const std::string_view b(head.data(), static_cast<std::size_t>(in.gcount()));
    return b.starts_with("PK\x03\x04") || b.starts_with("PK\x05\x06") ||
           b.starts_with("\x60\xEA") || b.starts_with("Rar!") || b.starts_with("7z\xBC\xAF") ||
           b.starts_with("\x1F\x8B") || (b.size() >= 5 && b.substr(2, 3) == "-lh");
}

void openDroppedFile(App& app, const std::string& path, bool onTextBox) {
    if (isReplyPacket(fileNameOf(path)) || looksLikeArchive(path))
        openHandedPacket(app, path);
    else if (onTextBox)
        app.module<TextBoxModule>().importFile(path);
    else
        app.session().message("\r\n" + fileNameOf(path) +
                                  " is not a mail packet.\r\nDrop a text file on the text box "
                                  "to import it.",
                              Icon::Information);
}

} // namespace ks::shell
