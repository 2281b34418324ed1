#pragma once
// Which outbox messages went into which reply packet, so that nothing is
// posted twice without asking: <BBSID>.XPR beside <BBSID>.MSG in OUTBOX, a
// text file of one line per exported message,
//   <offset> <length> <fingerprint> <MM-DD-YY> <HH:MM> <packet>
// for example "128 256 9a1f03c2d45e6b78 01-04-27 14:35 NODE.REP".
//
// A message is known by the length and fingerprint (FNV-1a) of its whole
// record, header and body; the offset only pairs equal messages in file
// order. An offset alone would not do: deleting a message from the outbox
// moves every later one down, and a message written afterwards can land on
// an offset that was exported. A message changed in place is a new message.
// The outbox file itself is never changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"
#include "platform/clock.h"

namespace ks::folders {

inline constexpr std::string_view kExportRecordExtension = ".XPR";

// When a message was packed, and into which packet ("NODE.REP", "NODE.NEW").
struct ExportStamp {
    std::string date; // MM-DD-YY
    std::string time; // HH:MM
    std::string packet;
    bool operator==(const ExportStamp&) const = default;
    // "01-04-27 14:35", as the program shows dates.
    std::string when() const { return date + " " + time; }
};

// The stamp of a packet made at `now`.
ExportStamp exportStampAt(const platform::DateTime& now, std::string packet);

struct OutboxMessage {
    std::uint64_t offset = 0;
    std::uint64_t length = 0; // bytes of the whole record
    std::uint64_t fingerprint = 0;
    std::optional<ExportStamp> exported;
};

// <BBSID>.XPR beside the outbox file <BBSID>.MSG.
std::string exportRecordPath(std::string_view outboxPath);

// The messages of the outbox file in order (damaged records left out, as
// every reader does), each with its export when the record names it. An
// outbox file that cannot be read holds none.
std::vector<OutboxMessage> readOutboxMessages(const std::string& outboxPath);

// Writes the record anew through the save path: one line for every message
// that has an export. Lines of messages gone from the outbox drop out.
[[nodiscard]] core::SaveResult saveExportRecord(const std::string& outboxPath,
                                                const std::vector<OutboxMessage>& messages);

// A message file of the outbox's name record and the chosen messages in
// their order, saved at target: what a packet holds when only some of the
// outbox is packed.
[[nodiscard]] core::SaveResult writeChosenMessages(const std::string& outboxPath,
                                                   const std::vector<OutboxMessage>& chosen,
                                                   const std::string& target);

} // namespace ks::folders
