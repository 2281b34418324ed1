// The ANSI painter: ANSI art on an 80-column screen drawn from the first line
// of the text box; the screen rows scroll with the top line. Sequence
// parameters are read backwards from the final character by fixed positions,
// so of one- and two-digit parameters the last three count.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/painters.h"
#include "display/text_runs.h"

namespace ks::display {

namespace {

constexpr int kScreenColumns = 80;
constexpr int kCellX = 3, kCellY = 59;
constexpr char kEscape = 27;

// A line with positions outside it reading as NUL: neither digit nor ';'.
class Line {
  public:
    explicit Line(std::string_view s) : s_(s) {}
    char at(long i) const { return i >= 0 && i < size() ? s_[static_cast<std::size_t>(i)] : '\0'; }
    long size() const { return static_cast<long>(s_.size()); }
    bool digit(long i) const { return at(i) >= '0' && at(i) <= '9'; }
    bool semicolon(long i) const { return at(i) == ';'; }
    // The number ending at e: the two characters e-1, e when e-1 is a digit
    // (read as far as they are digits), else the digit at e, else 0.
    int numberEndingAt(long e) const {
        if (digit(e - 1)) return digit(e) ? 10 * value(e - 1) + value(e) : value(e - 1);
        return digit(e) ? value(e) : 0;
    }
    bool isNumberEndingAt(long e) const { return digit(e - 1) || digit(e); }
    // Up to two digits from i on.
    int twoDigitsFrom(long i) const {
        return digit(i + 1) ? 10 * value(i) + value(i + 1) : value(i);
    }
    int value(long i) const { return at(i) - '0'; }

  private:
    std::string_view s_;
};

struct Cursor {
    int x = 0, y = 0;
};

// Foreground and background of 30..37 and 40..47: bright forms first, the
// bold rule takes 8 off.
constexpr int kForeground[] = {8, 12, 10, 14, 9, 13, 11, 15};
constexpr int kBackground[] = {0, 4, 2, 6, 1, 5, 3, 7};
// The palette entries of the 256-colour indexes 0..15 (ANSI order: black,
// red, green, yellow, blue, magenta, cyan, white, then bright).
constexpr int kIndexedColours[] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The parameters of a sequence read forward: numbers between ';'s, an empty
// one 0.
std::vector<int> parametersOf(const Line& s, long from, long m) {
    std::vector<int> out{0};
    for (long i = from; i < m; ++i) {
        if (s.semicolon(i))
            out.push_back(0);
        else
            out.back() = std::min(out.back() * 10 + s.value(i), 100000);
    }
    return out;
}

// Whether the parameters hold a 256-colour (38;5;n) or 24-bit (38;2;r;g;b)
// form, or their background forms 48.
bool hasExtendedColour(const std::vector<int>& p) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if ((p[i] == 38 || p[i] == 48) && (p[i + 1] == 5 || p[i + 1] == 2)) return true;
    return false;
}

std::uint8_t channel(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The art's walk. Without runs it draws nothing and only finds the lowest
// row a character lands on.
class AnsiScreen {
  public:
    AnsiScreen() = default;
    AnsiScreen(TextRuns& runs, int top, int columns, int rows, bool exactColours)
        : runs_(&runs), top_(top), columns_(columns), rows_(rows), exact_(exactColours) {}

    int lowestRow() const { return lowest_; }

    // One line of the box; false when it ends the art (a tear line).
    bool line(std::string_view text) {
        if (text.empty() || text.find("[ANSIART]") != std::string_view::npos) return true;
        const Line s(text);
        long k = 0;
        while (k < s.size()) {
            if ((s.at(k) == kEscape || s.at(k) == '`') && s.at(k + 1) == '[') {
                long m = k + 2;
                while (s.digit(m) || s.semicolon(m))
                    ++m;
                k = apply(s, k + 2, m);
            } else {
                draw(s.at(k));
                ++k;
            }
            if (cursor_.x > kScreenColumns - 1) {
                cursor_.x = 0;
                ++cursor_.y;
            }
        }
        cursor_.x = 0;
        ++cursor_.y;
        return text.substr(0, 2) != "--";
    }

  private:
    void draw(char c) {
        lowest_ = std::max(lowest_, cursor_.y);
        const int row = cursor_.y - top_;
        if (runs_ && cursor_.x < columns_ && row >= 0 && row < rows_)
            runs_->cell(kCellX + 8 * cursor_.x, kCellY + 12 * row, c,
                        fgExact_.value_or(paletteColour(fg_)),
                        bgExact_.value_or(paletteColour(bg_)));
        ++cursor_.x;
    }

    // Applies the sequence from `from` to its final character at m; returns
    // where the walk goes on.
    long apply(const Line& s, long from, long m) {
        const char f = s.at(m);
        switch (f) {
        case 's':
            saved_ = cursor_;
            break;
        case 'u':
            cursor_ = saved_;
            break;
        case 'A':
            cursor_.y = std::max(0, cursor_.y - count(s, m));
            break;
        case 'B':
            cursor_.y += count(s, m);
            break;
        case 'C':
            cursor_.x += count(s, m);
            break;
        case 'D':
            cursor_.x = std::max(0, cursor_.x - count(s, m));
            break;
        case 'H':
        case 'f':
            position(s, m);
            break;
        case 'J':
            cursor_ = {1, 1}; // nothing is erased
            break;
        case 'K':
            break;
        case '?':
            return m + 3;
        case 'm':
            if (const auto p = parametersOf(s, from, m); hasExtendedColour(p))
                extendedColours(p);
            else
                colours(s, m);
            break;
        default:
            return m; // not a sequence we know: the character is text
        }
        return m + 1;
    }

    static int count(const Line& s, long m) {
        return s.isNumberEndingAt(m - 1) ? s.numberEndingAt(m - 1) : 1;
    }

    void position(const Line& s, long m) {
        if (s.semicolon(m - 3) || s.semicolon(m - 2)) {
            cursor_.x = s.numberEndingAt(m - 1);
        } else {
            cursor_.y = s.numberEndingAt(m - 1);
            cursor_.x = 0;
        }
        if (s.semicolon(m - 3)) {
            if (s.digit(m - 5))
                cursor_.y = s.twoDigitsFrom(m - 5);
            else if (s.digit(m - 4))
                cursor_.y = s.value(m - 4);
        }
        if (s.semicolon(m - 2)) {
            if (s.digit(m - 4))
                cursor_.y = s.twoDigitsFrom(m - 4);
            else if (s.digit(m - 3))
                cursor_.y = s.value(m - 3);
        }
    }

    void colours(const Line& s, long m) {
        const int p1 = s.numberEndingAt(m - 1);
        int p2 = -1, p3 = -1;
        if (s.semicolon(m - 3)) p2 = s.numberEndingAt(m - 4);
        if (s.semicolon(m - 2)) p2 = s.numberEndingAt(m - 3);
        if (s.semicolon(m - 6)) p3 = s.numberEndingAt(m - 7);
        if (s.semicolon(m - 5)) p3 = s.numberEndingAt(m - 6);
        if (s.semicolon(m - 4)) p3 = s.numberEndingAt(m - 5);
        classicColours({p1, p2, p3});
    }

    // Foreground 15, then each parameter by the table; 0 and 1 turn bold
    // off and on, and without bold the foreground is the dark form.
    void classicColours(const std::vector<int>& parameters) {
        fg_ = 15;
        fgExact_.reset();
        for (int p : parameters) {
            if (p >= 30 && p <= 37) fg_ = kForeground[p - 30];
            if (p >= 40 && p <= 47) bg_ = kBackground[p - 40], bgExact_.reset();
            if (p == 7) fg_ = 0, bg_ = 15, bgExact_.reset();
        }
        for (int p : parameters)
            if (p == 0) bold_ = false;
        for (int p : parameters)
            if (p == 1) bold_ = true;
        if (!bold_) fg_ = std::max(0, fg_ - 8);
    }

    // A sequence with 38;5;n, 38;2;r;g;b or their 48 forms, read forward:
    // its other parameters as the table says, then those colours, in the
    // nearest palette colour or, by the setting, exactly.
    void extendedColours(const std::vector<int>& p) {
        std::vector<int> classic;
        std::optional<platform::Rgb> fg, bg;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const bool extended = (p[i] == 38 || p[i] == 48) && i + 1 < p.size();
            std::optional<platform::Rgb> colour;
            if (extended && p[i + 1] == 5 && i + 2 < p.size()) {
                colour = indexedColour(p[i + 2]);
            } else if (extended && p[i + 1] == 2 && i + 4 < p.size()) {
                colour = shown({channel(p[i + 2]), channel(p[i + 3]), channel(p[i + 4])});
            } else {
                classic.push_back(p[i]);
                continue;
            }
            (p[i] == 38 ? fg : bg) = colour;
            i += p[i + 1] == 5 ? 2 : 4;
        }
        if (!classic.empty()) classicColours(classic);
        if (fg) fgExact_ = fg;
        if (bg) bgExact_ = bg;
    }

    platform::Rgb indexedColour(int n) const {
        if (n < 16) return paletteColour(kIndexedColours[std::max(n, 0)]);
        return shown(xtermColour(n));
    }
    platform::Rgb shown(platform::Rgb colour) const {
        return exact_ ? colour : paletteColour(nearestPaletteIndex(colour));
    }

    TextRuns* runs_ = nullptr;
    int top_ = 0, columns_ = 0, rows_ = 0;
    bool exact_ = false;
    int lowest_ = -1;
    Cursor cursor_, saved_; // the saved cursor starts at the top-left corner
    int fg_ = 15, bg_ = 0;
    // A 256-colour or 24-bit colour in force instead of fg_ or bg_.
    std::optional<platform::Rgb> fgExact_, bgExact_;
    bool bold_ = true;
};

// Every line of the box in the walk, up to a tear line.
void walk(AnsiScreen& screen, const platform::EditBox& box) {
    const int n = box.lineCount();
    for (int i = 0; i < n; ++i)
        if (!screen.line(box.lineText(i))) break;
}

} // namespace

int ansiScreenRows(const platform::EditBox& box) {
    AnsiScreen screen;
    walk(screen, box);
    return std::max(box.lineCount(), screen.lowestRow() + 1);
}

void paintAnsi(platform::Canvas& canvas, const PaintSource& source) {
    clearTextArea(canvas, source.geometry, 0, false);
    canvas.useFixedFont();
    // A cursor move may put text below the box's last line: the screen is as
    // tall as the lowest row written.
    const int top = source.state.topLine;
    TextRuns runs(canvas);
    AnsiScreen screen(runs, top, source.geometry.columns(),
                      rowsToDraw(source.geometry.fixedRows(), ansiScreenRows(source.box), top),
                      source.exactAnsiColours);
    walk(screen, source.box);
}

} // namespace ks::display
