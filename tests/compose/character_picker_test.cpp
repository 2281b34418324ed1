/*
 * Tests the character picker by clicking at pixel positions and reading the draw calls of a
 * recording canvas. The grid has 22 columns of cells 20 pixels wide and high and starts 6 pixels
 * in from the left and the top, so the code of a cell is 22 * row + column. Clicks append to the
 * chosen text, Backup and Clear shorten it, and the painted sample line shows it. No test needs a
 * real window.
 */
#include <gtest/gtest.h>

#include "compose/character_picker.h"
#include "compose_fixture.h"
#include "platform/recording_canvas.h"

namespace ks::test {
namespace {

using platform::DrawCall;
using platform::MouseEvent;
namespace picker = compose::picker;

// Each member uses those above it, so the order of declaration matters. Every test starts with a
// dialog that has run init and has nothing chosen.
class CharacterPickerTest : public ::testing::Test {
  protected:
    FakeUi ui;
    RecordingHelpViewer help;
    compose::CharacterPicker logic{ui, help};
    FakeDialogHost host{compose::characterPickerDialog().dialog, logic};

    void SetUp() override { host.init(); }
    // A left click in the dialog's pixels.
    void click(int x, int y) { host.mouse(0, {MouseEvent::Button::Left, x, y}); }
    // A click in the middle of a cell.
    void clickCell(int row, int column) { click(6 + 20 * column + 10, 6 + 20 * row + 10); }
    std::vector<std::string> messages() const { return ui.messageTexts(); }
};

TEST_F(CharacterPickerTest, OpensEmptyWithItsTimer) {
    EXPECT_EQ(host.caption(), "Character Picker");
    EXPECT_EQ(host.dialogTemplate().name, "ASCII");
    EXPECT_EQ(host.timerInterval(picker::kTimer), 1000);
    EXPECT_TRUE(logic.chosen().empty());
    const int before = host.repaintRequests(picker::kGrid);
    host.fireTimer(picker::kTimer);
    // The timer asks for one repaint of the grid, and the request is counted without anything
    // being drawn.
    EXPECT_EQ(host.repaintRequests(picker::kGrid), before + 1);
}

TEST_F(CharacterPickerTest, GridDrawsEveryCodeButZeroInThePcFont) {
    auto canvas = host.paint(picker::kGrid);
    std::vector<DrawCall> glyphs;
    bool fixedFont = false;
    for (const auto& c : canvas.calls()) {
        // A font call holds for the text calls after it, so the loop remembers the last font seen
        // and expects it to be the fixed one at each glyph.
        if (c.kind == DrawCall::Kind::Font) fixedFont = c.text == "fixed";
        if (c.kind == DrawCall::Kind::Text) {
            EXPECT_TRUE(fixedFont);
            glyphs.push_back(c);
        }
    }
    // Code 0 is not drawn, so the glyph at index k has code k + 1.
    ASSERT_EQ(glyphs.size(), 255u);
    const auto& a = glyphs[64]; // code 65
    EXPECT_EQ(a.text, "A");
    // Code 65 is 2 * 22 + 21, which puts it in row 2, column 21, at x = 426 and y = 46.
    EXPECT_EQ((std::vector<int>{a.x, a.y}), (std::vector<int>{6 + 20 * 21, 6 + 20 * 2}));
    const auto& last = glyphs.back(); // code 255: row 11, column 13
    EXPECT_EQ(last.text, std::string(1, '\xFF'));
    EXPECT_EQ((std::vector<int>{last.x, last.y}), (std::vector<int>{6 + 20 * 13, 6 + 20 * 11}));
}

TEST_F(CharacterPickerTest, ClicksChooseTheCodeUnderThem) {
    clickCell(2, 21);  // 65
    clickCell(0, 1);   // 1, the smiley
    // 11 * 22 + 13 = 255 is the last code. The 12 rows have 264 cells, so columns 14 to 21 of this
    // row stay empty.
    clickCell(11, 13); // 255
    EXPECT_EQ(logic.chosen(), std::string("A\x01\xFF"));
    // Ignored: code 0, the eight empty cells, left of or above the grid, a right click.
    clickCell(0, 0);
    for (int column = 14; column < 22; ++column)
        clickCell(11, column);
    click(3, 50);
    click(50, 3);
    // The grid ends at 6 + 20 * 22 = 446, so this click is just past its right edge. It must not
    // count as the first column of the next row.
    click(6 + 20 * 22 + 1, 10);
    host.mouse(0, {MouseEvent::Button::Right, 6 + 20 * 5 + 5, 6 + 20 * 5 + 5});
    EXPECT_EQ(logic.chosen(), std::string("A\x01\xFF"));
    EXPECT_TRUE(ui.messages().empty());
    // A click that reaches the grid control comes in its pixels, which are the dialog's.
    host.mouse(picker::kGrid, {MouseEvent::Button::Left, 6 + 20 * 21 + 1, 6 + 20 * 2 + 1});
    // The literal is split because a hex escape takes in every hex digit after it, and "A" is one.
    EXPECT_EQ(logic.chosen(), std::string("A\x01\xFF"
                                          "A"));
}

// The limit is tested before the position of the click. With 19 characters chosen, even a click
// outside the grid brings the message.
TEST_F(CharacterPickerTest, NineteenAtMostAndTheLimitMessageAnywhere) {
    for (int i = 0; i < 19; ++i)
        clickCell(2, 21);
    EXPECT_EQ(logic.chosen(), std::string(19, 'A'));
    click(1, 300); // outside the grid
    EXPECT_EQ(messages(), (std::vector<std::string>{"Limit is 19 characters."}));
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(logic.chosen().size(), 19u);
}

TEST_F(CharacterPickerTest, BackupAndClear) {
    host.press(picker::kBackup);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Nothing to delete!"}));
    clickCell(2, 21);
    clickCell(2, 20); // 64 '@'
    host.press(picker::kBackup);
    EXPECT_EQ(logic.chosen(), "A");
    clickCell(2, 20);
    host.press(picker::kClear);
    EXPECT_TRUE(logic.chosen().empty());
    // The one message is from the first Backup on an empty choice; a Backup that removes something
    // and Clear are both silent.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(CharacterPickerTest, SampleLineWipesNineteenCellsThenShowsTheChoice) {
    clickCell(2, 21);
    // 8 * 22 + 8 = 184, which is the B8 in the expected text.
    clickCell(8, 8); // 184
    auto canvas = host.paint(0);
    std::vector<DrawCall> texts;
    for (const auto& c : canvas.calls())
        if (c.kind == DrawCall::Kind::Text || c.kind == DrawCall::Kind::TextOpaque)
            texts.push_back(c);
    // The opaque run of 19 spaces covers the longest choice allowed and has to be drawn before the
    // choice, at the same place. Without it, old characters would stay visible after Backup or
    // Clear.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].kind, DrawCall::Kind::TextOpaque);
    EXPECT_EQ(texts[0].text, std::string(19, ' '));
    EXPECT_EQ((std::vector<int>{texts[0].x, texts[0].y, texts[1].x, texts[1].y}),
              (std::vector<int>{80, 290, 80, 290}));
    EXPECT_EQ(texts[1].text, std::string("A\xB8"));
}

TEST_F(CharacterPickerTest, HelpShowsItsLinesAndRedrawsTheGrid) {
    // The count is compared with its value before the press, since opening the dialog may already
    // have asked for repaints.
    const int before = host.repaintRequests(picker::kGrid);
    host.press(picker::kHelp);
    EXPECT_EQ(ui.dialogsRun().size(), 1u);
    EXPECT_EQ(host.repaintRequests(picker::kGrid), before + 1);
}

} // namespace
} // namespace ks::test
