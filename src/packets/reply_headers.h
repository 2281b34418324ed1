#pragma once
// HEADERS.DAT of a QWK reply packet (formats/headers_dat.h): the whole
// Subject, To and From of each message whose text is longer than the 25
// characters of a header. Messages that fit the header get no section; the
// texts are right-trimmed.

#include <optional>
#include <string>
#include <string_view>

#include "formats/headers_dat.h"

namespace ks::packets {

using formats::kHeadersFileName;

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
