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

#include <string>
#include <string_view>

#include "formats/headers_dat.h"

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

// Whether a body may begin with a QWKE or kludge line: most begin with text,
// and a look at their first bytes spares them the look at their lines.
[[nodiscard]] bool mayLeadWithQwkeLines(std::string_view body);

// The whole To, From and Subject of a message: those HEADERS.DAT gives
// (null: none), each missing one from the QWKE lines of the body, of which
// only the first kLeadingBytes are read (so the quick index and Load message,
// given the same bytes, agree). The body is as stored: UTF-8 is turned into
// CP437 here.
LongHeader wholeFields(const LongHeader* headersDat, std::string_view body);

} // namespace ks::formats
