#pragma once
// HEADERS.DAT, which several BBS packages write beside MESSAGES.DAT (and read
// back from a reply packet): the whole Subject, To and From of messages whose
// texts do not fit the 25 characters of a header. One section per message,
// named by the byte offset of its header in the message file in hex, with
// "Key: value" lines:
//
//   [80]
//   Subject: the whole subject
//   To: the whole addressee
//   From: the whole sender
//
// Doors write more keys: the sender as "Sender:" (ENiGMA, Synchronet; it
// wins over From), "Message-ID:", "In-Reply-To:", "WhenWritten:" (kept for
// threads), "Utf8:" and others, which are skipped. Some write no "Utf8:"
// line at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ks::formats {

inline constexpr std::string_view kHeadersFileName = "HEADERS.DAT";

// The whole texts of one message; an empty one is not given.
struct LongHeader {
    std::string subject;
    std::string to;
    std::string from;
    bool operator==(const LongHeader&) const = default;
};

using LongHeaders = std::map<std::uint64_t, LongHeader>;

// The keys that tie a message into its thread, as the packet gives them.
struct ThreadKeys {
    std::string messageId;   // Message-ID
    std::string inReplyTo;   // In-Reply-To
    std::string whenWritten; // WhenWritten
    bool operator==(const ThreadKeys&) const = default;
};
using ThreadKeysByOffset = std::map<std::uint64_t, ThreadKeys>;

// "[80]" for offset 128.
std::string headersSectionName(std::uint64_t offset);

// One message's section of a reply packet, as the doors write theirs. Texts
// are UTF-8; an empty WhenWritten or Message-ID is left out.
struct ReplySection {
    bool utf8 = false; // the body is UTF-8
    std::string subject, to, from;
    std::string whenWritten, messageId;
};
// Its name, then "Utf8:" first (a door's reader may take that key without
// looking whether it is there), Subject, To, the author as Sender (what
// ENiGMA reads) and From, WhenWritten, Message-ID, and an empty line; each
// line ends CR LF.
std::string headersSection(std::uint64_t offset, const ReplySection& section);
// The WhenWritten value of a local time and its offset east of UTC in
// minutes: "20261103080500-0600 2168", the time with its offset, then the
// zone code of Synchronet's message base (0x1000 east, 0x2000 west, and the
// minutes), which the doors write beside it.
std::string whenWrittenValue(int year, int month, int day, int hour, int minute, int second,
                             int offsetMinutes);

// How values are given: in CP437 as the program shows them, or as the file
// holds them (an export that writes UTF-8 keeps what CP437 lacks).
enum class HeaderValues { Cp437, AsWritten };

// The sections of a HEADERS.DAT text: keys without regard to letter case,
// lines ending CR LF or LF, values right-trimmed and, when they are UTF-8,
// turned into CP437 (unless kept as written). A section whose name is no hex
// number is skipped. The thread keys go to `threads` when given (sections
// with none of them get no entry).
LongHeaders parseHeadersDat(std::string_view text, ThreadKeysByOffset* threads = nullptr,
                            HeaderValues values = HeaderValues::Cp437);

// HEADERS.DAT of the packet in `workDir` (found whatever its letter case);
// empty when there is none.
LongHeaders readHeadersDat(const std::string& workDir, ThreadKeysByOffset* threads = nullptr,
                           HeaderValues values = HeaderValues::Cp437);

} // namespace ks::formats
