#include "formats/kludges.h"

#include <array>

#include "formats/text_lines.h"
#include "formats/utf8_body.h"

namespace ks::formats {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

// A word of capitals (digits and '-' after the first) and ':' from `at`.
bool capitalWordAndColon(std::string_view line, std::size_t at, std::size_t minLength) {
    if (at >= line.size() || !isCapital(line[at])) return false;
    std::size_t end = at + 1;
    while (end < line.size() &&
           (isCapital(line[end]) || (line[end] >= '0' && line[end] <= '9') || line[end] == '-'))
        ++end;
    return end - at >= minLength && end < line.size() && line[end] == ':';
}

bool isFidoKludge(std::string_view line) {
    if (!startsWith(line, "\x01")) return false;
    for (std::string_view old : {"INTL ", "FMPT ", "TOPT "})
        if (startsWith(line.substr(1), old)) return true;
    // Two capitals at least: 0x01 and one letter is a colour.
    return capitalWordAndColon(line, 1, 2);
}

struct QwkeKey {
    std::string_view key;
    std::string LongHeader::*field;
};
constexpr std::array<QwkeKey, 3> kQwkeKeys{
    {{"To:", &LongHeader::to}, {"From:", &LongHeader::from}, {"Subject:", &LongHeader::subject}}};

const QwkeKey* qwkeKeyOf(std::string_view line) {
    for (const auto& k : kQwkeKeys)
        if (startsWith(line, k.key)) return &k;
    return nullptr;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool isKludgeLine(std::string_view line) {
    return isFidoKludge(line) || startsWith(line, "SEEN-BY:");
}

bool isTopKludgeLine(std::string_view line) {
    return isKludgeLine(line) || (startsWith(line, "@") && capitalWordAndColon(line, 1, 1));
}

std::string withoutKludges(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    bool leading = true;
    for (std::size_t start = 0; start < body.size();) {
        const TextLine line = lineAt(body, start);
        const bool kludge =
            leading ? isTopKludgeLine(line.text) || qwkeKeyOf(line.text) : isKludgeLine(line.text);
        if (!kludge) {
            leading = false;
            out.append(body.substr(start, line.next - start));
        }
        start = line.next;
    }
    return out;
}

LongHeader qwkeFields(std::string_view body) {
    LongHeader fields;
    for (std::size_t start = 0; start < body.size();) {
        const TextLine line = lineAt(body, start);
        if (const QwkeKey* k = qwkeKeyOf(line.text))
            fields.*(k->field) = std::string(trimmed(line.text.substr(k->key.size())));
        else if (!isTopKludgeLine(line.text))
            break;
        start = line.next;
    }
    return fields;
}

bool mayLeadWithQwkeLines(std::string_view body) {
    if (body.empty()) return false;
    if (body[0] == '@' || body[0] == '\x01') return true;
    return qwkeKeyOf(body.substr(0, 8)) != nullptr;
}

LongHeader wholeFields(const LongHeader* headersDat, std::string_view body) {
    LongHeader whole = headersDat ? *headersDat : LongHeader{};
    body = body.substr(0, kLeadingBytes);
    if (!mayLeadWithQwkeLines(body)) return whole;
    // Cut after the last ASCII byte, so no UTF-8 character is cut in two.
    std::size_t end = body.size();
    while (end > 0 && static_cast<unsigned char>(body[end - 1]) >= 0x80)
        --end;
    const LongHeader qwke = qwkeFields(readableText(body.substr(0, end)));
    for (const auto& k : kQwkeKeys)
        if ((whole.*(k.field)).empty()) whole.*(k.field) = qwke.*(k.field);
    return whole;
}

} // namespace ks::formats
