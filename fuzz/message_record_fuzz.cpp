// A header block and a folder file from fuzz input: parse block count,
// decode header, BBS tag, and reading a message at a few offsets.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "formats/current_message.h"
#include "formats/message_record.h"
#include "model/config.h"

namespace {

namespace fs = std::filesystem;

// The folder file of this process, removed at exit.
struct ScratchFile {
    std::string path =
        (fs::temp_directory_path() / ("ks-fuzz-folder-" + std::to_string(::getpid()))).string();
    ~ScratchFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

const std::string& folderFile() {
    static const ScratchFile file;
    return file.path;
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
    formats::parseBlockCount(header);
    formats::parseConferenceNumber(header);
    formats::bbsTagOf(header);
    model::ConfigRecord record;
    formats::decodeHeader(header, record);

    {
        std::ofstream out(folderFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static formats::CurrentMessage message;
    formats::HeaderBlock read{};
    // The first bytes as offset text too, so odd texts reach the decoder.
    std::string own(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 12));
    for (const std::string& offset : {std::string("0"), std::string("128"), own})
        checkRead(formats::readMessageAt(folderFile(), offset, read, message), message);
    return 0;
}
