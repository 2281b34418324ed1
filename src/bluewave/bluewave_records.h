#pragma once
// The Blue Wave record layouts (published structures, revision 3) as far as
// the reader reads and writes them: the packet's .INF, .MIX and .FTI, and the
// upload files .UPL and .UPI. Numbers are little-endian; texts are
// NUL-terminated within their width.

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

namespace ks::bluewave::records {

using core::Field;

// .INF header.
namespace inf {
constexpr std::size_t kDefaultHeaderLength = 1230;
constexpr std::size_t kDefaultAreaLength = 80;
constexpr Field kSerial{66, 9};    // the part before the comma of CONTROL.DAT line 5
constexpr Field kUserName{76, 43}; // loginname
constexpr Field kSysop{192, 41};
constexpr Field kBbsName{235, 65}; // systemname
// The record lengths the door wrote; 0 means the default.
constexpr std::size_t kHeaderLength = 976; // inf_header_len
constexpr std::size_t kAreaLength = 978;   // inf_areainfo_len
constexpr std::size_t kMixLength = 980;    // mix_structlen
constexpr std::size_t kFtiLength = 982;    // fti_structlen
constexpr Field kPacketId{987, 9};
} // namespace inf

// .INF area record.
namespace area {
constexpr Field kNumber{0, 6};   // area number text, matched by the .MIX
constexpr Field kEchotag{6, 21}; // what doors match uploads against
constexpr Field kTitle{27, 50};
} // namespace area

// .MIX area index record.
namespace mix {
constexpr std::size_t kDefaultLength = 14;
constexpr Field kNumber{0, 6};
constexpr std::size_t kMessages = 6;     // messages of the area in the .FTI, 16 bits
constexpr std::size_t kFirstHeader = 10; // .FTI offset of the area's first record, 32 bits
} // namespace mix

// .FTI message header record.
namespace fti {
constexpr std::size_t kDefaultLength = 186;
constexpr Field kFrom{0, 36};
constexpr Field kTo{36, 36};
constexpr Field kSubject{72, 72};
constexpr Field kDate{144, 20};
constexpr std::size_t kNumber = 164;     // msgnum, 16 bits: what a reply's replyto names
constexpr std::size_t kTextOffset = 170; // in the .DAT, 32 bits
constexpr std::size_t kTextLength = 174; // 32 bits, the leading space counted
constexpr std::size_t kFlags = 178;      // 16 bits
constexpr std::uint16_t kPrivate = 0x0001;
} // namespace fti

// .UPL header.
namespace uplHeader {
constexpr std::size_t kLength = 256;
constexpr std::size_t kReaderMajor = 30;
constexpr std::size_t kReaderMinor = 31;
constexpr Field kReaderName{32, 80};
constexpr std::size_t kHeaderLength = 112; // upl_header_len
constexpr std::size_t kRecordLength = 114; // upl_rec_len
constexpr Field kLoginName{116, 44};
constexpr Field kAliasName{160, 44};
constexpr Field kReaderTear{204, 16};
} // namespace uplHeader

// .UPL record, one per message.
namespace upl {
constexpr std::size_t kLength = 320;
constexpr Field kFrom{0, 36};
constexpr Field kTo{36, 36};
constexpr Field kSubject{72, 72};
constexpr std::size_t kMessageAttributes = 152; // 16 bits
constexpr std::uint16_t kPrivate = 0x02;
constexpr std::uint16_t kReply = 0x20;
constexpr std::size_t kUnixDate = 156; // 32 bits
constexpr std::size_t kReplyTo = 160;  // 32 bits
constexpr Field kFileName{164, 13};
constexpr Field kEchotag{177, 21};
} // namespace upl

// .UPI header and record.
namespace upi {
constexpr std::size_t kHeaderLength = 55;
constexpr std::size_t kLength = 184;
constexpr Field kFrom{0, 36};
constexpr Field kTo{36, 36};
constexpr Field kSubject{72, 72};
constexpr std::size_t kUnixDate = 144; // 32 bits
constexpr Field kFileName{148, 13};
constexpr Field kEchotag{161, 21};
constexpr std::size_t kFlags = 182;
constexpr std::uint8_t kPrivate = 0x40;
} // namespace upi

} // namespace ks::bluewave::records
