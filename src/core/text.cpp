/*
 * Trims, splits, compares and parses byte strings with no state kept between calls. Letter case is
 * decided in one place, toUpperAscii, and the ordering, equality and prefix tests all rest on it.
 * Numbers likewise go through one scanner, scanInt, and its two callers differ in how they treat a
 * missing number or text after the digits. trimmed and fileLines return views into the caller's
 * text, which must outlive them.
 */
#include "core/text.h"

#include <cctype>
#include <climits>

namespace ks::core {

std::string rightTrim(std::string_view text) {
    if (text.empty()) return {};
    std::size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return " ";
    return std::string(text.substr(0, end + 1));
}

// The two ends follow different rules: with `trailing` a single space, "\t a \t" gives "a \t",
// because the tab at the back is not in the set.
std::string_view trimmed(std::string_view text, std::string_view trailing) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && trailing.find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> fileLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // "a\r\n\nb" gives "a", "" and "b". A text that ends in LF gives no extra empty line, since
    // start then equals the size and the loop stops.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = toUpperAscii(c);
    return out;
}

int compareIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after the ASCII ones even where char is
        // signed.
        auto ca = static_cast<unsigned char>(toUpperAscii(a[i]));
        auto cb = static_cast<unsigned char>(toUpperAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With the shared part equal the shorter text comes first: "AB" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           compareIgnoreCase(text.substr(0, prefix.size()), prefix) == 0;
}

namespace {
struct Scan {
    bool ok = false;
    long value = 0;
    std::size_t end = 0;
};

Scan scanInt(std::string_view text) {
    Scan s;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digitsStart = i;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (value < LONG_MAX / 10) value = value * 10 + (text[i] - '0');
        ++i;
    }
    // A lone sign ends here too: digitsStart lies after it, so "-" is no number.
    if (i == digitsStart) return s;
    s.ok = true;
    s.value = static_cast<long>(negative ? -value : value);
    s.end = i;
    return s;
}
} // namespace

std::optional<long> parseWholeInt(std::string_view text) {
    Scan s = scanInt(text);
    // The scan must have used up the text, so "12 " and "12x" fail here while leadingInt gives 12
    // for both.
    if (!s.ok || s.end != text.size()) return std::nullopt;
    return s.value;
}

long leadingInt(std::string_view text) {
    Scan s = scanInt(text);
    return s.ok ? s.value : 0;
}

std::string cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
    return text;
}

std::string twoDigits(long value) {
    // % keeps the sign in C++, hence the added 100 and the second %: -1 becomes 99, and 7 becomes
    // 107, then 7 again.
    long last = (value % 100 + 100) % 100;
    return {static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)};
}

} // namespace ks::core
