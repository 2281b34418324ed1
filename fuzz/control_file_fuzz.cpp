// CONTROL.DAT from fuzz input: read control file, then the BBS information
// file made from it (save, read back, rewrite).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "formats/message_record.h"
#include "fuzz_input.h"
#include "model/config.h"

namespace {

const ks::fuzz::Scratch& scratch() {
    static const ks::fuzz::Scratch dir("control");
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static const std::string work = scratch().fresh("work").string();
    fuzz::writeFile(work + "/CONTROL.DAT", {reinterpret_cast<const char*>(data), size});
    model::ConfigRecord record;
    record.setDefaults();
    core::StringList numbers(true), names(true);
    formats::ConferenceLists lists{numbers, names};
    if (!formats::readControlFile(work, record, lists)) std::abort();
    if (numbers.count() != names.count()) std::abort();
    (void)formats::lookUpConferenceName(0, lists);

    // A fresh start directory for every input, so information files do not pile up.
    std::string start = scratch().fresh("start").string();
    std::string id = formats::bbsIdFromPacketId(record.packetInfo(model::kPacketId));
    if (id.size() > formats::kMaxBbsIdLength) std::abort();
    if (formats::saveBbsInformation(start, work, id, record)) {
        std::string readId = id;
        if (!formats::readBbsInformation(start, readId, record, lists)) std::abort();
        if (numbers.count() != names.count()) std::abort();
        (void)formats::rewriteBbsInformation(start, formats::deriveNames(id).infoFile, record);
    }
    return 0;
}
