// CONTROL.DAT from fuzz input: read control file, then the BBS information
// file made from it (save, read back, rewrite).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "formats/message_record.h"
#include "model/config.h"

namespace {

namespace fs = std::filesystem;

// The scratch directory of this process, removed at exit.
struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("ks-fuzz-control-" + std::to_string(::getpid()));
    ScratchDir() { fs::create_directories(path / "work"); }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& scratch() {
    static const ScratchDir dir;
    return dir.path;
}

// A fresh start directory for every input, so information files do not pile up.
std::string freshStartDir() {
    fs::path start = scratch() / "start";
    std::error_code ec;
    fs::remove_all(start, ec);
    fs::create_directories(start, ec);
    return start.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    std::string work = (scratch() / "work").string();
    {
        std::ofstream out(work + "/CONTROL.DAT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    model::ConfigRecord record;
    record.setDefaults();
    core::StringList numbers(true), names(true);
    formats::ConferenceLists lists{numbers, names};
    if (!formats::readControlFile(work, record, lists)) std::abort();
    if (numbers.count() != names.count()) std::abort();
    formats::lookUpConferenceName(0, lists);

    std::string start = freshStartDir();
    std::string id = formats::bbsIdFromPacketId(record.packetInfo(model::kPacketId));
    if (id.size() > formats::kMaxBbsIdLength) std::abort();
    if (formats::saveBbsInformation(start, work, id, record)) {
        std::string readId = id;
        if (!formats::readBbsInformation(start, readId, record, lists)) std::abort();
        if (numbers.count() != names.count()) std::abort();
        formats::rewriteBbsInformation(start, formats::deriveNames(id).infoFile, record);
    }
    return 0;
}
