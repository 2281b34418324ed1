#pragma once
// Find in the message: every place of the text box's lines that holds the
// text looked for (letter case ignored), the one the user stepped to, and
// their highlight in both views: the box's own highlight in the Edit Box
// view, painted cells in the Color Text view.

#include <string>
#include <string_view>
#include <vector>

#include "display/display_state.h"
#include "platform/canvas.h"
#include "platform/edit_box.h"

namespace ks::display {

// Palette colours of a match: black on yellow, the current one white on olive.
inline constexpr int kMatchInk = 0, kMatchPaper = 14, kCurrentInk = 15, kCurrentPaper = 6;

struct FindMatch {
    int line = 0, column = 0, length = 0;
    bool operator==(const FindMatch&) const = default;
};

// Every match in the box's lines, in reading order; matches in a line do not
// overlap. An empty text matches nothing.
std::vector<FindMatch> findMatches(const platform::EditBox& box, std::string_view text);

// What the find bar steps through.
enum class FindStep { Type, Next, Previous, Close };

// For the bar's status: the number of matches and the 1-based one shown (0
// when there is none).
struct FindResult {
    int matches = 0;
    int current = 0;
    bool operator==(const FindResult&) const = default;
};

struct FindState {
    std::string text; // CP437, as typed
    std::vector<FindMatch> matches;
    int current = -1;

    bool active() const { return !text.empty(); }
    FindResult result() const { return {static_cast<int>(matches.size()), current + 1}; }
    // Looks for text anew; the current match is the first from fromLine on.
    void search(const platform::EditBox& box, std::string_view newText, int fromLine);
    // The next or previous match, wrapping round at the ends.
    void step(bool forward);
};

// The matches as the box's highlights (edit-control positions).
std::vector<platform::TextHighlight> highlightsOf(const platform::EditBox& box,
                                                  const FindState& find);

// The matches painted over the Color Text view: each one's cells in the
// highlight colours where the plain painter draws the line's characters; in
// an @X message, whose codes move the characters, a frame round the row.
// ANSI art and pictures are painted as they are.
void paintMatches(platform::Canvas& canvas, const platform::EditBox& box, const DisplayState& state,
                  const Geometry& geometry, const FindState& find);

} // namespace ks::display
