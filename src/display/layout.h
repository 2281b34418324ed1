#pragma once
// Lay out body and Show text file: the message text box receives the lines of
// a message body or a text file, and the display kind is set from what they
// hold.

#include <string>
#include <string_view>
#include <vector>

#include "display/display_state.h"
#include "formats/current_message.h"
#include "model/config.h"
#include "platform/edit_box.h"

namespace ks::display {

inline constexpr std::size_t kBreakSearchFrom = 70; // a long line breaks at a space at 70..80
inline constexpr std::size_t kLongLine = 80;
inline constexpr std::size_t kHardBreak = 250;

// The text-box text of a body: each 0xE3, CR LF, LF or lone CR ends a line
// (CR LF); lines longer than 80 characters break at the first space at
// offsets 70..80, or every 250 characters when there is none and more than
// 250 remain; a tab becomes leftMargin + 1 spaces. Text after the last line
// end is shown unless it is only spaces.
std::string bodyLines(std::string_view body, int leftMargin);

// The box text of a body whose colour codes were applied: laid out as
// bodyLines does, each laid-out line's attributes in laidOut.
std::string codedBodyLines(const std::vector<CodedLine>& lines, int leftMargin,
                           std::vector<CodedLine>& laidOut);

// @X, else ESC "[" or "`[" (ANSI), else "!|" (picture), else the colour
// codes of today's doors.
DisplayKind displayKindOf(std::string_view body);

// The body as the box shows it (and a reply quotes it): a UTF-8 body in
// CP437, and without its kludge lines when they are hidden.
std::string shownBody(std::string_view body, bool hideKludges);

// Lay out body: NUL bytes within the body's stated length, (block count - 1)
// x 128 bytes, become spaces in the buffer (so the stored body shows them as
// spaces too); then the lines go into the box and the display kind is set.
// busy is set while the box is filled.
void layOutBody(formats::CurrentMessage& message, const model::ConfigRecord& config,
                platform::EditBox& box, DisplayState& state, bool& busy);

// Show text file: the file WORK/fileName (name found whatever its letter
// case) line by line, up to 255 characters a line, into the box. A line with
// "@X" sets the @X kind, else one with ESC "[" or "`[" the ANSI kind; picture
// lines are not recognised here. False (box emptied, kind clear) when the
// file cannot be read.
[[nodiscard]] bool showTextFile(const std::string& workDirectory, const std::string& fileName,
                                platform::EditBox& box, DisplayState& state, bool& busy);

} // namespace ks::display
