/*
 * Searches the text box line by line without regard to letter case and shows the hits either as
 * ranges for the box's highlight or as painting on the canvas. FindState keeps the matches and an
 * index into them, and both outputs compare that index to pick out the current match. Matches hold
 * lines and columns as they stood at the search, so search must run again once the box's text
 * changes.
 */
#include "display/message_find.h"

#include <algorithm>

#include "core/text.h"
#include "display/painters.h"
#include "display/palette.h"

namespace ks::display {

namespace {

constexpr int kTextX = 3, kTextY = 61;

std::string upper(std::string_view text) {
    return core::toUpper(text);
}

void paintPlainMatch(platform::Canvas& canvas, const std::string& line, const FindMatch& m, int y,
                     std::size_t columns, bool current) {
    const auto column = static_cast<std::size_t>(m.column);
    // A match that starts past the drawn columns is left out, and this check also keeps the
    // subtraction below from wrapping round. With 80 columns, a match at column 78 of length 5 is
    // cut to 2 characters.
    if (column >= columns) return;
    const std::size_t length = std::min(static_cast<std::size_t>(m.length), columns - column);
    // Measured in the font now selected, as characters may differ in width, so the caller must
    // select the font first.
    const int x = kTextX + canvas.textWidth(line.substr(0, column));
    canvas.textOpaque(x, y, line.substr(column, length),
                      paletteColour(current ? kCurrentInk : kMatchInk),
                      paletteColour(current ? kCurrentPaper : kMatchPaper));
}

} // namespace

std::vector<FindMatch> findMatches(const platform::EditBox& box, std::string_view text) {
    std::vector<FindMatch> matches;
    if (text.empty()) return matches;
    const std::string wanted = upper(text);
    const int lines = box.lineCount();
    for (int line = 0; line < lines; ++line) {
        const std::string s = upper(box.lineText(line));
        for (auto at = s.find(wanted); at != std::string::npos; at = s.find(wanted, at + 1)) {
            matches.push_back({line, static_cast<int>(at), static_cast<int>(wanted.size())});
            // Together with the at + 1 above this resumes just past the match: "aa" in "aaaa" is
            // found at 0 and 2, not at 1.
            at += wanted.size() - 1;
        }
    }
    return matches;
}

void FindState::search(const platform::EditBox& box, std::string_view newText, int fromLine) {
    text = newText;
    matches = findMatches(box, text);
    auto from = std::find_if(matches.begin(), matches.end(),
                             [fromLine](const FindMatch& m) { return m.line >= fromLine; });
    // With no match from fromLine on, the choice wraps to the first one; -1 is kept for an empty
    // list, which makes result() report 0.
    if (matches.empty())
        current = -1;
    else
        current = from == matches.end() ? 0 : static_cast<int>(from - matches.begin());
}

void FindState::step(bool forward) {
    const int n = static_cast<int>(matches.size());
    if (n == 0) return;
    // Adding n - 1 keeps the dividend from going negative: from match 0 of 5, a step back gives (0
    // + 4) % 5 = 4.
    current = forward ? (current + 1) % n : (current + n - 1) % n;
}

std::vector<platform::TextHighlight> highlightsOf(const platform::EditBox& box,
                                                  const FindState& find) {
    std::vector<platform::TextHighlight> ranges;
    for (std::size_t i = 0; i < find.matches.size(); ++i) {
        const FindMatch& m = find.matches[i];
        const int start = box.lineIndex(m.line) + m.column;
        ranges.push_back({start, start + m.length, static_cast<int>(i) == find.current});
    }
    return ranges;
}

void paintMatches(platform::Canvas& canvas, const platform::EditBox& box, const DisplayState& state,
                  const Geometry& geometry, const FindState& find) {
    const DisplayKind& kind = state.kind;
    if (find.matches.empty() || kind.ansi || kind.picture) return;
    const bool plain = !kind.atX;
    // For plain text the row height and row count must be those of paintPlain, or the cells would
    // miss the characters it drew.
    const int h = plain ? rowHeight(state.font) : 12;
    const int rows = rowsToDraw(plain ? geometry.rowsOf(h) : geometry.fixedRows(), box.lineCount(),
                                state.topLine);
    if (plain && !state.font.usesFixedFont())
        canvas.useFont(state.font);
    else
        canvas.useFixedFont();
    const auto columns = static_cast<std::size_t>(geometry.columns());
    for (std::size_t i = 0; i < find.matches.size(); ++i) {
        const FindMatch& m = find.matches[i];
        const int row = m.line - state.topLine;
        if (row < 0 || row >= rows) continue;
        const bool current = static_cast<int>(i) == find.current;
        const int y = kTextY + row * h;
        if (plain)
            paintPlainMatch(canvas, box.lineText(m.line), m, y, columns, current);
        else if (geometry.markRight() > 2)
            canvas.frameRect(1, y, geometry.markRight() - 1, h,
                             paletteColour(current ? kCurrentPaper : kMatchPaper));
    }
}

} // namespace ks::display
