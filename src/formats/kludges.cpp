/*
 * Filters a body line by line in one pass, with a wider test at the top than below it. The first
 * line kept ends the top for good, even an empty one, so an "@TZ:" line after it stays in the
 * text.
 */
#include "formats/kludges.h"

namespace ks::formats {

namespace {

constexpr char kLineEnd = '\xE3';

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool isKludgeLine(std::string_view line) {
    return startsWith(line, "\x01") || startsWith(line, "SEEN-BY:");
}

bool isTopKludgeLine(std::string_view line) {
    if (isKludgeLine(line)) return true;
    if (!startsWith(line, "@")) return false;
    std::size_t at = 1;
    while (at < line.size() && ((line[at] >= 'A' && line[at] <= 'Z') || line[at] == '-'))
        ++at;
    // "@MSGID: 1" stops at the colon and matches; "@Bob:" stops at the o, and "@:" has no word, so
    // both are text.
    return at > 1 && at < line.size() && line[at] == ':';
}

std::string withoutKludges(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    bool atTop = true;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find(kLineEnd, start);
        const std::size_t next = end == std::string_view::npos ? body.size() : end + 1;
        const std::string_view line =
            body.substr(start, (end == std::string_view::npos ? body.size() : end) - start);
        const bool kludge = atTop ? isTopKludgeLine(line) : isKludgeLine(line);
        if (!kludge) {
            atTop = false;
            out.append(body.substr(start, next - start));
        }
        start = next;
    }
    return out;
}

} // namespace ks::formats
