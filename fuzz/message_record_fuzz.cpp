// A header block and a folder file from fuzz input: parse block count,
// decode header, BBS tag, and reading a message at a few offsets.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/current_message.h"
#include "formats/message_record.h"
#include "fuzz_input.h"
#include "model/config.h"

namespace {

// The folder file of this process, in its scratch directory.
const std::string& folderFile() {
    static const ks::fuzz::Scratch scratch("folder");
    static const std::string file = (scratch.path() / "MESSAGES.DAT").string();
    return file;
}

void checkRead(ks::formats::LoadError error, const ks::formats::CurrentMessage& m) {
    if (error != ks::formats::LoadError::None) return;
    if (m.bodyLength > ks::formats::kBodyBufferSize - ks::formats::kHeaderSize) std::abort();
    if (m.body[m.bodyLength] != '\0') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    formats::HeaderBlock header;
    header.fill(' ');
    std::copy_n(data, std::min(size, header.size()), header.begin());
    (void)formats::parseBlockCount(header);
    formats::parseConferenceNumber(header);
    (void)formats::bbsTagOf(header);
    model::ConfigRecord record;
    formats::decodeHeader(header, record);

    fuzz::writeFile(folderFile(), {reinterpret_cast<const char*>(data), size});
    static formats::CurrentMessage message;
    formats::HeaderBlock read{};
    // The first bytes as offset text too, so odd texts reach the decoder.
    std::string own(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 12));
    for (const std::string& offset : {std::string("0"), std::string("128"), own})
        checkRead(formats::readMessageAt(folderFile(), offset, read, message), message);
    return 0;
}
