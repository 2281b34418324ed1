#pragma once
// The four painters of the Color Text view. Each paints the lines of the
// message text box into the text area below the header panel; nothing is
// cached, every painting works from the box's lines.

#include <string>

#include "display/display_state.h"
#include "model/config.h"
#include "platform/canvas.h"
#include "platform/edit_box.h"

namespace ks::display {

struct PaintSource {
    const platform::EditBox& box;
    const DisplayState& state;
    std::string to; // the message's addressee, for the initials of its quotes
    Geometry geometry;
    bool exactAnsiColours = false; // 24-bit ANSI exactly, not the nearest palette colour
};

// Clear text area: (0, 59)-(R, H - 23) in a palette colour; wide reaches
// R + 15 (the picture painter).
void clearTextArea(platform::Canvas& canvas, const Geometry& geometry, int colourIndex, bool wide);

// Quote, tag and message colours in the working colours and the chosen font.
void paintPlain(platform::Canvas& canvas, const PaintSource& source);
// "@X" colour codes: "@X", background digit, foreground digit.
void paintAtX(platform::Canvas& canvas, const PaintSource& source);
// ANSI art: an 80-column screen from the box's first line, scrolled by the top line.
void paintAnsi(platform::Canvas& canvas, const PaintSource& source);
// The rows of that screen: the box's lines, or more where a cursor move
// writes below the last of them.
int ansiScreenRows(const platform::EditBox& box);
// "!|" command lines of the RIPscrip subset; the picture does not scroll.
void paintPicture(platform::Canvas& canvas, const PaintSource& source);

// The colour codes of today's doors, applied at layout: each box line in
// the attributes laid out beside it.
void paintColourCodes(platform::Canvas& canvas, const PaintSource& source);

// The painter the display kind chooses: @X, else ANSI, else picture, else
// colour codes, else plain.
void paintMessageArea(platform::Canvas& canvas, const PaintSource& source);

// Inverts the band of a row of the plain painter's font (a marked line).
void invertRow(platform::Canvas& canvas, const Geometry& geometry, const platform::FontRecord& font,
               int row);

// Rows the painters draw: their own row count, but no more than the lines
// from the top line on.
int rowsToDraw(int painterRows, int lineCount, int topLine);

} // namespace ks::display
