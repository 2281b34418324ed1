/*
 * Drives the colours dialog through a fake host that presses buttons, clicks in pixels and fires
 * the timer. The colours live in two places: opening copies the stored ones from the configuration
 * into the display state, clicks and Default change the state, and OK writes the state back to the
 * configuration. The tests compare both places and read the swatches and the cross from a
 * recording of the paint.
 */
#include <gtest/gtest.h>

#include "display/colors_dialog.h"
#include "display_fixture.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
namespace colors = display::colors;
using display::WorkingColours;
using platform::MouseEvent;

class ColorsDialogTest : public ::testing::Test {
  protected:
    // The order of these members matters: they are built from top to bottom, logic takes config,
    // state and ui, and host takes logic.
    model::ConfigRecord config;
    display::DisplayState state;
    FakeUi ui;
    std::vector<model::HelpLines> helpShown;
    display::ColorsDialog logic{config, state, ui,
                                [this](const model::HelpLines& l) { helpShown.push_back(l); }};
    FakeDialogHost host{display::colorsDialog().dialog, logic};

    void SetUp() override {
        // The colours must be stored before init, because opening reads them. Their order is
        // background, message, quote, tags.
        display::storeColours(config, {1, 14, 11, 12});
        state.colours = {0, 0, 0, 0}; // opening takes the stored ones
        host.init();
    }
    // A left click in dialog pixels.
    void click(int x, int y) { host.mouse(0, {MouseEvent::Button::Left, x, y}); }
    // The cross: its two lines of width 4, as painted now.
    std::vector<DrawCall> cross() {
        auto lines = callsOf(host.paint(colors::kSwatches), DrawCall::Kind::Line);
        // An ASSERT needs a function that returns void, so the count is only reported here and the
        // lines are returned anyway.
        EXPECT_EQ(lines.size(), 2u);
        return lines;
    }
};

TEST_F(ColorsDialogTest, OpensOnTheMessageSection) {
    EXPECT_EQ(host.caption(), "Setup Colors");
    EXPECT_EQ(host.dialogTemplate().name, "COLORS");
    EXPECT_EQ(state.colours, (WorkingColours{1, 14, 11, 12}));
    EXPECT_TRUE(host.checked(colors::kMessage));
    // The section number is also the index into the working colours: 0 background, 1 message, 2
    // quote, 3 tags.
    EXPECT_EQ(logic.section(), 1);
    EXPECT_EQ(host.timerInterval(colors::kTimer), 1000);
    EXPECT_GE(host.repaintRequests(colors::kSwatches), 1);
}

TEST_F(ColorsDialogTest, SixteenSwatchesAndTheCross) {
    auto canvas = host.paint(colors::kSwatches);
    auto fills = callsOf(canvas, DrawCall::Kind::FillRect);
    auto frames = callsOf(canvas, DrawCall::Kind::FrameRect);
    ASSERT_EQ(fills.size(), 16u);
    ASSERT_EQ(frames.size(), 16u);
    // The fills come column by column, upper swatch first. Column 3 is fills 6 and 7: colour 3 at
    // 92, 20 and colour 11 at 92, 78.
    for (int i = 0; i < 8; ++i) {
        const auto& top = fills[static_cast<std::size_t>(2 * i)];
        const auto& bottom = fills[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ((std::vector<int>{top.x, top.y, top.w, top.h}),
                  (std::vector<int>{30 * i + 2, 20, 31, 57}));
        EXPECT_EQ(top.colour, display::kPalette[static_cast<std::size_t>(i)]);
        EXPECT_EQ((std::vector<int>{bottom.x, bottom.y}), (std::vector<int>{30 * i + 2, 78}));
        EXPECT_EQ(bottom.colour, display::kPalette[static_cast<std::size_t>(i + 8)]);
        EXPECT_EQ(frames[static_cast<std::size_t>(2 * i)].colour, (Rgb{0, 0, 0}));
    }
    // Message colour 14: column 6, lower row.
    auto lines = cross();
    // For a line, w and h hold the end point, not a size. Column 6 starts at 30 * 6 + 2 = 182 and
    // the lower row at 78; the cross begins 2 dots inside, at 184, 80, and runs 26 across and 52
    // down.
    EXPECT_EQ((std::vector<int>{lines[0].x, lines[0].y, lines[0].w, lines[0].h}),
              (std::vector<int>{184, 80, 210, 132}));
    EXPECT_EQ((std::vector<int>{lines[1].x, lines[1].y, lines[1].w, lines[1].h}),
              (std::vector<int>{184, 132, 210, 80}));
    EXPECT_EQ(lines[0].a0, 4);
    EXPECT_EQ(lines[0].colour, (Rgb{0, 0, 0}));
}

TEST_F(ColorsDialogTest, CrossOnColourZeroIsWhite) {
    host.press(colors::kBackground);
    // The swatches begin at 136, 32 in dialog pixels, which is 2, 20 in the pixels of the swatch
    // area itself.
    click(136 + 5, 32 + 5); // the top-left swatch: colour 0
    EXPECT_EQ(state.colours[0], 0);
    auto lines = cross();
    // The usual black cross could not be seen on the black swatch.
    EXPECT_EQ(lines[0].colour, (Rgb{255, 255, 255}));
    EXPECT_EQ((std::vector<int>{lines[0].x, lines[0].y, lines[0].w, lines[0].h}),
              (std::vector<int>{4, 22, 30, 74}));
}

TEST_F(ColorsDialogTest, ClicksPickTheColourOfTheCurrentSection) {
    host.press(colors::kQuote);
    EXPECT_EQ(logic.section(), 2);
    // This is 375, 147, the last dot that still counts: column 7 of the lower row, so 7 + 8 = 15.
    click(136 + 7 * 30 + 29, 32 + 58 + 57); // bottom-right swatch
    EXPECT_EQ(state.colours[2], 15);
    host.press(colors::kTags);
    click(136 + 2 * 30, 32); // column 2, top row
    // The quote colour picked before stays when the section changes; the new pick goes to the tags
    // alone.
    EXPECT_EQ(state.colours, (WorkingColours{1, 14, 15, 2}));
    // Clicks on the swatch area arrive in its own pixels.
    host.mouse(colors::kSwatches, {MouseEvent::Button::Left, 30 * 4 + 2, 100});
    EXPECT_EQ(state.colours[3], 12);
}

TEST_F(ColorsDialogTest, ClicksOutsideTheSwatchesPickNothing) {
    // The first four points lie one dot beyond the left, right, top and bottom edges: 135, 376, 31
    // and 148.
    const std::pair<int, int> outside[] = {
        {135, 40}, {136 + 240, 40}, {140, 31}, {140, 32 + 116}, {10, 10}};
    for (auto [x, y] : outside)
        click(x, y);
    host.mouse(0, {MouseEvent::Button::Right, 140, 40});
    EXPECT_EQ(state.colours, (WorkingColours{1, 14, 11, 12}));
}

TEST_F(ColorsDialogTest, OkWithoutChangesKeepsTheColours) {
    host.press(1);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), 1);
    EXPECT_EQ(display::storedColours(config), (WorkingColours{1, 14, 11, 12}));
    EXPECT_FALSE(host.timerRunning(colors::kTimer));
}

TEST_F(ColorsDialogTest, DefaultThenOkStoresTheDefaults) {
    // Opening has already asked for repaints, so the test counts only those added after this
    // point.
    const int before = host.repaintRequests(colors::kSwatches);
    host.press(colors::kDefault);
    EXPECT_EQ(state.colours, (WorkingColours{0, 15, 3, 4}));
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "Default colors restored!");
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::Ok);
    EXPECT_EQ(host.repaintRequests(colors::kSwatches), before + 2);
    EXPECT_EQ(display::storedColours(config), (WorkingColours{1, 14, 11, 12})); // not yet
    host.press(1);
    EXPECT_EQ(display::storedColours(config), (WorkingColours{0, 15, 3, 4}));
    EXPECT_EQ(config.byte(cfg::kBackgroundColour), 0);
    EXPECT_EQ(config.byte(cfg::kTagColour), 4);
}

TEST_F(ColorsDialogTest, CancelKeepsThePickForTheRunOnly) {
    host.press(colors::kQuote);
    // The pick goes straight into the state and Cancel does not put the old colour back; only the
    // stored byte keeps its 11.
    click(136 + 30 * 5, 32); // colour 5
    host.press(2);
    EXPECT_EQ(host.result(), 2);
    EXPECT_EQ(state.colours[2], 5);                // the painters use it now
    EXPECT_EQ(config.byte(cfg::kQuoteColour), 11); // the next start does not
}

TEST_F(ColorsDialogTest, TimerRedrawsTheSwatches) {
    const int before = host.repaintRequests(colors::kSwatches);
    host.fireTimer(colors::kTimer);
    host.fireTimer(colors::kTimer);
    EXPECT_EQ(host.repaintRequests(colors::kSwatches), before + 2);
}

TEST_F(ColorsDialogTest, HelpShowsTheFiveLines) {
    host.press(colors::kHelp);
    ASSERT_EQ(helpShown.size(), 1u);
    EXPECT_EQ(helpShown[0][0], "This dialog lets you pick the four colors used to show messages.");
    EXPECT_EQ(helpShown[0][4],
              "I will expand this to cover all the program's colors in the future.");
    EXPECT_FALSE(host.ended());
}

TEST(RunColorsDialog, TrueOnlyForOk) {
    model::ConfigRecord config;
    display::DisplayState state;
    FakeUi ui;
    // The callback plays the user while the dialog is open, and the number it returns matches the
    // button it pressed.
    ui.onDialog("COLORS", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(colors::kDefault);
        host.press(1);
        return 1;
    });
    EXPECT_TRUE(display::runColorsDialog(ui, config, state, nullptr));
    EXPECT_EQ(display::storedColours(config), display::kDefaultColours);
    ui.onDialog("COLORS", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(2);
        return 2;
    });
    EXPECT_FALSE(display::runColorsDialog(ui, config, state, nullptr));
}

} // namespace
} // namespace ks::test
