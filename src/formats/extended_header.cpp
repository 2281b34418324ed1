/*
 * Builds the padded lines that carry a long To or Subject at the head of a body, and parses them
 * back. Both directions rely on the same tag, space padding and closing mark. The reader walks
 * from the start of the body and stops at the first line that is neither tag or repeats one
 * already taken, so similar text further down is left alone.
 */
#include "formats/extended_header.h"

namespace ks::formats {

namespace {

constexpr char kLineEnd = '\xE3';
constexpr char kMark = 'N';

// The text of one extended line: after the tag, without the closing mark and
// the padding before it.
std::string textOf(std::string_view line, std::string_view tag) {
    std::string_view text = line.substr(tag.size());
    if (!text.empty() && text.back() == kMark) text.remove_suffix(1);
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

} // namespace

std::string extendedHeaderLine(std::string_view tag, std::string_view text) {
    std::string line = std::string(tag) + std::string(text);
    // The width includes the ten-character tag: a 30-character name gets 30 spaces, then the mark.
    // Longer text is not cut.
    if (line.size() < kExtendedLineWidth) line.resize(kExtendedLineWidth, ' ');
    return line + kMark;
}

bool isExtendedHeaderLine(std::string_view line) {
    return line.starts_with(kToTag) || line.starts_with(kSubjectTag);
}

ExtendedHeader readExtendedHeader(std::string_view body) {
    ExtendedHeader header;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find(kLineEnd, start);
        const std::string_view line = body.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.starts_with(kToTag) && !header.to)
            header.to = textOf(line, kToTag);
        else if (line.starts_with(kSubjectTag) && !header.subject)
            header.subject = textOf(line, kSubjectTag);
        else
            break;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return header;
}

} // namespace ks::formats
