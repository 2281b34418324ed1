#pragma once
// The extended header lines of a message written by the program: when its To
// or Subject is longer than the 25 characters of a header, the whole text
// goes on a line at the head of the body, " @TO     :" or " @SUBJECT:", the
// text padded with spaces to 70 characters, then "N". Send writes them; the
// reply exports read them back for the fields that hold more than 25.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ks::formats {

inline constexpr std::string_view kToTag = " @TO     :";
inline constexpr std::string_view kSubjectTag = " @SUBJECT:";
inline constexpr std::size_t kExtendedLineWidth = 70;

// The tag and the whole text, the line padded to 70 characters, then "N".
std::string extendedHeaderLine(std::string_view tag, std::string_view text);

// Whether a line is one of them.
[[nodiscard]] bool isExtendedHeaderLine(std::string_view line);

// The whole To and Subject of the extended lines at the head of a body whose
// lines end with 0xE3, right-trimmed; a field without its line is nullopt.
struct ExtendedHeader {
    std::optional<std::string> to, subject;
};
ExtendedHeader readExtendedHeader(std::string_view body);

} // namespace ks::formats
