#pragma once
// Kludge lines: the machine lines door and network software put into bodies
// ("@MSGID: ...", "@TZ: ...", FidoNet's 0x01 lines, "SEEN-BY: ..."), and the
// QWKE lines "To:", "From:" and "Subject:" that carry a header field too long
// for its 25 characters. Hide Kludge Lines keeps them out of the text shown
// and quoted; the file keeps them.
//
// The leading block of a body is its lines up to the first that is none of
// these: kludges and QWKE lines count only there (an "@TZ:" further down is
// text), FidoNet and SEEN-BY lines anywhere.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/bytes.h"
#include "formats/headers_dat.h"
#include "formats/message_record.h"

namespace ks::formats {

// A line (without its line end) that is a kludge wherever it stands: a
// FidoNet kludge, 0x01 and a word of capitals and ':' ("\x01MSGID:") or one of
// the old colonless ones ("\x01INTL ", "\x01FMPT ", "\x01TOPT "), or
// "SEEN-BY:". 0x01 and one letter is a Ctrl-A colour code: text.
[[nodiscard]] bool isKludgeLine(std::string_view line);
// A line that is a kludge in the leading block: one of the above, or '@', a
// word of capitals and ':' ("@MSGID:", "@REPLY:", "@TZ:", "@PID:").
[[nodiscard]] bool isTopKludgeLine(std::string_view line);

// The body (any line ends, kept) without its kludge lines: those of its
// leading block, QWKE lines included, and the FidoNet and SEEN-BY lines
// anywhere.
std::string withoutKludges(std::string_view body);

// The whole fields the QWKE lines of the leading block give, values
// right-trimmed; a field without its line is empty. The body is read as
// shown (CP437, after the UTF-8 conversion).
LongHeader qwkeFields(std::string_view body);

// The leading bytes of a body that are enough for its QWKE lines.
inline constexpr std::size_t kLeadingBytes = 1024;

// Whether a body begins with a QWKE or kludge line.
[[nodiscard]] bool leadsWithQwkeOrKludgeLine(std::string_view body);
// The same, its first byte looked at in place: most bodies begin with text,
// and the quick index asks this of every message.
[[nodiscard]] inline bool mayLeadWithQwkeLines(std::string_view body) {
    if (body.empty()) return false;
    const char c = body.front();
    return (c == 'T' || c == 'F' || c == 'S' || c == '@' || c == '\x01') &&
           leadsWithQwkeOrKludgeLine(body);
}

// The whole To, From and Subject of a message: those HEADERS.DAT gives
// (null: none), each missing one from the QWKE lines of the body, of which
// only the first kLeadingBytes are read (so the quick index and Load message,
// given the same bytes, agree). The body is as stored: UTF-8 is turned into
// CP437 here.
// A header whose to, from or subject bytes are UTF-8 (a door that passes its
// users' text through) gives those fields converted, where neither source
// above gives them.
LongHeader wholeFields(const LongHeader* headersDat, std::string_view body,
                       core::ConstByteSpan header = {});

// Whether the header's to, from or subject hold a byte above 127: only then
// can they be UTF-8. Eight bytes at a time, in place: the quick index asks
// this of every header.
[[nodiscard]] inline bool namesHoldHighBytes(core::ConstByteSpan header) {
    if (header.size() < kHeaderSize) return false;
    const std::uint8_t* at = header.data() + header::kTo.offset;
    const std::uint8_t* end = header.data() + header::kSubject.end();
    std::uint64_t high = 0;
    for (; at + 8 <= end; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        high |= word;
    }
    for (; at < end; ++at)
        high |= *at;
    return (high & 0x8080808080808080ull) != 0;
}

} // namespace ks::formats
