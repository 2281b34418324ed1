#pragma once
// The QWK message record: a 128-byte header block followed by (block count - 1)
// body blocks whose lines end with 0xE3. Packets, folder files and reply
// packets all use it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/bytes.h"
#include "formats/bbs_info.h"
#include "model/config.h"

namespace ks::formats {

constexpr std::size_t kHeaderSize = 128;
// A header and at most 159 body blocks.
constexpr int kMaxBlocks = 160;
constexpr std::size_t kBodyBufferSize = 20480;
static_assert(kBodyBufferSize == kMaxBlocks * kHeaderSize);

// Header block fields: ASCII, left-aligned, space-padded, not NUL-terminated.
namespace header {
using core::Field;
constexpr Field kStatus{0, 1};
constexpr Field kNumber{1, 7};
constexpr Field kDate{8, 8};  // MM-DD-YY
constexpr Field kTime{16, 5}; // HH:MM
constexpr Field kTo{21, 25};
constexpr Field kFrom{46, 25};
constexpr Field kSubject{71, 25};
// The QWK password field; the program keeps its own data in it (below).
constexpr Field kPassword{96, 12};
constexpr std::size_t kMarkByte = 96;   // 'K' kept, 'D' marked for deletion
constexpr std::size_t kOriginByte = 97; // 'B': converted from another format
constexpr Field kBbsTag{100, 8};        // a space at 100: no tag
constexpr Field kReference{108, 8};
constexpr Field kBlockCount{116, 6};
constexpr Field kActiveFlag{122, 1};
constexpr Field kConference{123, 2}; // unsigned 16-bit, little-endian
constexpr Field kLogicalNumber{125, 2};
constexpr Field kNetTag{127, 1};
} // namespace header

// The active flag of every header the program writes for a reply packet.
constexpr std::uint8_t kActive = 0xE1;

// The first readable integer of the block count field: the six characters as a
// whole decimal integer, else the first five, four, ... one; 0 when none is.
// So "12ab  " gives 12 and "3     " gives 3. The value is not range-checked.
int parseBlockCount(core::ConstByteSpan header);

// The one rule by which every reader of a folder file (the quick index, the
// record walker, the index file check, the marks) tells a message: `header`,
// read at `offset` of a file of `fileSize` bytes, is a whole block with a
// block count of at least 1 and every block of its message lies inside the
// file. Returns that block count, or 0 for no message (a damaged record, or a
// stale index offset into message text). A message longer than the body
// buffer is a message all the same: it is shown cut.
int messageBlocksAt(core::ConstByteSpan header, std::uint64_t offset, std::uint64_t fileSize);
inline bool isMessageHeaderAt(core::ConstByteSpan header, std::uint64_t offset,
                              std::uint64_t fileSize) {
    return messageBlocksAt(header, offset, fileSize) > 0;
}

// Byte 124 * 256 + byte 123.
int parseConferenceNumber(core::ConstByteSpan header);

// The position of a conference in the number list: the first entry whose text
// is that number (a door's "1000" never stands for 1, however the door orders
// its conferences). kNone when no entry is.
[[nodiscard]] int findConference(int number, const core::StringList& numbers);

// The display name of a conference: the name entry at its position in the
// number list, cut to 26 characters. nullopt when it is not listed; the caller
// then keeps the previous name.
[[nodiscard]] std::optional<std::string> lookUpConferenceName(int number, ConferenceLists lists);
constexpr std::size_t kConferenceNameWidth = 26;

// The BBS tag at offset 100 (up to the first NUL, right-trimmed); nullopt when
// the message carries none: a space at 100, or an empty tag (NUL at 100), which
// would otherwise switch to no BBS at all.
[[nodiscard]] std::optional<std::string> bbsTagOf(core::ConstByteSpan header);

// Status characters: ' ', '+', '~' unread; '-', '*', '`' their read forms.
[[nodiscard]] bool isReadStatus(char status);
// The read form of an unread status; every other character is kept.
char readStatusFor(char status);

} // namespace ks::formats
