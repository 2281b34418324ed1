#pragma once
// The message on display: its header offset, conference, display name and the
// NUL-terminated body, and the file steps of Load message that fill them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/headers_dat.h"
#include "formats/message_record.h"

namespace ks::formats {

using HeaderBlock = std::array<std::uint8_t, kHeaderSize>;

struct CurrentMessage {
    int conference = 0;
    int blockCount = 0;         // as the header gives it, even when out of range
    std::uint64_t offset = 0;   // header offset in the folder file
    std::string conferenceName; // at most 26 characters
    // The whole subject, addressee and sender HEADERS.DAT gives; empty texts
    // where it gives none (the header's own fields stand).
    LongHeader whole{};
    // The body as read (at most the buffer) and a NUL after it.
    std::array<char, kBodyBufferSize + 1> body{};
    std::size_t bodyLength = 0;

    std::string_view bodyText() const { return {body.data(), bodyLength}; }
};

enum class LoadError { None, NoFile, SeekDecodeError, SeekPastEof, ReadFailed };

// Reads the message whose header lies at the decimal offset offsetText of the
// folder file: the header block in one read, then the body in one read
// straight into the buffer. Sets offset, blockCount, conference, body and
// bodyLength; the caller decodes the header fields and looks up the name.
// A block count of 0 gives no body; a body beyond the end of the file is cut
// to the file, one beyond the buffer at its last whole line that fits, with a
// last line saying how many bytes were left out.
// SeekDecodeError: the caller shows "\r\nSeek decode error.";
// SeekPastEof (no whole header block at the offset): "\r\nSeek past EOF.".
// On any error the message and header are left as they were.
LoadError readMessageAt(const std::string& folderFile, std::string_view offsetText,
                        HeaderBlock& header, CurrentMessage& message);

// 20480 spaces and a NUL.
void blankMessageBuffer(CurrentMessage& message);

} // namespace ks::formats
