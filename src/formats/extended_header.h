#pragma once
// The extended header lines of a message written by the program: when its To
// or Subject is longer than the 25 characters of a header, the whole text
// goes on a line at the head of the body, " @TO     :" or " @SUBJECT:", the
// text padded with spaces to 70 characters, then "N", and an empty line
// after them. They keep the whole texts in the outbox and in databases; no
// door reads them, so the reply packets carry the texts in their own way
// (HEADERS.DAT, QWKE lines, another format's records) and leave these out.
//
// QWKE lines ("To: ", "Subject: " and the whole text) are what a door that
// speaks QWKE reads at the very top of a message; Send writes them after the
// extended lines when the BBS sent its packet with QWKE.
//
// A body's lines end with 0xE3, or with LF when the body is UTF-8 (it then
// holds an LF).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ks::formats {

inline constexpr std::string_view kToTag = " @TO     :";
inline constexpr std::string_view kSubjectTag = " @SUBJECT:";
inline constexpr std::size_t kExtendedLineWidth = 70;
inline constexpr std::string_view kQwkeToTag = "To: ";
inline constexpr std::string_view kQwkeSubjectTag = "Subject: ";

// The tag and the whole text, the line padded to 70 characters, then "N".
std::string extendedHeaderLine(std::string_view tag, std::string_view text);

// Whether a line is one of them.
[[nodiscard]] bool isExtendedHeaderLine(std::string_view line);

// The line end of a body: LF when it holds one, else 0xE3.
[[nodiscard]] char bodyLineEnd(std::string_view body);

// The whole To and Subject of the extended lines at the head of a body,
// right-trimmed; a field without its line is nullopt.
struct ExtendedHeader {
    std::optional<std::string> to, subject;
};
ExtendedHeader readExtendedHeader(std::string_view body);

// The body as a door gets it: without the extended lines and the empty line
// after them. With withQwke false the QWKE lines Send put after them (those
// that repeat the extended lines' texts, and their empty line) go too, for
// a packet kind that has fields of its own.
std::string_view bodyToSend(std::string_view body, bool withQwke);

} // namespace ks::formats
