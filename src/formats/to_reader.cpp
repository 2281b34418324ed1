/*
 * Reads the QWKE door's text into an alias, areas and bulletins. extLines cuts the text into lines
 * and splitWord parts each into identifier and rest; for AREA and BULL, parseToReader splits that
 * rest once more. The lookups then search the lists in file order, so the first of several
 * matching entries wins.
 */
#include "formats/to_reader.h"

#include <cctype>

#include "core/files.h"
#include "core/text.h"

namespace ks::formats {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view stripped(std::string_view text) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Blanks inside the rest stay: " AREA 5  a H" gives "AREA" and "5  a H". Blank text gives two
// empty strings.
ExtLine splitWord(std::string_view text) {
    text = stripped(text);
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    return {std::string(text.substr(0, end)), std::string(stripped(text.substr(end)))};
}

std::vector<ExtLine> extLines(std::string_view text) {
    std::vector<ExtLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        ExtLine line = splitWord(text.substr(start, end - start));
        if (!line.identifier.empty()) lines.push_back(std::move(line));
        // Steps over one character only: after CR LF the LF yields an empty line, which the
        // identifier test drops.
        start = end + 1;
    }
    return lines;
}

std::optional<int> extNumber(std::string_view text) {
    // Five characters at most keep std::stol from overflowing; 99999 still gets through here and
    // fails the range test below.
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const long n = std::stol(std::string(text));
    if (n > 65535) return std::nullopt;
    return static_cast<int>(n);
}

// The first scope letter in the flags decides, so "Hpa" gives 'p'.
char QwkeArea::scope() const {
    for (char c : flags)
        if (c == 'a' || c == 'p' || c == 'g') return c;
    return 0;
}

// The pointer goes into areas, so changing that vector can invalidate it.
const QwkeArea* ToReader::area(int conference) const {
    for (const auto& a : areas)
        if (a.conference == conference) return &a;
    return nullptr;
}

std::optional<std::string> ToReader::bulletin(std::string_view file) const {
    for (const auto& b : bulletins)
        if (core::equalsIgnoreCase(b.file, file)) return b.description;
    return std::nullopt;
}

ToReader parseToReader(std::string_view text) {
    ToReader out;
    for (const auto& line : extLines(text)) {
        const auto& id = line.identifier;
        if (core::equalsIgnoreCase(id, "ALIAS")) {
            // A later ALIAS replaces an earlier one, but an empty one leaves it.
            if (!line.rest.empty()) out.alias = line.rest;
        } else if (core::equalsIgnoreCase(id, "AREA")) {
            const ExtLine area = splitWord(line.rest);
            if (auto n = extNumber(area.identifier)) out.areas.push_back({*n, area.rest});
        } else if (core::equalsIgnoreCase(id, "BULL")) {
            const ExtLine bull = splitWord(line.rest);
            if (!bull.identifier.empty())
                out.bulletins.push_back(
                    {bull.identifier, bull.rest.empty() ? bull.identifier : bull.rest});
        }
    }
    return out;
}

std::optional<ToReader> readToReader(const std::string& dir) {
    auto path = core::findExisting(dir, kToReaderFileName);
    if (!path) return std::nullopt;
    auto text = core::readFile(*path);
    // A file that is found but can't be read still marks the packet as QWKE, with nothing filled
    // in.
    if (!text) return ToReader{};
    return parseToReader(*text);
}

} // namespace ks::formats
