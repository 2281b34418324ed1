#pragma once
// The two views of a message and moving through its lines: Refresh view,
// Reset text view, the scroll bar and Page Up / Page Down, line marks, the
// view and font commands, the slide show, First / Next / Previous / Last and
// the font chooser.

#include <string>

#include "display/display_state.h"
#include "display/header_panel.h"
#include "model/commands.h"
#include "model/config.h"
#include "platform/canvas.h"
#include "platform/edit_box.h"
#include "platform/main_window_host.h"
#include "platform/ui.h"

namespace ks::display {

inline constexpr int kScrollBarId = 831;
inline constexpr int kColorTextItem = model::cmd::kColorText, kEditBoxItem = model::cmd::kEditBox,
                     kSlideShowItem = model::cmd::kSlideShow;
inline constexpr int kUserErrorSound = 4; // "* User Error": scrolling past an end

// What the view operations work on; made afresh for each call from the
// application's state and the client size of the last size message.
struct View {
    platform::EditBox& box;
    platform::MainWindowHost& window;
    model::ConfigRecord& config;
    DisplayState& state;
    int clientWidth = 0, clientHeight = 0;

    bool colourTextView() const { return config.byte(model::cfg::kColourTextView) == 1; }
    Geometry geometry() const { return Geometry::of(config, clientWidth, clientHeight); }
};

// Paint of the main window: the header panel, then, in the Color Text view,
// the message in its painter.
void paintWindow(platform::Canvas& canvas, const View& view, const HeaderPanelData& header,
                 const packets::PacketFormats& formats);

// Refresh view: in the Edit Box view the text box shows and the scroll bar
// hides; in the Color Text view the window is repainted (unless the
// skip-next-paint flag was set, which this clears), the box hides and the
// scroll bar shows.
void refreshView(View& view);

// Page size P = (H - 91) / h (at least 1) and the rows R = (H - 82) / 12.
int pageSize(const View& view);
int viewRows(const View& view);

// Reset text view: top line 0, the scroll bar's range 0..(n - P - 1), or 0..1
// for a message shorter than a page, position 0, all marks cleared.
void resetTextView(View& view);

// The scroll bar's actions. Line and page steps return false at an end (the
// caller plays sound 4) and change nothing; dragging (to trackPosition, or
// where the scroll bar reports its box) and the top and bottom actions move
// only the scroll box.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom };
[[nodiscard]] bool scroll(View& view, ScrollAction action, int trackPosition = -1);
[[nodiscard]] bool lineDown(View& view);
[[nodiscard]] bool lineUp(View& view);
[[nodiscard]] bool pageDown(View& view); // command 434
[[nodiscard]] bool pageUp(View& view);   // command 433
// Home and End in the Color Text view: the text from its first line, or its
// last page shown; false when it is there already.
[[nodiscard]] bool toFirstLine(View& view);
[[nodiscard]] bool toLastPage(View& view);

// The painted text moved, if need be, so that a line shows (a found match).
void showLine(View& view, int line);

// The keys (and the wheel, a line a step) that move the painted text.
enum class ViewKey { LineUp, LineDown, PageUp, PageDown, Home, End, Space };

// A click in the text area at client height y: flips the mark of the line
// under it and repaints (the plain painter shows marks inverted). Clicks
// above the first row or below the last do nothing.
void toggleLineMarkAt(View& view, int y);

// Commands 258 (Color Text, also a right click on the header) and 259 (Edit
// Box, a left click on the header).
void colorText(View& view);
void editBox(View& view);
// Command 262: the chosen font and the fixed font in turn; KS.FNT is not written.
void toggleFont(View& view);

// Command 260: off when on; otherwise asks for the seconds between slides.
void slideShow(View& view, platform::Ui& ui);
// Opening a packet ends the slide show.
void stopSlideShow(View& view);
// Slide step: whether this tick of the one-second timer performs Next.
[[nodiscard]] bool slideStepDue(const DisplayState& state, int messageCount, int tickCounter);

// First (408), Last (411), Next (409, button 501), Previous (410, button 502):
// the pick-list position moves and the caller loads the message; at the ends
// the caller follows the end- and start-of-list rules of the pick lists, and
// with nothing to show it reports the no-messages text.
enum class Go { Load, NoMessages, AtEnd, AtStart };
Go goFirst(int& pickPosition, int messageCount);
Go goLast(int& pickPosition, int pickCount);
Go goNext(int& pickPosition, int pickCount);
Go goPrevious(int& pickPosition);

// Command 709: the font chooser from a copy of the font record; on OK the
// font and the saved font height take the chosen font and KS.FNT is written
// (a failure is reported). Refresh view either way.
void chooseFont(View& view, platform::Ui& ui, const std::string& startDirectory);

} // namespace ks::display
