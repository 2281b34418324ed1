#include "formats/kludges.h"

#include <array>

#include "formats/message_record.h"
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

// The right-trimmed text of a header field when it is UTF-8, in CP437; a
// character cut at the field's end is left out.
std::string utf8FieldText(core::ConstByteSpan header, core::Field f) {
    std::string_view text(reinterpret_cast<const char*>(header.data() + f.offset), f.width);
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Step back over a last character the field cut.
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 3 &&
           (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && static_cast<unsigned char>(text[lead - 1]) >= 0xC0 &&
        !isUtf8Body(text.substr(lead - 1)))
        text = trimmed(text.substr(0, lead - 1));
    return isUtf8Body(text) ? utf8BodyToCp437(text) : std::string();
}

void fillFromUtf8Header(LongHeader& whole, core::ConstByteSpan header) {
    if (!namesHoldHighBytes(header)) return;
    for (auto [field, f] :
         {std::pair{&LongHeader::to, header::kTo}, std::pair{&LongHeader::from, header::kFrom},
          std::pair{&LongHeader::subject, header::kSubject}})
        if ((whole.*field).empty()) whole.*field = utf8FieldText(header, f);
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

bool leadsWithQwkeOrKludgeLine(std::string_view body) {
    // The tests stop at the first character that is no capital, so they
    // never read past the first line.
    return qwkeKeyOf(body.substr(0, 8)) != nullptr || isTopKludgeLine(body);
}

LongHeader wholeFields(const LongHeader* headersDat, std::string_view body,
                       core::ConstByteSpan header) {
    LongHeader whole = headersDat ? *headersDat : LongHeader{};
    fillFromUtf8Header(whole, header);
    body = body.substr(0, kLeadingBytes);
    if (!mayLeadWithQwkeLines(body)) return whole;
    // Cut after the last ASCII byte, so no UTF-8 character is cut in two.
    std::size_t end = body.size();
    while (end > 0 && static_cast<unsigned char>(body[end - 1]) >= 0x80)
        --end;
    const LongHeader qwke = qwkeFields(readableText(body.substr(0, end)));
    // A QWKE line is whole; a converted header field may be cut.
    for (const auto& k : kQwkeKeys)
        if (!(qwke.*(k.field)).empty() && (!headersDat || (headersDat->*(k.field)).empty()))
            whole.*(k.field) = qwke.*(k.field);
    return whole;
}

} // namespace ks::formats
