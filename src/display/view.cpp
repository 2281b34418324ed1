/*
 * Drives what the main window shows: the switch between text box and painted view, scrolling, line
 * marks, the font, the slide show and steps through the pick list. The line and page functions
 * change topLine and the scroll position in the View's state, then call refreshView, and report
 * false when there is nowhere to go. The two are kept apart, as the position has its own limit,
 * scrollMax. resetTextView sets that limit and drops the old marks, so it must run when the
 * message changes.
 */
#include "display/view.h"

#include <algorithm>

#include "core/text.h"
#include "display/painters.h"
#include "model/application.h"
#include "model/message_box.h"

namespace ks::display {

namespace {

namespace cfg = model::cfg;

// The rows the view scrolls through: ANSI art may write below the box's last line.
int lineCount(const View& view) {
    const DisplayKind& kind = view.state.kind;
    // Testing atX here follows paintMessageArea, where @X wins over ANSI.
    if (kind.ansi && !kind.atX) return ansiScreenRows(view.box);
    return view.box.lineCount();
}

void setScrollPos(View& view, int position) {
    view.state.scrollPos = std::clamp(position, 0, view.state.scrollMax);
    view.window.setScrollPos(kScrollBarId, view.state.scrollPos);
}

} // namespace

void paintWindow(platform::Canvas& canvas, const View& view, const HeaderPanelData& header) {
    drawHeaderPanel(canvas, view.config, header, view.clientWidth);
    if (view.colourTextView())
        paintMessageArea(canvas, {view.box, view.state, header.fields.to.text(), view.geometry(),
                                  view.config.flag(model::cfg::kExactAnsiColours)});
}

void refreshView(View& view) {
    if (!view.colourTextView()) {
        view.window.setVisible(kScrollBarId, false);
        view.box.show();
        return;
    }
    // The request to skip holds for one refresh and is used up here; the box and scroll bar are
    // still switched.
    if (view.state.skipNextPaint)
        view.state.skipNextPaint = false;
    else
        view.window.repaint(0);
    view.box.hide();
    view.window.setVisible(kScrollBarId, true);
}

int pageSize(const View& view) {
    // At least 1, so a very low window still gives a page. A client height of 400 with rows of 12
    // gives 309 / 12 = 25.
    return std::max(1, (view.clientHeight - 91) / rowHeight(view.state.font));
}

int viewRows(const View& view) {
    return view.geometry().fixedRows();
}

void resetTextView(View& view) {
    DisplayState& s = view.state;
    s.topLine = 0;
    const int n = lineCount(view), p = pageSize(view);
    // 100 lines and a page of 20 give a range of 0 to 79; a message that fits gets 0 to 1. This
    // must be set before setScrollPos, which clamps to scrollMax.
    s.scrollMax = p < n ? n - p - 1 : 1;
    view.window.setScrollRange(kScrollBarId, 0, s.scrollMax);
    setScrollPos(view, 0);
    if (view.colourTextView()) view.window.setVisible(kScrollBarId, true);
    s.lineMarks.reset();
}

bool lineDown(View& view) {
    DisplayState& s = view.state;
    if (s.topLine >= lineCount(view) - viewRows(view)) return false;
    setScrollPos(view, s.scrollPos + 1);
    ++s.topLine;
    refreshView(view);
    return true;
}

bool lineUp(View& view) {
    DisplayState& s = view.state;
    if (s.topLine <= 0) return false;
    setScrollPos(view, s.scrollPos - 1);
    --s.topLine;
    refreshView(view);
    return true;
}

bool pageDown(View& view) {
    DisplayState& s = view.state;
    const int n = lineCount(view), p = pageSize(view);
    if (s.topLine >= n - p - 1) return false;
    // Moves a page less one line, so the last line of the page stays in sight: with a page of 20,
    // from 0 to 19. Near the end n - p wins, as from 70 to 80 with 100 lines.
    s.topLine = std::min(s.topLine + p - 1, n - p);
    setScrollPos(view, s.topLine);
    refreshView(view);
    return true;
}

bool pageUp(View& view) {
    DisplayState& s = view.state;
    if (s.topLine <= 0) return false;
    const int p = pageSize(view);
    s.topLine = s.topLine <= p ? 0 : s.topLine - p - 1;
    setScrollPos(view, s.topLine);
    refreshView(view);
    return true;
}

bool toFirstLine(View& view) {
    DisplayState& s = view.state;
    if (s.topLine <= 0) return false;
    setScrollPos(view, 0);
    s.topLine = 0;
    refreshView(view);
    return true;
}

bool toLastPage(View& view) {
    DisplayState& s = view.state;
    const int last = std::max(0, lineCount(view) - viewRows(view));
    if (s.topLine >= last) return false;
    // Shifts the position by as many lines as the top line is about to move, so it must come
    // before topLine changes.
    setScrollPos(view, s.scrollPos + last - s.topLine);
    s.topLine = last;
    refreshView(view);
    return true;
}

bool scroll(View& view, ScrollAction action, int trackPosition) {
    bool moved = true;
    switch (action) {
    case ScrollAction::LineDown:
        moved = lineDown(view);
        break;
    case ScrollAction::LineUp:
        moved = lineUp(view);
        break;
    case ScrollAction::PageDown:
        moved = pageDown(view);
        break;
    case ScrollAction::PageUp:
        moved = pageUp(view);
        break;
    case ScrollAction::Track:
        // Dragging records the position only; topLine stays as it is and nothing is repainted. A
        // negative trackPosition means the window is asked.
        view.state.scrollPos =
            std::clamp(trackPosition >= 0 ? trackPosition : view.window.scrollPos(kScrollBarId), 0,
                       view.state.scrollMax);
        return true;
    case ScrollAction::Top:
        setScrollPos(view, 0);
        return true;
    case ScrollAction::Bottom:
        setScrollPos(view, view.state.scrollMax);
        return true;
    }
    // At an end the scroll box stays where it was.
    if (!moved) view.window.setScrollPos(kScrollBarId, view.state.scrollPos);
    return moved;
}

void showLine(View& view, int line) {
    DisplayState& s = view.state;
    const int rows = std::max(1, viewRows(view));
    if (line >= s.topLine && line < s.topLine + rows) return;
    // A little of what comes before the line shows above it.
    s.topLine = std::clamp(line - rows / 4, 0, std::max(0, lineCount(view) - 1));
    setScrollPos(view, s.topLine);
    view.window.repaint(0);
}

void toggleLineMarkAt(View& view, int y) {
    const platform::FontRecord& font = view.state.font;
    // Unsigned, so a click above the first row gives a row far past the last.
    const unsigned row = font.usesFixedFont() ? static_cast<unsigned>(y - 60) / 12u
                                              : static_cast<unsigned>(y - 64) /
                                                    static_cast<unsigned>(rowHeight(font));
    if (row >= static_cast<unsigned>(viewRows(view))) return;
    const int line = static_cast<int>(row) + view.state.topLine;
    if (line >= 0 && line < kLineMarks) view.state.lineMarks.flip(static_cast<std::size_t>(line));
    view.window.repaint(0);
}

void colorText(View& view) {
    view.config.setByte(cfg::kColourTextView, 1);
    view.window.checkMenuItem(kColorTextItem, true);
    view.window.checkMenuItem(kEditBoxItem, false);
    // Hiding the box repaints the window by itself: paint only then.
    view.state.skipNextPaint = true;
    refreshView(view);
}

void editBox(View& view) {
    view.config.setByte(cfg::kColourTextView, 0);
    view.window.checkMenuItem(kEditBoxItem, true);
    view.window.checkMenuItem(kColorTextItem, false);
    refreshView(view);
}

void toggleFont(View& view) {
    DisplayState& s = view.state;
    // Swaps the height with the saved one: 16 and 0 become 0 and 16, and the next call turns them
    // back. When both are 0 nothing changes.
    if (s.font.height != 0) {
        s.savedFontHeight = s.font.height;
        s.font.height = 0;
    } else {
        s.font.height = s.savedFontHeight;
        s.savedFontHeight = 0;
    }
    refreshView(view);
}

void slideShow(View& view, platform::Ui& ui) {
    DisplayState& s = view.state;
    if (s.slideShowOn) {
        stopSlideShow(view);
        return;
    }
    auto answer = ui.input(model::kApplicationTitle,
                           "Seconds between slides:", std::to_string(s.slideShowSeconds));
    if (!answer || answer->empty()) return;
    // Only the low byte is kept: 300 becomes 44, while 256 becomes 0 and leaves the show off.
    s.slideShowSeconds = static_cast<std::uint8_t>(core::leadingInt(*answer) & 0xFF);
    if (s.slideShowSeconds != 0) {
        s.slideShowOn = true;
        view.window.checkMenuItem(kSlideShowItem, true);
    }
}

void stopSlideShow(View& view) {
    view.state.slideShowOn = false;
    view.window.checkMenuItem(kSlideShowItem, false);
}

bool slideStepDue(const DisplayState& state, int messageCount, int tickCounter) {
    // The test for 0 seconds must stand before the remainder, which would otherwise divide by
    // zero. With 5 seconds the ticks 0, 5 and 10 are due.
    return state.slideShowOn && messageCount > 0 && state.slideShowSeconds != 0 &&
           tickCounter % state.slideShowSeconds == 0;
}

Go goFirst(int& pickPosition, int messageCount) {
    if (messageCount <= 0) return Go::NoMessages;
    pickPosition = 1;
    return Go::Load;
}

Go goLast(int& pickPosition, int pickCount) {
    if (pickCount <= 0) return Go::NoMessages;
    pickPosition = pickCount;
    return Go::Load;
}

Go goNext(int& pickPosition, int pickCount) {
    // Positions count from 1, so the last is pickCount itself. The position is left alone unless
    // Load is returned.
    if (pickPosition >= pickCount) return Go::AtEnd;
    ++pickPosition;
    return Go::Load;
}

Go goPrevious(int& pickPosition) {
    if (pickPosition < 2) return Go::AtStart;
    --pickPosition;
    return Go::Load;
}

void chooseFont(View& view, platform::Ui& ui, const std::string& startDirectory) {
    if (auto chosen = ui.chooseFont(view.state.font)) {
        view.state.font = *chosen;
        view.state.savedFontHeight = chosen->height;
        // A failed write is reported, but the chosen font stays in use for this view.
        if (!model::saveFont(view.state.font, startDirectory))
            model::tell(ui,
                        "\r\nCannot write " + std::string(model::kFontFileName) + " in\r\n" +
                            startDirectory,
                        platform::Icon::Stop);
    }
    refreshView(view);
}

} // namespace ks::display
