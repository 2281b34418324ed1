// A header block and a folder file from fuzz input: parse block count,
// decode header, BBS tag, and reading a message at a few offsets.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    formats::HeaderFields fields;
    formats::decodeHeader(header, fields);
    model::ConfigRecord record;
    formats::storeFields(fields, record);

    fuzz::writeFile(folderFile(), {reinterpret_cast<const char*>(data), size});
    static formats::CurrentMessage message;
    formats::HeaderBlock read{};
    // The first bytes as an offset too, so odd offsets reach the reader.
    std::uint64_t own = 0;
    std::memcpy(&own, data, std::min(size, sizeof own));
    for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{128}, own % (size + 512)})
        checkRead(formats::readMessageAt(folderFile(), offset, read, message), message);
    return 0;
}
