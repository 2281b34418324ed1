/*
 * Builds the tagged lines that carry a long addressee or subject at the head of a body, and later
 * reads them back or strips them. Reading and stripping walk the body with the same cursor, which
 * settles the line end once from the whole body. The stripped body is a view into the caller's
 * text, so that text must outlive it.
 */
#include "formats/extended_header.h"

namespace ks::formats {

namespace {

constexpr char kQwkLineEnd = '\xE3';
constexpr char kMark = 'N';

// The text of one extended line: after the tag, without the closing mark and
// the padding before it.
std::string textOf(std::string_view line, std::string_view tag) {
    std::string_view text = line.substr(tag.size());
    // One mark goes, so a text that fills the line and itself ends in N keeps its own.
    if (!text.empty() && text.back() == kMark) text.remove_suffix(1);
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// Reads a body line by line from the start.
class Lines {
  public:
    explicit Lines(std::string_view body) : body_(body), end_(bodyLineEnd(body)) {}
    // The next line, nullopt at the end of the body.
    std::optional<std::string_view> peek() const {
        if (at_ >= body_.size()) return std::nullopt;
        const std::size_t stop = body_.find(end_, at_);
        return body_.substr(at_,
                            stop == std::string_view::npos ? std::string_view::npos : stop - at_);
    }
    void take() {
        const std::size_t stop = body_.find(end_, at_);
        // Stepping past a final line end reaches the body's size, so no extra empty line follows
        // it.
        at_ = stop == std::string_view::npos ? body_.size() : stop + 1;
    }
    // Takes the next line when it is empty.
    void takeEmpty() {
        if (auto line = peek(); line && line->empty()) take();
    }
    std::size_t at() const { return at_; }

  private:
    std::string_view body_;
    char end_;
    std::size_t at_ = 0;
};

} // namespace

std::string extendedHeaderLine(std::string_view tag, std::string_view text) {
    std::string line = std::string(tag) + std::string(text);
    // The width includes the tag: its 10 characters leave 60 for the text. A longer text is not
    // cut, and the mark moves right.
    if (line.size() < kExtendedLineWidth) line.resize(kExtendedLineWidth, ' ');
    return line + kMark;
}

bool isExtendedHeaderLine(std::string_view line) {
    return line.starts_with(kToTag) || line.starts_with(kSubjectTag);
}

char bodyLineEnd(std::string_view body) {
    // In UTF-8 0xE3 can start a character, so one LF anywhere makes it ordinary text.
    return body.find('\n') != std::string_view::npos ? '\n' : kQwkLineEnd;
}

ExtendedHeader readExtendedHeader(std::string_view body) {
    ExtendedHeader header;
    Lines lines(body);
    // The first line of each kind counts; a second with the same tag ends the head like any other
    // line.
    for (auto line = lines.peek(); line; lines.take(), line = lines.peek()) {
        if (line->starts_with(kToTag) && !header.to)
            header.to = textOf(*line, kToTag);
        else if (line->starts_with(kSubjectTag) && !header.subject)
            header.subject = textOf(*line, kSubjectTag);
        else
            break;
    }
    return header;
}

std::string_view bodyToSend(std::string_view body, bool withQwke) {
    Lines lines(body);
    ExtendedHeader header;
    for (auto line = lines.peek(); line && isExtendedHeaderLine(*line); line = lines.peek()) {
        (line->starts_with(kToTag) ? header.to : header.subject) =
            textOf(*line, line->starts_with(kToTag) ? kToTag : kSubjectTag);
        lines.take();
    }
    // Without extended lines there is nothing to compare with, so a typed "To: " line stays.
    if (!header.to && !header.subject) return body;
    lines.takeEmpty();
    if (!withQwke) {
        auto repeats = [&](std::string_view line) {
            return (header.to && line == std::string(kQwkeToTag) + *header.to) ||
                   (header.subject && line == std::string(kQwkeSubjectTag) + *header.subject);
        };
        bool any = false;
        for (auto line = lines.peek(); line && repeats(*line); line = lines.peek()) {
            lines.take();
            any = true;
        }
        if (any) lines.takeEmpty();
    }
    return body.substr(lines.at());
}

} // namespace ks::formats
