// An outbox file (<BBSID>.MSG) from fuzz input: each message deleted in turn
// from a copy, and the Blue Wave upload built from it.

#include <cstddef>
#include <cstdint>

#include "bluewave/bluewave_export.h"
#include "core/save_file.h"
#include "folders/outbox.h"
#include "fuzz_input.h"

// Drives the outbox code with one input written afresh as the outbox file: upload first, then
// trial deletions, and the deletion given the outbox path itself last. Results are discarded, so
// there is no check here beyond the calls surviving the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static const fuzz::Scratch scratch("outbox");
    auto outbox = (scratch.path() / "NODE.MSG").string();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(outbox, bytes);
    bluewave::UploadSource source;
    source.outboxPath = outbox;
    source.bbsId = "NODE";
    source.userName = "JOHN DOE";
    source.readerTitle = "Kestrelon";
    source.echotags = {{0, "GENERAL"}, {5, "RETRO"}};
    // Conference 0 has a tag and a name, 5 a tag but no name, others neither.
    source.conferenceName = [](int conference) -> std::optional<std::string> {
        if (conference == 0) return "Main Board";
        return std::nullopt;
    };
    auto upload = bluewave::buildUpload(source);
    if (upload) (void)bluewave::writeUpload(*upload, scratch.fresh("work").string());
    // Runs to 3 however many messages the input holds, so numbers past the last one are tried too.
    for (int k = 1; k <= 3; ++k) {
        core::SaveFile copy((scratch.path() / "COPY.MSG").string());
        (void)folders::writeOutboxWithout(outbox, k, copy);
        copy.discard();
    }
    (void)folders::deleteOutboxMessage(outbox, 2);
    return 0;
}
