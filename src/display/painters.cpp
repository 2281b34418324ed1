/*
 * Picks the one painter that suits the message's kind and holds the helpers for clearing the area,
 * counting rows and inverting a marked row. The kinds are tested in a fixed order, so a message
 * flagged both @X and ANSI is painted as @X.
 */
#include "display/painters.h"

#include <algorithm>

namespace ks::display {

void clearTextArea(platform::Canvas& canvas, const Geometry& g, int colourIndex, bool wide) {
    const int right = g.right() + (wide ? 15 : 0);
    const int height = g.bottom() - Geometry::kTextTop;
    if (right <= 0 || height <= 0) return;
    canvas.fillRect(0, Geometry::kTextTop, right, height, paletteColour(colourIndex));
}

void invertRow(platform::Canvas& canvas, const Geometry& g, const platform::FontRecord& font,
               int row) {
    const int h = rowHeight(font);
    // The bands of a chosen font start three pixels lower than its text rows.
    const int y = font.usesFixedFont() ? 61 + 12 * row : 64 + h * row;
    const int width = g.markRight() - 1;
    if (width > 0) canvas.invert(1, y, width, h);
}

int rowsToDraw(int painterRows, int lineCount, int topLine) {
    return std::max(0, std::min({painterRows, lineCount, lineCount - topLine}));
}

void paintMessageArea(platform::Canvas& canvas, const PaintSource& source) {
    const DisplayKind& kind = source.state.kind;
    if (kind.atX)
        paintAtX(canvas, source);
    else if (kind.ansi)
        paintAnsi(canvas, source);
    else if (kind.picture)
        paintPicture(canvas, source);
    else if (kind.codes != ColourCodes::None)
        paintColourCodes(canvas, source);
    else
        paintPlain(canvas, source);
}

} // namespace ks::display
