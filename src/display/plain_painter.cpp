// The plain painter: quote lines, the tag area at the end of a message and
// ordinary lines, each in its working colour.

#include <string>
#include <string_view>

#include "display/painters.h"

namespace ks::display {

namespace {

constexpr int kNoTagStart = 999;
constexpr int kTextX = 3, kTextY = 61;
constexpr std::size_t kQuoteReach = 6; // quote marks count within the first six characters
constexpr int kTagLinesFromEnd = 8;

// A character of a line, NUL past its end (as the line's terminator reads).
char at(std::string_view s, std::size_t i) {
    return i < s.size() ? s[i] : '\0';
}

bool high(char c) {
    return static_cast<unsigned char>(c) > 127;
}

// The addressee's initials: the first character and the one after the first
// space; "AZ" for mail to ALL.
std::string initialsOf(std::string_view to) {
    if (to.find("ALL  ") != std::string_view::npos) return "AZ";
    std::string initials;
    if (to.empty()) return initials;
    initials += to.front();
    std::size_t space = to.find(' ');
    if (space != std::string_view::npos && at(to, space + 1) != '\0') initials += to[space + 1];
    return initials;
}

bool startsTagArea(std::string_view s) {
    return (s.substr(0, 3) == "---" && s.find("----") == std::string_view::npos) ||
           (s.substr(0, 3) == "..." && s.find("....") == std::string_view::npos);
}

enum class LineColour { Message, Quote, Tag };

struct QuoteRules {
    std::string initials;
    char q = '\0'; // the quote mark after the initials, once seen
    int tagStart = kNoTagStart;

    LineColour classify(std::string_view s, int row, int linesFromHere) {
        if (row >= tagStart) return LineColour::Tag;
        const std::size_t a = s.find('>'), b = s.find('<');
        const bool hasA = a != std::string_view::npos, hasB = b != std::string_view::npos;
        if (hasA && hasB && a < b) return LineColour::Quote;
        if (hasA && !hasB && a < kQuoteReach) return LineColour::Quote;
        if (!initials.empty() && s.find(initials) < kQuoteReach) {
            q = at(s, 2);
            return LineColour::Quote;
        }
        if ((at(s, 1) == ' ' && at(s, 2) == q) || high(at(s, 0)) || high(at(s, 1)))
            return LineColour::Quote;
        if (startsTagArea(s) && linesFromHere < kTagLinesFromEnd) {
            tagStart = row;
            return LineColour::Tag;
        }
        return LineColour::Message;
    }
};

} // namespace

void paintPlain(platform::Canvas& canvas, const PaintSource& source) {
    const Geometry& g = source.geometry;
    const DisplayState& state = source.state;
    const WorkingColours& colours = state.colours;
    clearTextArea(canvas, g, colours[kBackgroundSection], false);
    if (state.font.usesFixedFont())
        canvas.useFixedFont();
    else
        canvas.useFont(state.font);
    const int h = rowHeight(state.font);
    const int n = source.box.lineCount();
    const int rows = rowsToDraw(g.rowsOf(h), n, state.topLine);
    const auto columns = static_cast<std::size_t>(g.columns());
    const platform::Rgb byColour[] = {paletteColour(colours[kMessageSection]),
                                      paletteColour(colours[kQuoteSection]),
                                      paletteColour(colours[kTagSection])};
    QuoteRules rules{initialsOf(source.to)};
    for (int i = 0; i < rows; ++i) {
        const int line = state.topLine + i;
        std::string s = source.box.lineText(line);
        const LineColour colour = rules.classify(s, i, n - line);
        if (s.size() > columns) s.resize(columns);
        if (!s.empty()) canvas.text(kTextX, kTextY + i * h, s, byColour[static_cast<int>(colour)]);
        if (state.marked(line)) invertRow(canvas, g, state.font, i);
    }
}

} // namespace ks::display
