#pragma once
// The lines of a message body or text: QWK ends them with 0xE3, doors that
// write UTF-8 with LF, others with CR LF or a lone CR. Every reader that finds
// lines (kludge hiding, layout, the leading fields) splits them here, so all
// four ends count alike everywhere.
//
// A UTF-8 body is turned into CP437 before it is split (utf8_body.h), so an
// 0xE3 that starts a character never reaches this.

#include <cstddef>
#include <string_view>
#include <vector>

namespace ks::formats {

inline constexpr char kQwkLineEnd = '\xE3';

// One line: its text without the line end, where the next line starts, and
// whether a line end closed it (the last piece of a text may have none).
struct TextLine {
    std::string_view text;
    std::size_t next = 0;
    bool ended = false;
};

// The line of `text` that starts at `start` (at most text.size()).
[[nodiscard]] TextLine lineAt(std::string_view text, std::size_t start);

// Every line of `text`; a last piece without a line end is a line when it is
// not empty.
[[nodiscard]] std::vector<std::string_view> splitLines(std::string_view text);

} // namespace ks::formats
