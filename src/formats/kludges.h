#pragma once
// Kludge lines: the machine lines door and network software put into bodies
// ("@MSGID: ...", "@TZ: ...", lines that begin with 0x01, "SEEN-BY: ...").
// Hide Kludge Lines keeps them out of the text shown and quoted; the file
// keeps them.

#include <string>
#include <string_view>

namespace ks::formats {

// A line (without its line end) that is a kludge wherever it stands: 0x01
// first, or "SEEN-BY:".
[[nodiscard]] bool isKludgeLine(std::string_view line);
// A line that is a kludge at the top of a body: one of the above, or '@',
// a word of capitals and ':' ("@MSGID:", "@REPLY:", "@TZ:", "@PID:").
[[nodiscard]] bool isTopKludgeLine(std::string_view line);

// The body (0xE3 line ends) without its kludge lines: those at its top
// before the first other line, and the 0x01 and SEEN-BY lines anywhere.
std::string withoutKludges(std::string_view body);

} // namespace ks::formats
