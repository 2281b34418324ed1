// The RFC 5322 text of a message: header fields, non-ASCII ones as RFC 2047
// encoded words, and the body as UTF-8 (quoted-printable only where a line
// is longer than a mail line may be).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "exports/mail_message.h"

namespace ks::exports {

namespace {

// The RFC 5322 limit for a line, not counting its line end.
constexpr std::size_t kMaxLine = 998;

// Control characters other than tab count as not ASCII. Callers pass text from headerSafe, which
// has already made them spaces.
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80 || (c < 0x20 && c != '\t')) return false;
    return true;
}

// Eight bytes at a time: it is asked of every body.
bool isSevenBit(std::string_view s) {
    std::size_t i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= s.size(); i += 8) {
        // The copy through memcpy allows any alignment. Byte order does not matter, as the final
        // mask tests the same bit in each byte.
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        high |= w;
    }
    for (; i < s.size(); ++i)
        high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080ull) == 0;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four digits of 6; missing bytes count as zero and
        // their digits become '='. "Hi" gives "SGk=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Encoded words of at most 75 characters, split between characters and
// folded onto lines of their own.
std::string encodedWords(std::string_view utf8) {
    // A multiple of 3, so full chunks need no padding. With the 12 characters around it a word has
    // 68, below the limit of 75.
    constexpr std::size_t kChunk = 42; // 56 base64 characters
    std::string out;
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = std::min(utf8.size(), start + kChunk);
        // Steps back while the chunk would end before a continuation byte, so no character is
        // split between two words. The lower bound keeps at least one byte, so the outer loop
        // moves on even with malformed text.
        while (end < utf8.size() && end > start + 1 &&
               (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // A line that begins with a space continues the header field, and readers drop the blank
        // between adjacent encoded words, so the text joins up again.
        if (!out.empty()) out += "\n ";
        out += "=?UTF-8?B?" + base64(utf8.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

// Control characters have no place in a header line.
std::string headerSafe(std::string_view text) {
    std::string out(text);
    // A line end inside a value would otherwise start a new header field. The cast matters: where
    // char is signed, UTF-8 bytes are negative and would become spaces too.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return out;
}

// A text fit for a header line as it is: printable ASCII.
bool isPlainHeaderText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

void appendUnstructured(std::string& out, std::string_view text) {
    if (isPlainHeaderText(text)) {
        out.append(text);
        return;
    }
    // Cleaned before the ASCII test, so a text whose only oddity is a tab stays readable instead
    // of being encoded.
    const std::string safe = headerSafe(text);
    out += isAscii(safe) ? safe : encodedWords(safe);
}

void appendMailbox(std::string& out, std::string_view name, std::string_view address) {
    const std::string safe = headerSafe(name);
    if (isAscii(safe)) {
        // Quoted, so that commas, dots or brackets in a name are not read as address syntax;
        // quotes and backslashes inside are escaped. Encoded words stay outside quotes, where
        // readers would not decode them.
        out += '"';
        for (char c : safe) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    } else {
        out += encodedWords(safe);
    }
    out.append(" <").append(address).append(">");
}

bool needsQuotedPrintable(std::string_view body) {
    for (std::size_t start = 0; start < body.size();) {
        // The last line may lack a line end: find gives npos, min turns it into the size, and
        // start then passes the end and stops the loop.
        const std::size_t end = std::min(body.size(), body.find('\n', start));
        if (end - start > kMaxLine) return true;
        start = end + 1;
    }
    return false;
}

std::string quotedPrintable(std::string_view body) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        // Blanks at the end of a line can get lost in transport, so a space there is written as
        // "=20". Tabs are encoded everywhere.
        const bool lastOfLine = i + 1 == body.size() || body[i + 1] == '\n';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || (c == ' ' && !lastOfLine);
        const std::size_t width = plain ? 1 : 3;
        // Stops at 75 to leave room for the '=' of a soft break within the 76 characters allowed.
        // The width is tested as a whole, so an escape such as "=3D" is never split.
        if (column + width > 75) {
            out += "=\n";
            column = 0;
        }
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        column += width;
    }
    return out;
}

} // namespace

std::string mailText(const MailMessage& m) {
    std::string out;
    out.reserve(m.body.size() + 1024);
    appendMailText(out, m);
    return out;
}

// Adds to what `out` already holds, so several messages can be gathered in one buffer.
void appendMailText(std::string& out, const MailMessage& m) {
    auto field = [&out](std::string_view name, std::string_view value) {
        out.append(name).append(": ").append(value).append("\n");
    };
    // For free text, which may need encoding; `field` above writes its value unchanged.
    auto text = [&out](std::string_view name, std::string_view value) {
        out.append(name).append(": ");
        appendUnstructured(out, value);
        out += '\n';
    };
    out.append("From: ");
    appendMailbox(out, m.from, m.fromAddress);
    out.append("\nTo: ");
    appendMailbox(out, m.to, m.toAddress);
    out += '\n';
    text("Subject", m.subject);
    field("Date", rfc5322Date(m.date));
    if (!m.messageId.empty()) field("Message-ID", m.messageId);
    if (!m.inReplyTo.empty()) field("In-Reply-To", m.inReplyTo);
    field("MIME-Version", "1.0");
    field("Content-Type", "text/plain; charset=UTF-8");
    // Decided once, because the header line and the way the body is written must agree.
    const bool qp = needsQuotedPrintable(m.body);
    // Plain ASCII is MIME's default of 7bit and needs no line.
    if (qp || !isSevenBit(m.body))
        field("Content-Transfer-Encoding", qp ? "quoted-printable" : "8bit");
    std::string conference = std::to_string(m.conference);
    if (!m.conferenceName.empty()) conference.append(" ").append(m.conferenceName);
    text("X-QWK-Conference", conference);
    if (!m.number.empty()) text("X-QWK-Number", m.number);
    if (!m.reference.empty()) text("X-QWK-Reference", m.reference);
    text("X-QWK-BBS", m.bbsId);
    for (const auto& [name, value] : m.kludges)
        text(name, value);
    // "RO" is the mbox mark for read and old; an unread message gets no Status line.
    if (m.read) field("Status", "RO");
    // The empty line ends the header; what follows is body.
    out += '\n';
    if (qp)
        out += quotedPrintable(m.body);
    else
        out += m.body;
}

} // namespace ks::exports
