/*
 * Cuts a text into lines as views into the caller's buffer, which must therefore outlive them;
 * splitLines walks by feeding each line's next back into lineAt.
 */
#include "formats/text_lines.h"

namespace ks::formats {

namespace {

// The first of 0xE3, CR and LF at or after `from`; text.size() when none.
std::size_t findLineEnd(std::string_view text, std::size_t from) {
    const char* begin = text.data() + from;
    const char* end = text.data() + text.size();
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == kQwkLineEnd || c == '\n' || c == '\r')
            return static_cast<std::size_t>(p - text.data());
    }
    return text.size();
}

} // namespace

TextLine lineAt(std::string_view text, std::size_t start) {
    const std::size_t end = findLineEnd(text, start);
    TextLine line{text.substr(start, end - start), end, end < text.size()};
    // An unended piece runs to the text's end, so next is already text.size() and stops the
    // caller's loop.
    if (!line.ended) return line;
    line.next = end + 1;
    // CR LF is one end: in "a\r\nb" end is 1 and next goes from 2 to 3. Otherwise an empty line
    // would appear between.
    if (text[end] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
    return line;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const TextLine line = lineAt(text, at);
        if (line.ended || !line.text.empty()) lines.push_back(line.text);
        at = line.next;
    }
    return lines;
}

} // namespace ks::formats
