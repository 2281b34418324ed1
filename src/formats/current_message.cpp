#include "formats/current_message.h"

#include <algorithm>
#include <fstream>

#include "core/files.h"
#include "core/text.h"

namespace ks::formats {

namespace {

// Body blocks that fit the buffer; a count of 0 (or below) has none.
std::size_t bodyBlocksFor(int blockCount) {
    return static_cast<std::size_t>(std::clamp(blockCount - 1, 0, kMaxBlocks - 1));
}

} // namespace

LoadError readMessageAt(const std::string& folderFile, std::string_view offsetText,
                        HeaderBlock& header, CurrentMessage& message) {
    if (!core::fileExists(folderFile)) return LoadError::NoFile;
    auto parsed = core::parseWholeInt(offsetText);
    if (!parsed || *parsed < 0) return LoadError::SeekDecodeError;
    auto size = core::fileSize(folderFile);
    if (!size) return LoadError::ReadFailed;
    auto offset = static_cast<std::uint64_t>(*parsed);
    // A message must have its header and at least one body block in the file.
    constexpr std::uint64_t kShortest = 2 * kHeaderSize;
    if (*size < kShortest || offset > *size - kShortest) return LoadError::SeekPastEof;

    std::ifstream in(folderFile, std::ios::binary);
    if (!in) return LoadError::ReadFailed;
    in.seekg(static_cast<std::streamoff>(offset));
    HeaderBlock block;
    if (!in.read(reinterpret_cast<char*>(block.data()), kHeaderSize)) return LoadError::ReadFailed;

    int count = parseBlockCount(block);
    std::uint64_t available = *size - offset - kHeaderSize;
    auto wanted = static_cast<std::streamsize>(
        std::min<std::uint64_t>(bodyBlocksFor(count) * kHeaderSize, available));
    in.read(message.body.data(), wanted);
    // A file that shrank since its size was taken gives what it still holds.
    auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    message.body[got] = '\0';
    message.bodyLength = got;

    header = block;
    message.offset = offset;
    message.blockCount = count;
    message.conference = parseConferenceNumber(block);
    return LoadError::None;
}

void blankMessageBuffer(CurrentMessage& message) {
    std::fill(message.body.begin(), message.body.begin() + kBodyBufferSize, ' ');
    message.body[kBodyBufferSize] = '\0';
    message.bodyLength = kBodyBufferSize;
}

} // namespace ks::formats
