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
// The section of one message as a reply packet carries it: its name, the
// three lines and an empty line, each ending CR LF.
std::string headersSection(std::uint64_t offset, const LongHeader& header);

// The sections of a HEADERS.DAT text: keys without regard to letter case,
// lines ending CR LF or LF, values right-trimmed and, when they are UTF-8,
// turned into CP437. A section whose name is no hex number is skipped.
// The thread keys go to `threads` when given (sections with none of them
// get no entry).
LongHeaders parseHeadersDat(std::string_view text, ThreadKeysByOffset* threads = nullptr);

// HEADERS.DAT of the packet in `workDir` (found whatever its letter case);
// empty when there is none.
LongHeaders readHeadersDat(const std::string& workDir, ThreadKeysByOffset* threads = nullptr);

} // namespace ks::formats
