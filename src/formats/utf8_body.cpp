#include "formats/utf8_body.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/cp437.h"

namespace ks::formats {

namespace {

constexpr unsigned char kLineEnd = 0xE3;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The character at `at` and its length; nullopt for a byte that starts none
// (a line end 0xE3 included).
struct Decoded {
    char32_t c;
    std::size_t length;
};
std::optional<Decoded> decodeAt(std::string_view s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    // Continuation bytes get 0, as do 0xC0 and 0xC1, which could start only over-long forms, and
    // 0xF5 upward, which would pass U+10FFFF.
    std::size_t length = b < 0x80                 ? 1
                         : b >= 0xC2 && b <= 0xDF ? 2
                         : b >= 0xE0 && b <= 0xEF ? 3
                         : b >= 0xF0 && b <= 0xF4 ? 4
                                                  : 0;
    // The bounds test must come before the loop, which reads the following bytes unchecked.
    if (length == 0 || at + length > s.size()) return std::nullopt;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // Each further byte adds six bits: E2 80 A6 starts as 2, becomes 0x80, then 0x2026.
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if (!isContinuation(next)) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // Over-long forms, surrogates and values past U+10FFFF are no characters.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 AF gives 0x2F, below the 0x800 that three bytes must reach, so it is refused.
    if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    return Decoded{c, length};
}

// Latin-1 letters without a CP437 glyph (A with tilde, O with stroke, ...)
// stand as their base letter: U+00C0 to U+00FF.
constexpr std::string_view kLatin1Base =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
// Lookups index by code point minus 0xC0, so every code point in the range needs its own place,
// even the signs at U+00D7 and U+00F7.
static_assert(kLatin1Base.size() == 64);
// Latin Extended-A (Polish, Czech, Hungarian, Turkish, ...), U+0100 to U+017F,
// likewise: "o" for o with double acute.
constexpr std::string_view kLatinExtendedABase = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
                                                 "GgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
                                                 "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"
                                                 "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// U+0151 is index 0x51, the "o" at place 81.
static_assert(kLatinExtendedABase.size() == 128);

// An empty view differs from nullopt: the zero-width characters vanish from the text, while
// nullopt makes cp437For write "?".
std::optional<std::string_view> standIn(char32_t c) {
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return "-";
    case 0x2026:
        return "...";
    case 0x2022:
        return "*";
    case 0x20AC:
        return "EUR";
    case 0x2122:
        return "TM";
    case 0x00A9:
        return "(c)";
    case 0x00AE:
        return "(R)";
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x200A:
    case 0x202F:
        return " ";
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0xFEFF:
        return "";
    default:
        break;
    }
    if (c >= 0xC0 && c <= 0xFF) return kLatin1Base.substr(c - 0xC0, 1);
    if (c >= 0x100 && c <= 0x17F) return kLatinExtendedABase.substr(c - 0x100, 1);
    return std::nullopt;
}

} // namespace

bool isUtf8Body(std::string_view body) {
    bool multiByte = false;
    for (std::size_t at = 0; at < body.size();) {
        auto d = decodeAt(body, at);
        if (!d) {
            // A lone 0xE3 is skipped as a line end; any other undecodable byte settles that the
            // body is not UTF-8.
            if (static_cast<unsigned char>(body[at]) != kLineEnd) return false;
            ++at;
            continue;
        }
        multiByte = multiByte || d->length > 1;
        at += d->length;
    }
    return multiByte;
}

bool isMarkedUtf8(std::string_view body) {
    for (std::string_view mark : {"\x01"
                                  "CHRS: UTF-8",
                                  "@CHRS: UTF-8"})
        if (body.find(mark) != std::string_view::npos) return true;
    return false;
}

std::string readableText(std::string_view body) {
    // A marked body may hold stray bytes, because the conversion copies what it cannot decode.
    return isUtf8Body(body) || isMarkedUtf8(body) ? utf8BodyToCp437(body) : std::string(body);
}

char baseLetter(char32_t c) {
    if (c < 0x80) return std::isalpha(static_cast<int>(c)) ? static_cast<char>(c) : 0;
    // The two signs among the Latin-1 letters are none.
    if (c == 0xD7 || c == 0xF7) return 0;
    if (c >= 0xC0 && c <= 0xFF) {
        const char b = kLatin1Base[c - 0xC0];
        return std::isalpha(static_cast<unsigned char>(b)) ? b : 0;
    }
    // This table holds letters only, so the result needs no check as it does for Latin-1.
    if (c >= 0x100 && c <= 0x17F) return kLatinExtendedABase[c - 0x100];
    return 0;
}

std::string cp437For(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    // The control-range pictures would reach the box as control characters.
    // Pi's byte is the line end of a body.
    if (c == 0x03C0) return "pi";
    if (auto b = core::unicodeToCp437(c); b && *b >= 0x20)
        return std::string(1, static_cast<char>(*b));
    if (auto s = standIn(c)) return std::string(*s);
    return "?";
}

std::string bodyAsUtf8(std::string_view body) {
    // Most bodies hold no byte above 127 but their line ends and no CR: one
    // pass copies them, eight bytes at a time where a word is plain ASCII,
    // with no character to decode.
    {
        std::string out(body);
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        // True exactly when some byte of the word is zero: subtracting one there borrows into its
        // high bit, and ~w rules out bytes that had that bit already.
        const auto hasZero = [](std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; };
        bool other = false;
        auto byte = [&other](char& c) {
            const auto u = static_cast<unsigned char>(c);
            // Taking 0xE3 for a line end without decoding is right here: continuation bytes set
            // this flag, so a real character starting with 0xE3 sends the body to the slow path.
            other |= (u >= 0x80 && u != kLineEnd) || u == '\r';
            c = u == kLineEnd ? '\n' : u == 0 ? ' ' : c;
        };
        std::size_t i = 0;
        for (; i + 8 <= out.size() && !other; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, out.data() + i, 8);
            // The XOR turns each CR into a zero byte, so one test serves for both NUL and CR.
            if ((w & kHighs) == 0 && !hasZero(w) && !hasZero(w ^ (kOnes * '\r'))) continue;
            for (std::size_t j = i; j < i + 8; ++j)
                byte(out[j]);
        }
        for (; i < out.size() && !other; ++i)
            byte(out[i]);
        // Otherwise the half-edited copy is dropped and the work starts again from the untouched
        // body.
        if (!other) return out;
    }
    bool high = false;
    for (char c : body)
        high |= static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) != kLineEnd;
    // A body sent here only by its CRs has no high byte to interpret, so both scans are skipped.
    const bool utf8 = high && (isUtf8Body(body) || isMarkedUtf8(body));
    std::string out;
    out.reserve(body.size() + body.size() / 8);
    auto asCp437 = [&out](char byte) { out += core::cp437ToUtf8(std::string_view(&byte, 1)); };
    for (std::size_t at = 0; at < body.size();) {
        const auto b = static_cast<unsigned char>(body[at]);
        // In a UTF-8 body, an 0xE3 that starts a character passes this branch and is copied whole
        // further down.
        if (b == kLineEnd && !(utf8 && decodeAt(body, at))) {
            out += '\n';
            ++at;
        } else if (b == '\r') {
            out += '\n';
            // CR LF is consumed as a pair, so it gives one LF; CR CR LF gives two.
            at += at + 1 < body.size() && body[at + 1] == '\n' ? 2 : 1;
        } else if (b < 0x80) {
            out += b == 0 ? ' ' : body[at];
            ++at;
        } else if (auto d = utf8 ? decodeAt(body, at) : std::nullopt) {
            out.append(body.substr(at, d->length));
            at += d->length;
        } else {
            asCp437(body[at++]);
        }
    }
    return out;
}

std::string utf8BodyToCp437(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t at = 0; at < body.size();) {
        // Line ends need no case of their own: a lone 0xE3 fails to decode and is copied as it
        // stands.
        auto d = decodeAt(body, at);
        if (!d) {
            out += body[at++];
            continue;
        }
        if (d->length == 1)
            out += body[at];
        else
            out += cp437For(d->c);
        at += d->length;
    }
    return out;
}

} // namespace ks::formats
