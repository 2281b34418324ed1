#pragma once
// HEADERS.DAT of a QWK reply packet: the whole Subject, To and From of each
// message whose text is longer than the 25 characters of a header, in the
// layout BBS packages write into their own packets and read back from
// replies. One section per such message, named by the byte offset of its
// header in the message file, in hex, with CR LF lines:
//
//   [80]
//   Subject: the whole subject
//   To: the whole addressee
//   From: the whole sender
//
// and an empty line after each section. Messages that fit the header get no
// section; the texts are right-trimmed.

#include <optional>
#include <string>
#include <string_view>

namespace ks::packets {

inline constexpr std::string_view kHeadersFileName = "HEADERS.DAT";

// The text for an outbox file, whose messages keep their long To and Subject
// in the extended header lines of the body. From is the user's own name
// (slot 6) when the header holds its first 25 characters. Empty when no
// message needs a section; nullopt when the file cannot be read.
[[nodiscard]] std::optional<std::string> replyHeaders(const std::string& outboxPath,
                                                      std::string_view userName);

// Where the export puts the file for the archiver: a folder of the BBS's own
// beside its outbox file, so that the open packet's HEADERS.DAT in WORK is
// never touched.
std::string replyHeadersPath(const std::string& startDir, const std::string& bbsId);

} // namespace ks::packets
