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

// The lines of a body as shown, each handed to shown(text) until it returns
// false. Some doors end the last line without a line end: its text is kept;
// the space padding of the last block alone is not a line.
template <class Shown> void forEachShownLine(std::string_view body, Shown&& shown) {
    for (std::size_t start = 0; start < body.size();) {
        const TextLine line = lineAt(body, start);
        start = line.next;
        std::string_view text = line.text;
        if (!line.ended) {
            const std::size_t end = text.find_last_not_of(' ');
            if (end == std::string_view::npos) return;
            text = text.substr(0, end + 1);
        }
        if (!shown(text)) return;
    }
}

} // namespace ks::formats
