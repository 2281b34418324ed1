#pragma once
// What a QWK reply packet carries for an outbox file besides the file itself:
// the message file as the BBS gets it (without the extended header lines the
// outbox keeps, formats/extended_header.h) and HEADERS.DAT (formats/
// headers_dat.h) with the whole Subject, To and From of each message whose
// texts are longer than the 25 characters of a header, and a section saying
// Utf8 for each message whose body is UTF-8. Messages that need neither get
// no section; the texts are right-trimmed.

#include <optional>
#include <string>
#include <string_view>

#include "formats/headers_dat.h"

namespace ks::packets {

using formats::kHeadersFileName;

struct ReplyFiles {
    // The message file to pack; empty when the outbox file goes as it is.
    std::string messages;
    // HEADERS.DAT; empty when no message needs a section.
    std::string headers;
};

// The files for an outbox file, whose messages keep their long To and
// Subject in the extended header lines of the body. From is the user's own
// name (slot 6) when the header holds its first 25 characters. The sections
// are named by the offsets of the message file packed. nullopt when the file
// cannot be read.
[[nodiscard]] std::optional<ReplyFiles> replyFiles(const std::string& outboxPath,
                                                   std::string_view userName);

// Where the export puts the files for the archiver: a folder of the BBS's own
// beside its outbox file, so that the open packet's HEADERS.DAT in WORK is
// never touched.
std::string replyHeadersPath(const std::string& startDir, const std::string& bbsId);
std::string replyMessagesPath(const std::string& startDir, const std::string& bbsId);

} // namespace ks::packets
