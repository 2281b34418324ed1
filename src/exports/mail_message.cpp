/*
 * Turns one stored record, a 128-byte header with its body bytes, into a MailMessage with UTF-8
 * texts, and converts dates both ways between calendar fields and seconds. mailMessageOf drives
 * the work: it decodes the body, reads the QWKE fields, splits off the kludge lines and then fills
 * names, date and IDs from several sources in a fixed order of preference. The parsers hand their
 * result on as a MessageDate whose offset stays unset until some source gives a zone. rfc5322Date
 * and asctimeUtc then print dates with fixed English names and no locale.
 */
#include "exports/mail_message.h"

#include <array>
#include <cstdio>

#include "core/cp437.h"
#include "core/text.h"
#include "formats/kludges.h"
#include "formats/message_record.h"
#include "formats/text_lines.h"
#include "formats/utf8_body.h"

namespace ks::exports {

namespace {

namespace hdr = formats::header;

std::string_view trimmed(std::string_view s) {
    return core::trimmed(s, " \t\n");
}

// A text as written (UTF-8 or CP437) in UTF-8.
std::string asUtf8(std::string_view text) {
    // Pure ASCII reads the same in UTF-8 and CP437, so the encoding has to be told apart only when
    // a high byte occurs.
    bool ascii = true;
    for (char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(text);
    return formats::isUtf8Body(text) ? std::string(text) : core::cp437ToUtf8(text);
}

std::string fieldText(core::ConstByteSpan header, core::Field f) {
    std::string raw = core::readRaw(header, f);
    // Without a NUL, find gives npos and the whole field stays. The cut comes before the trimming,
    // so padding in front of the NUL goes too.
    raw.resize(std::min(raw.size(), raw.find('\0')));
    return asUtf8(trimmed(raw));
}

bool isDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // An empty text is not a number, so a missing part of a date fails here instead of reading as
    // 0.
    return !s.empty();
}

// Checks nothing itself: callers pass only what isDigits accepted, and at most four digits, so the
// int cannot overflow.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// A header date "MM-DD-YY" and time "HH:MM"; a two-digit year before 80 is
// of this century.
MessageDate headerDate(core::ConstByteSpan header) {
    const std::string date = core::readRaw(header, hdr::kDate);
    const std::string time = core::readRaw(header, hdr::kTime);
    MessageDate d;
    // A part that is not all digits becomes -1, which fails the range checks below. substr throws
    // when its start lies past the end, so the date must have at least 6 characters and the time
    // at least 3.
    const auto part = [](std::string_view s, std::size_t at) {
        const std::string_view p = s.substr(at, 2);
        return isDigits(p) ? number(p) : -1;
    };
    const int month = part(date, 0), day = part(date, 3), year = part(date, 6);
    // Date and time are taken independently: a bad date keeps the default of 1970-01-01 but still
    // gets a good time, and the other way round. The offset stays unset, as the header has no
    // zone.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0) {
        d.month = month, d.day = day;
        // "79" gives 2079 and "80" gives 1980.
        d.year = year < 80 ? 2000 + year : 1900 + year;
    }
    const int hour = part(time, 0), minute = part(time, 3);
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60) d.hour = hour, d.minute = minute;
    return d;
}

// A label of a domain: letters, digits and '-'.
std::string domainOf(std::string_view bbsId) {
    std::string label;
    for (char c : bbsId) {
        const char l = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-') label += l;
    }
    // "Node 1" becomes "node1.invalid"; an ID with no usable character still gives a valid domain,
    // "bbs.invalid".
    return (label.empty() ? std::string("bbs") : label) + ".invalid";
}

// The characters RFC 5322 allows in an atom. The dot is left out because it only separates atoms,
// and callers place it themselves.
bool isAtext(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

// A packet's message ID as a msg-id: kept when it is one ("<a@b>"), else its
// text made a local part under the BBS's .invalid domain.
std::string messageIdOf(std::string_view id, std::string_view bbsId) {
    // The result depends only on the ID's text and the BBS, so the ID of a message and the reply
    // that names it come out alike and mail readers can thread them.
    id = trimmed(id);
    if (id.empty()) return {};
    if (id.size() > 2 && id.front() == '<' && id.back() == '>' &&
        id.find('@') != std::string_view::npos && id.find(' ') == std::string_view::npos)
        return std::string(id);
    std::string local;
    for (char c : id) {
        const char k = isAtext(c) ? c : '.';
        if (k == '.' && (local.empty() || local.back() == '.')) continue;
        local += k;
    }
    while (!local.empty() && local.back() == '.')
        local.pop_back();
    return local.empty() ? std::string() : "<" + local + "@" + domainOf(bbsId) + ">";
}

// "@MSGID: x" is X-QWK-MSGID, "\x01PID: x" X-FTN-PID, "\x01INTL x" X-FTN-INTL,
// "SEEN-BY: x" X-FTN-SEEN-BY.
std::pair<std::string, std::string> kludgeHeader(std::string_view line) {
    const bool fido = line.starts_with('\x01');
    std::string_view rest = fido || line.starts_with('@') ? line.substr(1) : line;
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ':' && rest[end] != ' ')
        ++end;
    const std::string name = std::string(rest.substr(0, end));
    // Skips the one separator after the name. The min keeps substr in range for a line that is a
    // name and nothing else, whose value is then empty.
    std::string_view value = rest.substr(std::min(rest.size(), end + 1));
    return {(line.starts_with('@') ? "X-QWK-" : "X-FTN-") + name, std::string(trimmed(value))};
}

// The kludge lines keep their '@' or \x01 prefix here, because kludgeValue and kludgeHeader both
// look at it.
struct Split {
    std::vector<std::string> kludges;
    std::string text;
};

// The kludge lines of a UTF-8 LF text and the text without them; the
// QWKE lines of the leading block are dropped too (they are the header).
Split splitKludges(std::string text) {
    Split out;
    // Most bodies lead with text and hold no FidoNet line anywhere.
    if (!formats::mayLeadWithQwkeLines(text) && text.find('\x01') == std::string::npos &&
        text.find("SEEN-BY:") == std::string::npos) {
        out.text = std::move(text);
        return out;
    }
    std::string kept = formats::withoutKludges(text);
    // True until the first line that is neither a kludge nor one of the QWKE fields. Top kludge
    // lines count only in this block, so a similar line further down stays text. This loop only
    // collects the kludges; the text itself comes from withoutKludges.
    bool leading = true;
    for (std::size_t start = 0; start < text.size();) {
        const formats::TextLine line = formats::lineAt(text, start);
        start = line.next;
        const bool top = leading && formats::isTopKludgeLine(line.text);
        if (top || formats::isKludgeLine(line.text)) {
            out.kludges.emplace_back(line.text);
            continue;
        }
        const bool qwke =
            leading && (line.text.starts_with("To:") || line.text.starts_with("From:") ||
                        line.text.starts_with("Subject:"));
        // A QWKE line does not end the block, so a top kludge line that follows "Subject:" is
        // still found.
        if (!qwke) leading = false;
    }
    out.text = std::move(kept);
    return out;
}

// The value of the first line with this name, with either prefix, or empty. The colon must follow
// the name directly, so "MSGID" does not match a longer name, and "\x01INTL x" is not found by
// this function. For "@TZ: C1A4" and "TZ" the value starts at index 4, past prefix, name and
// colon, and is trimmed to "C1A4".
std::string kludgeValue(const std::vector<std::string>& kludges, std::string_view name) {
    for (std::string_view k : kludges)
        if ((k.starts_with('@') || k.starts_with('\x01')) && k.substr(1).starts_with(name) &&
            k.substr(1 + name.size()).starts_with(':'))
            return std::string(trimmed(k.substr(2 + name.size())));
    return {};
}

} // namespace

std::string addressOf(std::string_view name, std::string_view bbsId) {
    std::string local;
    // Goes by code point, not by byte; nextUtf8 moves i on.
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = core::nextUtf8(name, i);
        char k = '.';
        if (c < 0x80 && isAtext(static_cast<char>(c)) && c != '.') {
            k = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else if (const char base = formats::baseLetter(c); base && c >= 0x80) {
            // Accented letters keep their base letter.
            k = static_cast<char>(base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base);
        }
        // The same dot rule as in messageIdOf: "J. Smith" gives "j.smith", as the space after the
        // dot adds nothing.
        if (k == '.' && (local.empty() || local.back() == '.')) continue;
        local += k;
    }
    while (!local.empty() && local.back() == '.')
        local.pop_back();
    return (local.empty() ? std::string("unknown") : local) + "@" + domainOf(bbsId);
}

std::optional<MessageDate> whenWrittenDate(std::string_view w) {
    w = trimmed(w);
    // Year, month, day, hour, minute and second as fourteen digits without separators; what
    // follows may be missing.
    if (w.size() < 14 || !isDigits(w.substr(0, 14))) return std::nullopt;
    MessageDate d;
    d.year = number(w.substr(0, 4));
    d.month = number(w.substr(4, 2));
    d.day = number(w.substr(6, 2));
    d.hour = number(w.substr(8, 2));
    d.minute = number(w.substr(10, 2));
    d.second = number(w.substr(12, 2));
    // The digits cannot give negative values, so hour, minute and second need only an upper bound.
    // Second 60 is let through for a leap second.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 60)
        return std::nullopt;
    // In range even when the text ends after the digits. A missing or malformed zone does not
    // spoil the date; it only leaves the offset unset, and mailMessageOf then tries the TZ kludge.
    const std::string_view zone = w.substr(14, 5);
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-') && isDigits(zone.substr(1))) {
        // "-0530" gives 5 * 60 + 30 = 330, then -330.
        const int minutes = number(zone.substr(1, 2)) * 60 + number(zone.substr(3, 2));
        d.offsetMinutes = zone[0] == '-' ? -minutes : minutes;
    }
    return d;
}

std::optional<int> zoneCodeOffset(std::string_view hex) {
    hex = trimmed(hex);
    unsigned code = 0;
    // Four hex digits at most keep the code within the 16 bits that the masks below cover.
    if (hex.empty() || hex.size() > 4) return std::nullopt;
    for (char c : hex) {
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (v < 0) return std::nullopt;
        code = code << 4 | static_cast<unsigned>(v);
    }
    // Synchronet's zone codes: daylight 0x8000, US 0x4000 (western),
    // western 0x2000, eastern 0x1000, and the minutes of standard time.
    constexpr unsigned kDaylight = 0x8000, kUs = 0x4000, kWest = 0x2000, kEast = 0x1000;
    const int minutes = static_cast<int>(code & 0x0FFF);
    // Zero is UTC. It has no direction bit, so it must be caught before the test that rejects
    // codes without one.
    if (code == 0) return 0;
    const bool west = (code & (kUs | kWest)) != 0;
    if (!west && (code & kEast) == 0) return std::nullopt;
    const int daylight = (code & kDaylight) ? 60 : 0;
    // Daylight time moves a zone east: "103C" is 60 minutes east, and "903C", the same with the
    // daylight bit, is 120.
    return west ? -(minutes - daylight) : minutes + daylight;
}

std::time_t timeOf(const MessageDate& d) {
    // Days from 1970-01-01 of a proleptic Gregorian date.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    // Rounds down for negative years as well, so the year within the 400-year era is always 0 to
    // 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Years are counted from March, which puts the leap day last and lets one formula give the
    // days before each month. For 3 November this is (153 * 8 + 2) / 5 + 3 - 1 = 247.
    const int doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. 2026-11-03
    // gives 5 * 146097 + 9743 - 719468 = 20760.
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    // The offset counts east of UTC, so it is subtracted: 08:05 at -360 minutes is 14:05 UTC.
    const long long seconds =
        days * 86400 + d.hour * 3600 + d.minute * 60 + d.second - d.offsetMinutes.value_or(0) * 60;
    return static_cast<std::time_t>(seconds);
}

namespace {

// Indexed by days since 1970-01-01 modulo 7; that day was a Thursday, so the order must not
// change.
constexpr std::array<const char*, 7> kDays{"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Written by hand: every exported message needs two dates.
void appendNumber(std::string& out, int value, int width, char fill = '0') {
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are written back in reverse; the do loop gives 0 its one
    // digit. The value must not be negative, and width is a minimum, so a longer number is not
    // cut.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    for (int i = n; i < width; ++i)
        out += fill;
    while (n > 0)
        out += digits[--n];
}

int weekdayOf(long long days) {
    // The % of a negative number is negative in C++, so 7 is added before the second one: day -1
    // gives 6, a Wednesday.
    return static_cast<int>(((days % 7) + 7) % 7);
}

} // namespace

std::string rfc5322Date(const MessageDate& d) {
    MessageDate local = d;
    // The weekday must belong to the date as written, not to the UTC date. 23:00 on a Tuesday at
    // -0600 is already Wednesday in UTC, so the offset is dropped before timeOf is asked.
    local.offsetMinutes.reset();
    const int offset = d.offsetMinutes.value_or(0);
    const int magnitude = offset < 0 ? -offset : offset;
    std::string out;
    out.reserve(32);
    out.append(kDays[weekdayOf(static_cast<long long>(timeOf(local)) / 86400)]).append(", ");
    appendNumber(out, d.day, 2);
    // The index needs a month from 1 to 12, which the parsers check and the default keeps.
    out.append(" ").append(kMonths[d.month - 1]).append(" ");
    appendNumber(out, d.year, 4);
    out += ' ';
    appendNumber(out, d.hour, 2);
    out += ':';
    appendNumber(out, d.minute, 2);
    out += ':';
    appendNumber(out, d.second, 2);
    // A known offset of zero prints as "+0000", which keeps it apart from an unknown zone.
    out += offset < 0 || !d.offsetMinutes ? " -" : " +";
    appendNumber(out, magnitude / 60, 2);
    appendNumber(out, magnitude % 60, 2);
    return out;
}

std::string asctimeUtc(std::time_t when) {
    const long long seconds = static_cast<long long>(when);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 are moved to the day below: -1 becomes
    // day -1 with 86399 seconds.
    if (rest < 0) rest += 86400, --days;
    // The civil date of a day count (from 1970-01-01).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The reverse of the sum in timeOf. Leap days are taken out before dividing by 365: for day
    // 9743 of the era, (9743 - 6) / 365 is year 26, and 247 days of that March-based year remain.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month 0 is March, so 10 and 11 are January and February, which belong to the next calendar
    // year. That is why the year below gains one for them.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    std::string out;
    out.reserve(24);
    out.append(kDays[weekdayOf(days)]).append(" ").append(kMonths[month - 1]).append(" ");
    appendNumber(out, day, 2, ' ');
    out += ' ';
    appendNumber(out, static_cast<int>(rest / 3600), 2);
    out += ':';
    appendNumber(out, static_cast<int>(rest / 60 % 60), 2);
    out += ':';
    appendNumber(out, static_cast<int>(rest % 60), 2);
    out += ' ';
    appendNumber(out, year, 4);
    return out;
}

MailMessage mailMessageOf(core::ConstByteSpan header, std::string_view body, std::uint64_t offset,
                          const MessageContext& context) {
    MailMessage m;
    m.offset = offset;
    m.conference = formats::parseConferenceNumber(header);
    if (auto name = context.conferenceNames.find(m.conference);
        name != context.conferenceNames.end())
        m.conferenceName = name->second;
    m.number = std::string(trimmed(core::readRaw(header, hdr::kNumber)));
    m.read = formats::isReadStatus(static_cast<char>(header[hdr::kStatus.offset]));
    // A tag in the record wins over the context's ID. This is set before the addresses and message
    // IDs, which build their domain from it.
    m.bbsId = formats::bbsTagOf(header).value_or(context.bbsId);

    std::string text = formats::bodyAsUtf8(body);
    // Must be read before splitKludges, which takes the text over and drops these lines.
    const formats::LongHeader qwke =
        formats::mayLeadWithQwkeLines(text) ? formats::qwkeFields(text) : formats::LongHeader{};
    Split split = splitKludges(std::move(text));
    for (std::string_view k : split.kludges)
        m.kludges.push_back(kludgeHeader(k));
    const formats::LongHeader* dat = nullptr;
    if (auto it = context.longHeaders.find(offset); it != context.longHeaders.end())
        dat = &it->second;
    // HEADERS.DAT first, then the QWKE lines, then the header field. Only an empty value passes to
    // the next source. The QWKE values come from text already in UTF-8, while the other two are
    // converted here.
    auto whole = [&](std::string formats::LongHeader::*field, core::Field f) {
        if (dat && !(dat->*field).empty()) return asUtf8(dat->*field);
        if (!(qwke.*field).empty()) return qwke.*field;
        return fieldText(header, f);
    };
    m.from = whole(&formats::LongHeader::from, hdr::kFrom);
    m.to = whole(&formats::LongHeader::to, hdr::kTo);
    m.subject = whole(&formats::LongHeader::subject, hdr::kSubject);
    m.fromAddress = addressOf(m.from, m.bbsId);
    m.toAddress = addressOf(m.to, m.bbsId);

    const formats::ThreadKeys* keys = nullptr;
    if (auto it = context.threads.find(offset); it != context.threads.end()) keys = &it->second;
    std::optional<MessageDate> written = keys ? whenWrittenDate(keys->whenWritten) : std::nullopt;
    // WhenWritten wins whole when it parses; otherwise the header's date and time are used.
    m.date = written.value_or(headerDate(header));
    // A zone given with the date wins over the TZ kludge. With neither, the offset stays unset and
    // the date prints "-0000".
    if (!m.date.offsetMinutes)
        m.date.offsetMinutes = zoneCodeOffset(kludgeValue(split.kludges, "TZ"));
    // The kludges first: @MSGID is the ID the network knows, which the
    // @REPLY of a reply names; HEADERS.DAT's may be the door's own.
    auto id = [&](std::string_view kludge, std::string formats::ThreadKeys::*key) {
        std::string value = kludgeValue(split.kludges, kludge);
        if (value.empty() && keys) value = keys->*key;
        return messageIdOf(value, m.bbsId);
    };
    m.messageId = id("MSGID", &formats::ThreadKeys::messageId);
    m.inReplyTo = id("REPLY", &formats::ThreadKeys::inReplyTo);
    const std::string reference(trimmed(core::readRaw(header, hdr::kReference)));
    // A reference of "0" means that the message replies to none.
    if (!reference.empty() && reference != "0") m.reference = reference;

    std::string& kept = split.text;
    std::size_t end = kept.size();
    // Trailing blanks and empty lines go and one line end is put back, so "Hi\n\n" becomes "Hi\n"
    // and an empty body becomes a single "\n".
    while (end > 0 && (kept[end - 1] == ' ' || kept[end - 1] == '\n' || kept[end - 1] == '\t'))
        --end;
    kept.resize(end);
    kept += '\n';
    m.body = std::move(kept);
    m.storedBody = body;
    return m;
}

} // namespace ks::exports
