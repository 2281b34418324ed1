#include "shell/handed_packet.h"

#include <filesystem>

#include "compose/compose_module.h"
#include "core/files.h"
#include "folders/folder_files.h"
#include "packets/packet_module.h"
#include "packets/packet_workflow.h"
#include "packets/reply_export_module.h"
#include "shell/app.h"

namespace ks::shell {

namespace fs = std::filesystem;
using platform::Icon;

namespace {

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

} // namespace

bool isReplyPacket(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || fileName.size() - dot != 4) return false;
    std::string_view ext = fileName.substr(dot + 1, 2);
    return (ext[0] == 'r' || ext[0] == 'R') && (ext[1] == 'e' || ext[1] == 'E');
}

HandedCopy copyIntoDirectory(const std::string& packet, const std::string& dir) {
    const std::string name = fileNameOf(packet);
    if (!folders::isSafeFileName(name) || !core::fileExists(packet))
        return {{}, "It is not a file."};
    if (!core::dirExists(dir)) return {{}, "The directory " + dir + " is missing."};
    auto bytes = core::readFile(packet);
    if (!bytes) return {{}, "It cannot be read."};
    std::string target = core::joinPath(dir, name);
    if (core::fileExists(target)) {
        if (samePlace(packet, target) || core::readFile(target) == bytes) return {target, {}};
        auto free = folders::numberedFreeName(dir, name);
        if (!free) return {{}, "No free name for it in " + dir + "."};
        target = core::joinPath(dir, *free);
    }
    if (auto saved = core::saveFile(target, *bytes); !saved) return {{}, saved.message()};
    return {target, {}};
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
    if (reply) {
        app.module<packets::ReplyExportModule>().replyExport();
        return;
    }
    auto& packetModule = app.module<packets::PacketModule>();
    auto& state = packetModule.workflow();
    if (state.waiting || state.archiving) {
        session.message("\r\nAnother packet is being opened. This one waits in\r\n" + copy.path,
                        Icon::Information);
        return;
    }
    // A draft offered back at start-up is not replaced unasked; the packet
    // waits in QWK.
    if (!app.module<compose::ComposeModule>().mayReplaceDraft()) return;
    session.playSound(packets::kOpenPacketSound);
    (void)packetModule.openChosenPacket({copy.path, fileNameOf(copy.path), true});
}

} // namespace ks::shell
