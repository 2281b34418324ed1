/*
 * Runs the commands of the message view (scrolling, marking, switching views, fonts, slide show,
 * stepping through messages) on a text box in memory and a fake main window. The View refers to
 * the fixture's box, window, config and state, so a test changes those directly and sees there
 * what a command did. Scrolling tests first fill the box and then call resetTextView, which works
 * out the scroll bar's range from the line count. After that they compare the top line, the scroll
 * position and the number of window repaints, which may differ from each other at the ends of the
 * text.
 */
#include <gtest/gtest.h>

#include "core/files.h"
#include "display/view.h"
#include "display_fixture.h"
#include "model/commands.h"
#include "shell/packet_formats.h"
#include "support/fake_main_window.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
using display::ScrollAction;

// Counts the repaints of the whole window too.
struct Window : FakeMainWindow {
    int windowRepaints = 0;
    void repaint(int id = 0) override {
        // An id of 0 means the whole window. It is counted here and not passed on; repaints of
        // child windows go to the base class.
        if (id == 0)
            ++windowRepaints;
        else
            FakeMainWindow::repaint(id);
    }
};

// The view is built from the box, the window, the config and the state, so it has to stay declared
// after them.
class ViewTest : public ::testing::Test {
  protected:
    platform::MemoryEditBox box;
    Window window;
    model::ConfigRecord config;
    display::DisplayState state;
    FakeUi ui;
    // Client height 451 gives P = (451 - 91) / 12 = 30 and R = (451 - 82) / 12 = 30.
    display::View view{box, window, config, state, 704, 451};

    // The painted text is switched on, not the edit box; tests of the other view set the byte to 0
    // themselves.
    void SetUp() override { config.setByte(cfg::kColourTextView, 1); }
    void setLineCount(int n) {
        std::string text;
        // Only the first n - 1 lines get a line end. One after "last" too would add an empty line
        // and make the count n + 1.
        for (int i = 0; i < n - 1; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        text += "last";
        box.setText(text);
        ASSERT_EQ(box.lineCount(), n);
    }
};

TEST_F(ViewTest, ResetTextView) {
    setLineCount(100);
    // Everything the reset has to undo is set first: a scrolled text, a mark and a hidden scroll
    // bar.
    state.topLine = 17;
    state.lineMarks.set(3);
    window.setVisible(display::kScrollBarId, false);
    display::resetTextView(view);
    EXPECT_EQ(state.topLine, 0);
    EXPECT_EQ(window.scrollMin, 0);
    EXPECT_EQ(window.scrollMax, 100 - 30 - 1);
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_TRUE(window.child(display::kScrollBarId).visible);
    EXPECT_TRUE(state.lineMarks.none());
}

TEST_F(ViewTest, ShortMessageHasTheRangeZeroToOneAndPageDownFails) {
    setLineCount(10);
    display::resetTextView(view);
    // 10 - 30 - 1 is below zero, so the range falls back to 0 to 1. The refused page down must
    // neither move the text nor repaint.
    EXPECT_EQ(window.scrollMax, 1);
    EXPECT_FALSE(display::pageDown(view));
    EXPECT_EQ(state.topLine, 0);
    EXPECT_EQ(window.windowRepaints, 0);
}

TEST_F(ViewTest, PagingByAPageLessOneDownAndAPagePlusOneUp) {
    setLineCount(100);
    display::resetTextView(view);
    ASSERT_TRUE(display::pageDown(view));
    // Down moves P - 1 = 29 lines, so the last line of the old page stays in view as the first of
    // the new one.
    EXPECT_EQ(state.topLine, 29);
    EXPECT_EQ(window.scrollPosition, 29);
    EXPECT_EQ(window.windowRepaints, 1);
    ASSERT_TRUE(display::pageUp(view));
    // Up moves P + 1 = 31 lines: 29 - 31 is below zero and stops at 0, while 40 - 31 gives 9
    // below.
    EXPECT_EQ(state.topLine, 0);
    state.topLine = 40;
    ASSERT_TRUE(display::pageUp(view));
    EXPECT_EQ(state.topLine, 9);
    EXPECT_FALSE((state.topLine = 0, display::pageUp(view)));
}

TEST_F(ViewTest, PageDownStopsAtTheLastPage) {
    setLineCount(100);
    display::resetTextView(view);
    state.topLine = 60;
    ASSERT_TRUE(display::pageDown(view));
    // 60 + 29 = 89 would pass the last page, so the top line stops at 70. That is one more than
    // the scroll bar's range allows, and the position stays at 69.
    EXPECT_EQ(state.topLine, 70);         // n - P
    EXPECT_EQ(window.scrollPosition, 69); // within the range 0..69
    EXPECT_FALSE(display::pageDown(view));
    EXPECT_EQ(state.topLine, 70);
}

TEST_F(ViewTest, LineSteps) {
    setLineCount(40);
    display::resetTextView(view);
    EXPECT_FALSE(display::lineUp(view));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(display::lineDown(view)) << i; // up to n - R
    // 40 lines less 30 rows allow ten steps, the last of which moves the text but not the scroll
    // box.
    EXPECT_EQ(state.topLine, 10);
    EXPECT_EQ(window.scrollPosition, 9); // the range is 0..9
    EXPECT_FALSE(display::lineDown(view));
    EXPECT_EQ(state.topLine, 10);
    EXPECT_TRUE(display::lineUp(view));
    // The top line and the scroll position both go down by one, so the difference of one from the
    // end of the range remains.
    EXPECT_EQ(state.topLine, 9);
    EXPECT_EQ(window.scrollPosition, 8);
    // Ten steps down and one up; the two refused steps repaint nothing.
    EXPECT_EQ(window.windowRepaints, 11);
}

// ANSI art written below the box's last line by a cursor move can be
// scrolled to: the view has the rows of the art.
TEST_F(ViewTest, TheViewScrollsToAnsiTextBelowTheLastLine) {
    // The cursor move puts the text on row 59 and the line end after it opens row 60, though the
    // box has only three lines. The range and the last page are worked out from the 60 rows.
    box.setText("Logo\r\n\x1b[59;1HSigned at row 59\r\n");
    state.kind.ansi = true;
    display::resetTextView(view);
    EXPECT_EQ(window.scrollMax, 60 - 30 - 1);
    ASSERT_TRUE(display::toLastPage(view));
    EXPECT_EQ(state.topLine, 60 - 30);
    EXPECT_FALSE(display::lineDown(view));
    state.kind.ansi = false; // the same lines in the plain painter
    // The range is worked out in the reset, so a change of the kind needs another one. Three plain
    // lines then give the range of a short message.
    display::resetTextView(view);
    EXPECT_EQ(window.scrollMax, 1);
}

TEST_F(ViewTest, ScrollBarActions) {
    setLineCount(100);
    display::resetTextView(view);
    EXPECT_TRUE(display::scroll(view, ScrollAction::LineDown));
    EXPECT_EQ(state.topLine, 1);
    // Dragging and the ends move only the scroll box.
    window.scrollPosition = 50;
    // The result is true although the text stays where it is: it does not say that the top line
    // moved.
    EXPECT_TRUE(display::scroll(view, ScrollAction::Track));
    EXPECT_TRUE(display::scroll(view, ScrollAction::Bottom));
    EXPECT_EQ(window.scrollPosition, 69);
    EXPECT_EQ(state.topLine, 1);
    EXPECT_TRUE(display::scroll(view, ScrollAction::Top));
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_EQ(state.topLine, 1);
    // A step past the end puts the box back where it was.
    state.topLine = 0;
    window.scrollPosition = 33; // the toolkit moved it already
    EXPECT_FALSE(display::scroll(view, ScrollAction::LineUp));
    EXPECT_EQ(window.scrollPosition, 0);
    EXPECT_TRUE(display::scroll(view, ScrollAction::PageDown));
    EXPECT_EQ(state.topLine, 29);
}

TEST_F(ViewTest, ClicksToggleTheLineMarkUnderThePointer) {
    setLineCount(50);
    display::resetTextView(view);
    state.topLine = 5;
    display::toggleLineMarkAt(view, 60); // row 0 of the fixed font
    EXPECT_TRUE(state.marked(5));
    display::toggleLineMarkAt(view, 71);
    EXPECT_FALSE(state.marked(5));
    display::toggleLineMarkAt(view, 72 + 12 * 3); // row 4
    EXPECT_TRUE(state.marked(9));
    EXPECT_EQ(window.windowRepaints, 3);
    display::toggleLineMarkAt(view, 59);           // above the first row
    display::toggleLineMarkAt(view, 60 + 12 * 30); // row 30: past the last of 30
    EXPECT_EQ(state.lineMarks.count(), 1u);
    // Clicks outside the rows change no mark and cost no repaint.
    EXPECT_EQ(window.windowRepaints, 3);
}

TEST_F(ViewTest, ClicksWithAChosenFont) {
    // With a chosen font the rows start at 64 and are as high as the font: 59 to 63 hit nothing,
    // and (80 - 64) / 16 is row 1.
    state.font.height = -16;
    for (int y = 59; y <= 63; ++y)
        display::toggleLineMarkAt(view, y);
    EXPECT_TRUE(state.lineMarks.none());
    display::toggleLineMarkAt(view, 64 + 16);
    EXPECT_TRUE(state.marked(1));
}

TEST_F(ViewTest, MarksStopAtLine500) {
    state.topLine = 495;
    display::toggleLineMarkAt(view, 60 + 12 * 5);
    EXPECT_TRUE(state.marked(500));
    display::toggleLineMarkAt(view, 60 + 12 * 6);
    EXPECT_EQ(state.lineMarks.count(), 1u);
}

TEST_F(ViewTest, ColorTextDoesNotPaintTwice) {
    config.setByte(cfg::kColourTextView, 0);
    box.show();
    display::colorText(view);
    EXPECT_EQ(config.byte(cfg::kColourTextView), 1);
    EXPECT_TRUE(window.menuChecks[model::cmd::kColorText]);
    EXPECT_FALSE(window.menuChecks[model::cmd::kEditBox]);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(window.child(display::kScrollBarId).visible);
    // Hiding the box repaints the window; the command itself does not.
    EXPECT_EQ(window.windowRepaints, 0);
    // No skipped paint may be left waiting, or the next real refresh would be lost. The refresh
    // that follows has to reach the window.
    EXPECT_FALSE(state.skipNextPaint);
    display::refreshView(view);
    EXPECT_EQ(window.windowRepaints, 1);
}

// The reverse of the switch to coloured text: the two menu items are never both checked, and the
// scroll bar goes away because it belongs to the painted view.
TEST_F(ViewTest, EditBoxShowsTheTextBox) {
    box.hide();
    display::editBox(view);
    EXPECT_EQ(config.byte(cfg::kColourTextView), 0);
    EXPECT_TRUE(window.menuChecks[model::cmd::kEditBox]);
    EXPECT_FALSE(window.menuChecks[model::cmd::kColorText]);
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(window.child(display::kScrollBarId).visible);
    EXPECT_EQ(window.windowRepaints, 0);
}

TEST_F(ViewTest, ToggleFontTwiceReturnsToTheChosenFont) {
    state.font.height = -18;
    display::toggleFont(view);
    // Height 0 stands for the fixed font. The chosen height waits in savedFontHeight until the
    // next toggle brings it back.
    EXPECT_EQ(state.font.height, 0);
    EXPECT_EQ(state.savedFontHeight, -18);
    display::toggleFont(view);
    EXPECT_EQ(state.font.height, -18);
    EXPECT_EQ(state.savedFontHeight, 0);
    EXPECT_EQ(window.windowRepaints, 2);
    // The second toggle left 0 in savedFontHeight, so there is no height to bring back.
    state.font.height = 0;
    display::toggleFont(view); // no font chosen: nothing changes
    EXPECT_EQ(state.font.height, 0);
}

TEST_F(ViewTest, PageSizeFollowsTheFont) {
    EXPECT_EQ(display::pageSize(view), 30);
    state.font.height = -20;
    // 360 / 20 = 18 rows. A page depends on the font's height, while viewRows keeps dividing 369
    // by 12.
    EXPECT_EQ(display::pageSize(view), 18);
    EXPECT_EQ(display::viewRows(view), 30); // rows for stepping stay in 12s
}

TEST_F(ViewTest, SlideShowAsksForTheSeconds) {
    ui.setNextInput("3");
    display::slideShow(view, ui);
    ASSERT_EQ(ui.inputs().size(), 1u);
    EXPECT_EQ(ui.inputs()[0].caption, "Kestrelon 2.10");
    EXPECT_EQ(ui.inputs()[0].prompt, "Seconds between slides:");
    EXPECT_EQ(ui.inputs()[0].initial, "15");
    EXPECT_TRUE(state.slideShowOn);
    EXPECT_EQ(state.slideShowSeconds, 3);
    EXPECT_TRUE(window.menuChecks[display::kSlideShowItem]);
    display::slideShow(view, ui); // on: switches off without asking
    EXPECT_FALSE(state.slideShowOn);
    EXPECT_FALSE(window.menuChecks[display::kSlideShowItem]);
    EXPECT_EQ(ui.inputs().size(), 1u);
}

TEST_F(ViewTest, SlideShowAnswers) {
    struct Case {
        std::optional<std::string> answer;
        bool on;
        int seconds;
    };
    // The number at the start of the answer is kept in one byte: 300 becomes 300 - 256 = 44, and
    // 256 becomes 0. A result of 0 is stored but leaves the show off. An empty answer or a cancel
    // keeps the old 15.
    const Case cases[] = {
        {"20", true, 20}, {"abc", false, 0},         {"256", false, 0},      {"300", true, 44},
        {"", false, 15},  {std::nullopt, false, 15}, {"7 seconds", true, 7},
    };
    for (const auto& c : cases) {
        // A show left on by the case before would only be switched off, without asking.
        state.slideShowOn = false;
        state.slideShowSeconds = 15;
        ui.setNextInput(c.answer);
        display::slideShow(view, ui);
        EXPECT_EQ(state.slideShowOn, c.on) << c.answer.value_or("(cancel)");
        EXPECT_EQ(state.slideShowSeconds, c.seconds) << c.answer.value_or("(cancel)");
    }
}

TEST_F(ViewTest, SlideStepOnMultiplesOfTheSeconds) {
    state.slideShowOn = true;
    state.slideShowSeconds = 3;
    std::vector<int> due;
    for (int tick = 1; tick <= 10; ++tick)
        if (display::slideStepDue(state, 5, tick)) due.push_back(tick);
    EXPECT_EQ(due, (std::vector<int>{3, 6, 9}));
    // Tick 9 is a multiple of 3, but with 0 as the second argument no step is due.
    EXPECT_FALSE(display::slideStepDue(state, 0, 9));
    state.slideShowOn = false;
    EXPECT_FALSE(display::slideStepDue(state, 5, 9));
}

TEST_F(ViewTest, FirstLastNextPrevious) {
    using display::Go;
    // Positions count from 1, and Load tells that the position has changed. A refused step leaves
    // it alone, as each next call here relies on.
    int position = 3;
    EXPECT_EQ(display::goFirst(position, 0), Go::NoMessages);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(display::goFirst(position, 9), Go::Load);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(display::goPrevious(position), Go::AtStart);
    EXPECT_EQ(display::goNext(position, 2), Go::Load);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(display::goNext(position, 2), Go::AtEnd);
    EXPECT_EQ(display::goPrevious(position), Go::Load);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(display::goLast(position, 0), Go::NoMessages);
    EXPECT_EQ(display::goLast(position, 8), Go::Load);
    EXPECT_EQ(position, 8);
}

TEST_F(ViewTest, ChosenFontIsWrittenToKsFnt) {
    TempDir home;
    platform::FontRecord chosen;
    chosen.height = -17;
    chosen.weight = 700;
    chosen.faceName = "DejaVu Sans Mono";
    state.font.height = -12;
    state.font.faceName = "Old";
    ui.setNextFont(chosen);
    display::chooseFont(view, ui, home.path());
    ASSERT_EQ(ui.fontDialogs().size(), 1u);
    EXPECT_EQ(ui.fontDialogs()[0].faceName, "Old"); // it starts from a copy of the record
    EXPECT_EQ(state.font, chosen);
    // The new height replaces the saved one too, so none from the old font is left over.
    EXPECT_EQ(state.savedFontHeight, -17);
    platform::FontRecord stored;
    ASSERT_TRUE(model::loadFont(stored, home.path()));
    EXPECT_EQ(stored, chosen);
    EXPECT_EQ(window.windowRepaints, 1);
}

TEST_F(ViewTest, FontChooserCancelledChangesNothing) {
    TempDir home;
    state.font.height = -12;
    ui.setNextFont(std::nullopt);
    display::chooseFont(view, ui, home.path());
    EXPECT_EQ(state.font.height, -12);
    EXPECT_FALSE(home.exists("KS.FNT"));
    EXPECT_EQ(window.windowRepaints, 1); // refreshed either way
}

TEST_F(ViewTest, PaintWindowDrawsHeaderThenMessage) {
    setLineCount(3);
    platform::RecordingCanvas canvas;
    display::paintWindow(canvas, view, {1, 1, "Conf"}, shell::packetFormats());
    auto fills = callsOf(canvas, DrawCall::Kind::FillRect);
    // The header comes first and ends where the text area begins, at 59.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].y, 0);  // the header panel
    EXPECT_EQ(fills[1].y, 59); // the text area
    EXPECT_NE(canvas.texts().find("line 0"), std::string::npos);
    // In this view the text box shows the message itself, so nothing of it may be painted.
    config.setByte(cfg::kColourTextView, 0); // Edit Box view: the header only
    canvas.clear();
    display::paintWindow(canvas, view, {1, 1, "Conf"}, shell::packetFormats());
    EXPECT_EQ(callsOf(canvas, DrawCall::Kind::FillRect).size(), 1u);
    EXPECT_EQ(canvas.texts().find("line 0"), std::string::npos);
}

TEST_F(ViewTest, PaintWindowChoosesThePainterByKind) {
    box.setText("@X1Fcoloured\r\n");
    platform::RecordingCanvas canvas;
    state.kind.atX = true;
    display::paintWindow(canvas, view, {}, shell::packetFormats());
    auto opaque = callsOf(canvas, DrawCall::Kind::TextOpaque);
    // The @X painter takes the code out of the text and draws the rest opaque, for its own
    // background colour. The plain painter below shows the same line with its code.
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_EQ(opaque[0].text, "coloured");
    state.kind = {};
    canvas.clear();
    display::paintWindow(canvas, view, {}, shell::packetFormats());
    EXPECT_NE(canvas.texts().find("@X1Fcoloured"), std::string::npos);
}

} // namespace
} // namespace ks::test
