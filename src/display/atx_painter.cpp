// The @X painter: "@X" and two digits, background first, set the colours of
// the text after them; the colours carry over from line to line.

#include "display/painters.h"
#include "display/text_runs.h"

namespace ks::display {

namespace {

constexpr int kTextX = 3, kTextY = 61;

int foregroundOf(char d) {
    if (d >= '0' && d <= '9') return d - '0';
    if (d >= 'A' && d <= 'E') return 10 + (d - 'A');
    return 15;
}

// '1'..'7' and '9'..'F' give the dark colours 1..7; anything else black.
int backgroundOf(char d) {
    if (d >= '1' && d <= '7') return d - '0';
    if (d == '9') return 1;
    if (d >= 'A' && d <= 'F') return 2 + (d - 'A');
    return 0;
}

char at(const std::string& s, std::size_t i) {
    return i < s.size() ? s[i] : '\0';
}

} // namespace

void paintAtX(platform::Canvas& canvas, const PaintSource& source) {
    const Geometry& g = source.geometry;
    const int top = source.state.topLine;
    clearTextArea(canvas, g, 0, false);
    canvas.useFixedFont();
    platform::Rgb ink = paletteColour(15), paper{0, 0, 0};
    const int rows = rowsToDraw(g.fixedRows(), source.box.lineCount(), top);
    const std::size_t columns = static_cast<std::size_t>(g.columns());
    TextRuns runs(canvas);
    for (int i = 0; i < rows; ++i) {
        const std::string s = source.box.lineText(top + i);
        std::size_t j = 0, k = 0;
        while (j < columns && k < s.size()) {
            if (s[k] == '@' && at(s, k + 1) == 'X') {
                paper = paletteColour(backgroundOf(at(s, k + 2)));
                ink = paletteColour(foregroundOf(at(s, k + 3)));
                k += 4;
                continue;
            }
            runs.cell(kTextX + 8 * static_cast<int>(j), kTextY + 12 * i, s[k], ink, paper);
            ++j, ++k;
        }
    }
}

} // namespace ks::display
