// A packet archive from fuzz input unpacked into WORK with the n-th write
// failing (a full disk at any step), then packed again from what the unpack
// recorded, as Close packet does: a partial unpack leaves WORK as it was and
// no record of the packet, and a whole one packs again into a packet of the
// same members, byte for byte.
// Input: the archive, then at the marker the number n (empty: no fault).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_io.h"
#include "archive/unpack_record.h"
#include "core/files.h"
#include "core/save_file.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;

// The regular files of a directory (hidden ones too), by name.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] =
                ks::core::readFile(entry.path().string()).value_or("?");
    return files;
}

int faultAt(const std::string& text) {
    int n = 0;
    for (char c : text.substr(0, 3))
        n = n * 10 + (static_cast<unsigned char>(c) % 10);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static const fuzz::Scratch scratch("repack");
    auto parts = fuzz::splitInput(data, size, 2);
    auto packet = scratch.path() / "PACKET.QWK";
    fuzz::writeFile(packet, parts[0]);
    auto work = scratch.fresh("work");
    fuzz::writeFile(work / "MESSAGES.DAT", "the open packet's");
    const auto before = filesOf(work);

    core::failNthSaveWrite(parts[1].empty() ? 0 : faultAt(parts[1]));
    std::string error;
    auto result = archive::unpackArchive(packet.string(), work.string(), error);
    if (result.ok()) archive::recordUnpack(packet.string(), work.string(), result.written);
    core::failNthSaveWrite(0);
    if (!result.ok()) {
        // Nothing of the packet, and no record that Close packet would trust.
        if (filesOf(work) != before) std::abort();
        return 0;
    }
    auto record = archive::readUnpackRecord(work.string());
    if (!record) return 0; // the record's own save failed: Close packet keeps the former bytes
    std::vector<std::string> paths;
    for (const auto& [name, stamp] : record->members) {
        if (!core::fileExists((work / name).string())) std::abort(); // recorded, not there
        paths.push_back((work / name).string());
    }
    if (record->members.size() != result.written.size()) std::abort();
    if (paths.empty()) return 0;
    auto repacked = scratch.path() / "REPACKED.QWK";
    if (!archive::packFiles(repacked.string(), paths, error)) return 0; // e.g. two of one name
    auto again = scratch.fresh("again");
    if (!archive::unpackArchive(repacked.string(), again.string(), error).ok()) std::abort();
    const auto unpacked = filesOf(work);
    for (const auto& [name, bytes] : filesOf(again))
        if (name[0] != '.' && unpacked.at(name) != bytes) std::abort(); // a member changed
    return 0;
}
