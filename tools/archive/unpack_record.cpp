#include "archive/unpack_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "core/files.h"
#include "core/save_file.h"

namespace ks::archive {

namespace {

// Only a zip's members can be copied through.
bool isZip(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[4] = {};
    // A file shorter than four bytes is no zip here, nor is an empty archive, which starts with
    // its end record.
    const bool zip = ::read(fd, head, sizeof head) == 4 && std::memcmp(head, "PK\x03\x04", 4) == 0;
    ::close(fd);
    return zip;
}

} // namespace

bool forgetUnpack(const std::string& workDir) {
    const bool record = core::removeFile(core::joinPath(workDir, kRecordName));
    return core::removeFile(core::joinPath(workDir, kPacketLinkName)) && record;
}

void recordUnpack(const std::string& packet, const std::string& workDir,
                  const std::vector<std::string>& members) {
    // An old record that stays must not be taken for this packet's.
    if (!forgetUnpack(workDir)) return;
    const std::string link = core::joinPath(workDir, kPacketLinkName);
    const bool linked = isZip(packet) && ::link(packet.c_str(), link.c_str()) == 0;
    auto packetStamp = stampOf(linked ? link : packet);
    if (!packetStamp) return (void)forgetUnpack(workDir);
    UnpackRecord record;
    record.packet = *packetStamp;
    for (const auto& name : members)
        if (auto stamp = stampOf(core::joinPath(workDir, name))) record.members[name] = *stamp;
    // Without the record the link is only unused; the packing still works,
    // and Close packet keeps the packet's former bytes.
    if (!core::saveFile(core::joinPath(workDir, kRecordName), formatRecord(record)))
        (void)forgetUnpack(workDir);
}

} // namespace ks::archive
