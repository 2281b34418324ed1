#pragma once
// A folder's message as the desktop's mail tools read it (RFC 5322): the
// names as display names of addresses under .invalid (no real address is
// made up), the whole subject, the date with the zone the packet gives, the
// packet's message IDs, the kludge lines as X- headers and the body as UTF-8
// text/plain.

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bytes.h"
#include "formats/headers_dat.h"

namespace ks::exports {

// What the packet or the folder tells about its messages beside the records.
struct MessageContext {
    std::string bbsId;                          // for a record without a BBS tag
    std::map<int, std::string> conferenceNames; // UTF-8
    // HEADERS.DAT, its values as written.
    formats::LongHeaders longHeaders;
    formats::ThreadKeysByOffset threads;
};

// A header date: the calendar time written and, when known, its offset east
// of UTC in minutes.
struct MessageDate {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::optional<int> offsetMinutes;
};

struct MailMessage {
    std::uint64_t offset = 0; // of the header in the folder file
    int conference = 0;
    std::string conferenceName; // UTF-8
    std::string number;
    std::string reference; // the number of the message replied to, or empty
    bool read = false;
    // UTF-8 texts, whole.
    std::string from, to, subject;
    std::string bbsId;
    std::string fromAddress, toAddress; // addressOf the names
    MessageDate date;
    std::string messageId, inReplyTo; // "<...>", or empty
    // The kludge lines: header name ("X-QWK-TZ") and value.
    std::vector<std::pair<std::string, std::string>> kludges;
    // The text without its kludge lines, UTF-8, LF line ends, ending with one.
    std::string body;
    // The body as stored, for the painters; it lasts as long as the record
    // read.
    std::string_view storedBody;
};

// The message of a record: its 128-byte header, body bytes and offset.
MailMessage mailMessageOf(core::ConstByteSpan header, std::string_view body, std::uint64_t offset,
                          const MessageContext& context);

// "mary.jones@node.invalid" for "Mary Jones" of the BBS NODE.
std::string addressOf(std::string_view name, std::string_view bbsId);
// The date of WhenWritten ("20261103080500-0600 C1A4"), nullopt when it is
// not one.
std::optional<MessageDate> whenWrittenDate(std::string_view whenWritten);
// The offset east of UTC in minutes of an @TZ zone code ("C1A4": daylight
// time of the US zone 7 hours west, so -360).
std::optional<int> zoneCodeOffset(std::string_view hex);
// "Tue, 03 Nov 2026 08:05:00 -0600"; "-0000" for an unknown zone.
std::string rfc5322Date(const MessageDate& date);
// "Tue Nov  3 14:05:00 2026": the time in UTC as the mbox "From " line has it.
std::string asctimeUtc(std::time_t when);
// The message as RFC 5322 text with LF line ends.
std::string mailText(const MailMessage& message);
// The same appended to `out`.
void appendMailText(std::string& out, const MailMessage& message);
// Seconds since 1970 of the date (its zone, or UTC when unknown).
std::time_t timeOf(const MessageDate& date);

} // namespace ks::exports
