#include "display/colour_codes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/kludges.h"
#include "formats/text_lines.h"

namespace ks::display {

namespace {

constexpr char kCtrlA = '\x01';
constexpr char kHeart = '\x03';

unsigned char byte(char c) {
    return static_cast<unsigned char>(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char upper(char c) {
    return static_cast<char>(std::toupper(byte(c)));
}

// The dark PC colour of a colour letter (Ctrl-A and Celerity alike), or -1.
int colourLetter(char c) {
    switch (upper(c)) {
    case 'K':
        return 0;
    case 'B':
        return 1;
    case 'G':
        return 2;
    case 'C':
        return 3;
    case 'R':
        return 4;
    case 'M':
        return 5;
    case 'Y':
        return 6;
    case 'W':
        return 7;
    default:
        return -1;
    }
}

// Ctrl-A backgrounds 0..7 name black, red, green, brown, blue, magenta,
// cyan and white; as PC colours:
constexpr std::array<std::uint8_t, 8> kCtrlABackground{0, 4, 2, 6, 1, 5, 3, 7};

// WWIV's default colours of the heart codes 0..9 (the user may change them
// on the BBS; an offline reader shows the defaults), blink left out.
constexpr std::array<std::uint8_t, 10> kHeartColours{0x07, 0x0B, 0x0E, 0x05, 0x1F,
                                                     0x02, 0x0C, 0x09, 0x01, 0x03};

constexpr std::string_view kCtrlAOperands = "KRGYBMCWHINPQDTLZASE01234567,;.><[]-_'\"";

bool isCtrlACode(char op) {
    return byte(op) >= 0x80 || (op != '\0' && kCtrlAOperands.find(upper(op)) != std::string::npos);
}

// The value of a pipe code at `at` ('|' and two digits), or -1.
int pipeValue(std::string_view s, std::size_t at) {
    if (at + 2 >= s.size() || s[at] != '|' || !isDigit(s[at + 1]) || !isDigit(s[at + 2])) return -1;
    return (s[at + 1] - '0') * 10 + (s[at + 2] - '0');
}

bool isCelerityLetter(char c) {
    return colourLetter(c) >= 0 || c == 'S';
}

bool hasCtrlACodes(std::string_view body) {
    for (std::size_t start = 0; start < body.size();) {
        const formats::TextLine line = formats::lineAt(body, start);
        start = line.next;
        if (formats::isKludgeLine(line.text)) continue;
        const std::string_view t = line.text;
        for (std::size_t at = t.find(kCtrlA); at != std::string_view::npos;
             at = t.find(kCtrlA, at + 1))
            if (at + 1 < t.size() && isCtrlACode(t[at + 1])) return true;
    }
    return false;
}

bool hasHeartCodes(std::string_view body) {
    for (std::size_t at = body.find(kHeart); at != std::string_view::npos;
         at = body.find(kHeart, at + 1))
        if (at + 1 < body.size() && isDigit(body[at + 1])) return true;
    return false;
}

// Bars as pipe codes: at least one code, more codes than other bars ("|24"
// to "|99" are other bars: a number after a bar, shown as text), and no line
// that ends in a bar (a table).
bool hasPipeCodes(std::string_view body) {
    int codes = 0, otherBars = 0;
    for (std::size_t start = 0; start < body.size();) {
        const formats::TextLine line = formats::lineAt(body, start);
        start = line.next;
        const std::string_view t = line.text;
        const std::size_t last = t.find_last_not_of(' ');
        if (last != std::string_view::npos && t[last] == '|') return false;
        for (std::size_t at = t.find('|'); at != std::string_view::npos; at = t.find('|', at + 1)) {
            const int v = pipeValue(t, at);
            if (v >= 0 && v <= 23)
                ++codes;
            else
                ++otherBars;
        }
    }
    return codes > 0 && codes > otherBars;
}

// Bars as Celerity codes: every bar is followed by a code letter, and at
// least two codes stand where text does not put a bar (a line's start,
// after a space or another code), so "a|b" or "x|y and z|w" stay text.
bool hasCelerityCodes(std::string_view body) {
    int standing = 0;
    for (std::size_t start = 0; start < body.size();) {
        const formats::TextLine line = formats::lineAt(body, start);
        start = line.next;
        const std::string_view t = line.text;
        for (std::size_t at = t.find('|'); at != std::string_view::npos; at = t.find('|', at + 1)) {
            if (at + 1 >= t.size() || !isCelerityLetter(t[at + 1])) return false;
            const bool stands = at == 0 || t[at - 1] == ' ' ||
                                (at >= 2 && t[at - 2] == '|' && isCelerityLetter(t[at - 1]));
            if (stands) ++standing;
        }
    }
    return standing >= 2;
}

// Characters written at a cursor into the rows of the result.
class Writer {
  public:
    explicit Writer(std::vector<CodedLine>& out) : out_(out) { out_.emplace_back(); }

    void put(char c, std::uint8_t attribute) {
        CodedLine& row = out_.back();
        padTo(row, column_, attribute);
        if (column_ < row.glyphs.size()) {
            row.glyphs[column_] = c;
            row.attributes[column_] = static_cast<char>(attribute);
        } else {
            row.glyphs += c;
            row.attributes += static_cast<char>(attribute);
        }
        ++column_;
    }
    // A line end of the body: the next row, at its start.
    void lineEnd() {
        out_.emplace_back();
        column_ = 0;
    }
    // A line feed keeps the column.
    void lineFeed() { out_.emplace_back(); }
    void toColumn(std::size_t column) { column_ = column; }
    std::size_t column() const { return column_; }
    void clearToEnd() {
        CodedLine& row = out_.back();
        if (column_ < row.glyphs.size()) {
            row.glyphs.resize(column_);
            row.attributes.resize(column_);
        }
    }
    // Clear screen and home: what follows starts a fresh row.
    void freshRow() {
        if (!out_.back().glyphs.empty()) lineEnd();
        column_ = 0;
    }
    void keep(std::string_view text) {
        for (char c : text)
            put(c, kCodedDefault);
    }

  private:
    static void padTo(CodedLine& row, std::size_t column, std::uint8_t attribute) {
        if (row.glyphs.size() < column) {
            row.attributes.append(column - row.glyphs.size(), static_cast<char>(attribute));
            row.glyphs.resize(column, ' ');
        }
    }
    std::vector<CodedLine>& out_;
    std::size_t column_ = 0;
};

// The colours in force, carried from line to line.
struct Pen {
    std::uint8_t foreground = 7, background = 0;
    bool high = false;           // Ctrl-A H: the bright form of the foreground
    bool backgroundNext = false; // Celerity S: the next letter colours the background
    std::uint8_t attribute() const {
        return static_cast<std::uint8_t>((background << 4) | (foreground | (high ? 8 : 0)));
    }
    void normal() { *this = Pen{}; }
};

// One line of a body in its dialect; false when Ctrl-A Z ends the text.
class Decoder {
  public:
    Decoder(ColourCodes codes, Writer& out) : codes_(codes), out_(out) {}

    bool line(std::string_view t) {
        for (std::size_t k = 0; k < t.size();) {
            const std::size_t used = code(t, k);
            if (used == kEnd) return false;
            if (used > 0) {
                k += used;
                continue;
            }
            out_.put(t[k], pen_.attribute());
            ++k;
        }
        return true;
    }

  private:
    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

    // The length of the code at k (applied), 0 when the byte is text.
    std::size_t code(std::string_view t, std::size_t k) {
        const char next = k + 1 < t.size() ? t[k + 1] : '\0';
        switch (codes_) {
        case ColourCodes::CtrlA:
            if (t[k] != kCtrlA || next == '\0') return 0;
            return ctrlA(next) ? 2 : kEnd;
        case ColourCodes::Heart:
            if (t[k] != kHeart || !isDigit(next)) return 0;
            {
                const std::uint8_t a = kHeartColours[static_cast<std::size_t>(next - '0')];
                pen_.foreground = a & 0x0F;
                pen_.background = (a >> 4) & 0x07;
            }
            return 2;
        case ColourCodes::Pipe: {
            const int v = pipeValue(t, k);
            if (v < 0 || v > 23) return 0;
            if (v < 16)
                pen_.foreground = static_cast<std::uint8_t>(v);
            else
                pen_.background = static_cast<std::uint8_t>(v - 16);
            return 3;
        }
        case ColourCodes::Celerity:
            if (t[k] != '|' || !isCelerityLetter(next)) return 0;
            celerity(next);
            return 2;
        case ColourCodes::None:
            break;
        }
        return 0;
    }

    void celerity(char letter) {
        if (letter == 'S') {
            pen_.backgroundNext = true;
            return;
        }
        const int dark = colourLetter(letter);
        if (pen_.backgroundNext) {
            pen_.background = static_cast<std::uint8_t>(dark);
            pen_.backgroundNext = false;
        } else {
            pen_.foreground =
                static_cast<std::uint8_t>(dark + (letter >= 'A' && letter <= 'Z' ? 8 : 0));
        }
    }

    // Applies a Ctrl-A operand; false for Z, the end of the text.
    bool ctrlA(char op) {
        if (byte(op) >= 0x80) { // cursor right by op - 127 columns
            out_.toColumn(out_.column() + (byte(op) - 127u));
            return true;
        }
        if (const int dark = colourLetter(op); dark >= 0) {
            pen_.foreground = static_cast<std::uint8_t>(dark);
            return true;
        }
        if (op >= '0' && op <= '7') {
            pen_.background = static_cast<std::uint8_t>(
                kCtrlABackground[static_cast<std::size_t>(op - '0')] | (pen_.background & 8));
            return true;
        }
        switch (upper(op)) {
        case 'H':
            pen_.high = true;
            break;
        case 'E':
            pen_.background |= 8;
            break; // bright background
        case 'N':
        case '-':
        case '_':
            pen_.normal();
            break;
        case 'A':
            out_.put(kCtrlA, pen_.attribute());
            break;
        case 'L':
        case '\'':
            out_.freshRow();
            break;
        case '[':
            out_.toColumn(0);
            break;
        case ']':
            out_.lineFeed();
            break;
        case '<':
            out_.toColumn(out_.column() > 0 ? out_.column() - 1 : 0);
            break;
        case '>':
            out_.clearToEnd();
            break;
        case 'Z':
            return false;
        default:
            break; // blink, pauses, delays, date, time: nothing shown
        }
        return true;
    }

    ColourCodes codes_;
    Writer& out_;
    Pen pen_;
};

} // namespace

ColourCodes colourCodesOf(std::string_view body) {
    if (body.find(kCtrlA) != std::string_view::npos && hasCtrlACodes(body))
        return ColourCodes::CtrlA;
    if (body.find(kHeart) != std::string_view::npos && hasHeartCodes(body))
        return ColourCodes::Heart;
    if (body.find('|') == std::string_view::npos) return ColourCodes::None;
    if (hasPipeCodes(body)) return ColourCodes::Pipe;
    if (hasCelerityCodes(body)) return ColourCodes::Celerity;
    return ColourCodes::None;
}

std::vector<CodedLine> applyColourCodes(std::string_view body, ColourCodes codes) {
    std::vector<CodedLine> out;
    Writer writer(out);
    Decoder decoder(codes, writer);
    bool first = true;
    formats::forEachShownLine(body, [&](std::string_view text) {
        if (!first) writer.lineEnd();
        first = false;
        if (!formats::isKludgeLine(text)) return decoder.line(text);
        writer.keep(text);
        return true;
    });
    if (first) out.clear();
    return out;
}

} // namespace ks::display
