/*
 * Writes and parses HEADERS.DAT text, in which each section is headed by a message's offset in hex
 * and holds "key: value" lines. Parsing is a single pass that keeps a current section and files
 * its values under that offset, with the thread keys going to a second map when the caller passes
 * one. Reading from disk adds the file lookup and a size limit before the same parse.
 */
#include "formats/headers_dat.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "core/files.h"
#include "core/text.h"
#include "formats/utf8_body.h"

namespace ks::formats {

namespace {

// A door's file of many thousand messages is still far below this.
constexpr std::size_t kMaxHeadersBytes = 16u << 20;

std::string_view trimmed(std::string_view s) {
    return core::trimmed(s, " \t\r");
}

// The whole bracket must be hex: "[1a0]" gives 416, while "[]", "[0x1a0]" and a value beyond 64
// bits give nullopt.
std::optional<std::uint64_t> sectionOffset(std::string_view line) {
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
    std::string_view hex = trimmed(line.substr(1, line.size() - 2));
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || end != hex.data() + hex.size() || hex.empty()) return std::nullopt;
    return value;
}

std::string valueText(std::string_view value) {
    return isUtf8Body(value) ? utf8BodyToCp437(value) : std::string(value);
}

// The field a key fills, but for the sender (Sender wins over From).
std::string* fieldOf(LongHeader& header, std::string_view key) {
    if (core::equalsIgnoreCase(key, "Subject")) return &header.subject;
    if (core::equalsIgnoreCase(key, "To")) return &header.to;
    return nullptr;
}

// A pointer to member lets the caller test the key before it touches the map, so an unknown key
// creates no entry there.
std::string ThreadKeys::*threadField(std::string_view key) {
    if (core::equalsIgnoreCase(key, "Message-ID")) return &ThreadKeys::messageId;
    if (core::equalsIgnoreCase(key, "In-Reply-To")) return &ThreadKeys::inReplyTo;
    if (core::equalsIgnoreCase(key, "WhenWritten")) return &ThreadKeys::whenWritten;
    return nullptr;
}

} // namespace

std::string headersSectionName(std::uint64_t offset) {
    // Room for 16 hex digits, two brackets and the NUL.
    char name[24];
    std::snprintf(name, sizeof name, "[%llx]", static_cast<unsigned long long>(offset));
    return name;
}

std::string headersSection(std::uint64_t offset, const ReplySection& s) {
    std::string text = headersSectionName(offset) + "\r\n";
    auto line = [&text](std::string_view key, const std::string& value) {
        // An empty value leaves its line out.
        if (!value.empty()) text += std::string(key) + ": " + value + "\r\n";
    };
    line("Utf8", s.utf8 ? "true" : "false");
    line("Subject", s.subject);
    line("To", s.to);
    line("Sender", s.from);
    line("From", s.from);
    line("WhenWritten", s.whenWritten);
    line("Message-ID", s.messageId);
    return text + "\r\n";
}

std::string whenWrittenValue(int year, int month, int day, int hour, int minute, int second,
                             int offsetMinutes) {
    constexpr unsigned kEast = 0x1000, kWest = 0x2000;
    // The zone word holds the distance in minutes in its low bits and the direction in a flag
    // above them, so minutes must stay below 0x1000. An offset of -300 gives "-0500 212C" (300 is
    // 0x12C), and +60 gives "+0100 103C".
    const int minutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const unsigned zone = offsetMinutes == 0  ? 0u
                          : offsetMinutes > 0 ? kEast | static_cast<unsigned>(minutes)
                                              : kWest | static_cast<unsigned>(minutes);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%c%02d%02d %04X", year, month, day,
                  hour, minute, second, offsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60,
                  zone);
    return text;
}

LongHeaders parseHeadersDat(std::string_view text, ThreadKeysByOffset* threads,
                            HeaderValues values) {
    LongHeaders out;
    LongHeader* current = nullptr;
    std::uint64_t currentOffset = 0;
    // Sections whose sender came from "Sender:", which a later "From:" does
    // not replace.
    std::set<const LongHeader*> sender;
    // The last line needs no LF: its end becomes the text's size, and start then passes it and
    // ends the loop.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            auto offset = sectionOffset(line);
            // The pointer, like those in the sender set, stays in use while further sections are
            // added, so the container must not move its entries. A heading that does not parse
            // clears it, and the lines below are skipped instead of landing in the previous
            // section.
            current = offset ? &out[*offset] : nullptr;
            currentOffset = offset.value_or(0);
            continue;
        }
        // The first colon splits the line, so "Subject: Re: x" keeps "Re: x" as its value.
        const std::size_t colon = line.find(':');
        if (!current || colon == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view written = trimmed(line.substr(colon + 1));
        const std::string value =
            values == HeaderValues::AsWritten ? std::string(written) : valueText(written);
        if (std::string* field = fieldOf(*current, key)) {
            *field = value;
        } else if (core::equalsIgnoreCase(key, "Sender")) {
            // Replaces a From that came earlier, so the order of the two lines does not matter.
            current->from = value;
            sender.insert(current);
        } else if (core::equalsIgnoreCase(key, "From") && !sender.contains(current)) {
            current->from = value;
        } else if (auto field = threadField(key); field && threads) {
            (*threads)[currentOffset].*field = value;
        }
    }
    return out;
}

LongHeaders readHeadersDat(const std::string& workDir, ThreadKeysByOffset* threads,
                           HeaderValues values) {
    auto path = core::findExisting(workDir, kHeadersFileName);
    if (!path) return {};
    auto size = core::fileSize(*path);
    // Checked before the read, so an oversized file is never loaded; it counts as no file and
    // leaves the thread map untouched.
    if (!size || *size > kMaxHeadersBytes) return {};
    auto text = core::readFile(*path);
    return text ? parseHeadersDat(*text, threads, values) : LongHeaders{};
}

} // namespace ks::formats
