#include "formats/long_body.h"

namespace ks::formats {

namespace {

constexpr char kLineEnd = '\xE3';
// Every line end a body may use.
constexpr std::string_view kLineEnds = "\xE3\n\r";
// Room for the left-out line with the largest count.
constexpr std::size_t kLeftOutRoom = 64;

} // namespace

std::string leftOutLine(std::uint64_t bytes) {
    return "[... " + std::to_string(bytes) + " more bytes of this message not shown ...]" +
           kLineEnd;
}

std::string cutLongBody(std::string_view text, std::size_t room, std::uint64_t total) {
    if (total <= room && text.size() <= room) return std::string(text);
    const std::size_t limit = room > kLeftOutRoom ? room - kLeftOutRoom : 0;
    std::size_t keep = limit;
    if (limit > 0) {
        // A body with LF or CR line ends may be UTF-8, whose 0xE3 bytes start
        // characters: its own ends are taken; else 0xE3 ends the lines.
        const std::string_view kept = text.substr(0, limit);
        std::size_t lastEnd = kept.find_last_of("\n\r");
        if (lastEnd == std::string_view::npos) lastEnd = kept.rfind(kLineEnd);
        if (lastEnd != std::string_view::npos) keep = lastEnd + 1;
    }
    keep = std::min(keep, text.size());
    std::string out(text.substr(0, keep));
    if (!out.empty() && kLineEnds.find(out.back()) == std::string_view::npos) out += kLineEnd;
    out += leftOutLine(total - keep);
    return out;
}

} // namespace ks::formats
