// The painter of bodies with colour codes (Ctrl-A, pipe, heart, Celerity):
// the codes were applied when the body was laid out, so each row paints the
// box line's characters in the attributes kept beside it. A line changed
// since (a reply being written) paints light grey on black.

#include "display/painters.h"
#include "display/text_runs.h"

namespace ks::display {

namespace {

constexpr int kTextX = 3, kTextY = 61;

// The attributes of a box line: those laid out with it while it is unchanged.
std::string_view attributesOf(const DisplayState& state, int line, const std::string& text) {
    if (line < 0 || static_cast<std::size_t>(line) >= state.codedLines.size()) return {};
    const CodedLine& coded = state.codedLines[static_cast<std::size_t>(line)];
    return coded.glyphs == text ? std::string_view(coded.attributes) : std::string_view();
}

} // namespace

void paintColourCodes(platform::Canvas& canvas, const PaintSource& source) {
    const Geometry& g = source.geometry;
    const DisplayState& state = source.state;
    const int top = state.topLine;
    clearTextArea(canvas, g, 0, false);
    canvas.useFixedFont();
    const int rows = rowsToDraw(g.fixedRows(), source.box.lineCount(), top);
    const auto columns = static_cast<std::size_t>(g.columns());
    {
        TextRuns runs(canvas);
        for (int i = 0; i < rows; ++i) {
            const std::string s = source.box.lineText(top + i);
            const std::string_view a = attributesOf(state, top + i, s);
            for (std::size_t j = 0; j < s.size() && j < columns; ++j) {
                const auto attribute =
                    static_cast<unsigned char>(j < a.size() ? a[j] : kCodedDefault);
                runs.cell(kTextX + 8 * static_cast<int>(j), kTextY + 12 * i, s[j],
                          paletteColour(attribute & 15), paletteColour(attribute >> 4));
            }
        }
    }
    // Marked lines show inverted, as in the plain painter.
    for (int i = 0; i < rows; ++i)
        if (state.marked(top + i)) invertRow(canvas, g, {}, i);
}

} // namespace ks::display
