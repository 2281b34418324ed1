#pragma once
// What happens while the user types into the message text box: the word wrap
// at the margins, the left margin put before the first character of a line,
// and the hand-over of each finished word to the check while typing.

#include <optional>
#include <string>
#include <string_view>

#include "compose/host.h"
#include "platform/edit_box.h"

namespace ks::compose {

// Where a line longer than width breaks: at its last space before width that
// has text before it (the space becomes the line break), else, for a word
// longer than the line, at the first space after that word, so the word is
// never cut. A line with no such space, or of only spaces up to width, does
// not break (at is its length then, replacesSpace false).
struct LineBreak {
    int at = 0;
    bool replacesSpace = true;
};
[[nodiscard]] LineBreak findLineBreak(std::string_view line, int width);

// Word wrap of the caret's line, which is longer than the right margin: it is
// broken as findLineBreak says, the rest indented by the left margin and
// flowed into the next line of the paragraph, and so on down the paragraph.
// No line of only the margin is made, and no character is lost. The
// selection moves with the text.
void wordWrap(platform::EditBox& box, int leftMargin, int rightMargin);

// The quoted-line guard: a line whose first character is the first initial
// of the name, or whose second is its second initial (a space when the name
// has no space), is not touched while typing.
[[nodiscard]] bool isGuardedLine(std::string_view line, std::string_view from);

// The word a line that ends in a space offers to the check while typing: the
// text after its last inner space, without a final non-letter. start and end
// are offsets in the line (end not included); the range keeps the dropped
// character. nullopt when the line offers none or the word is shorter than 2.
struct TypedWord {
    std::string word;
    int start = 0, end = 0;
};
[[nodiscard]] std::optional<TypedWord> typedWord(std::string_view line);

// The typing handler: the text box's change notice.
void onTextChanged(Host& host);

} // namespace ks::compose
