/*
 * Paints text box lines holding @X colour codes onto a recording canvas and checks the ink, paper
 * and place of the characters that come out. A test fills the box with setLines, calls paint, and
 * looks cells up by column and row, or reads the raw draw calls when the grouping of the text
 * matters.
 */
#include <gtest/gtest.h>

#include "display/painters.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::kPalette;

class AtXPainter : public PainterFixture {
  protected:
    Cells paint() {
        // The recording would otherwise keep the cells of an earlier paint, and a cell the new
        // text no longer draws would still be found.
        canvas.clear();
        display::paintAtX(canvas, source());
        return Cells(canvas);
    }
    // Cells are 8 dots wide and rows 12 high, so column 2 of row 1 is at 19, 73.
    static int x(int column) { return 3 + 8 * column; }
    static int y(int row) { return 61 + 12 * row; }
};

TEST_F(AtXPainter, CodesSetBackgroundThenForeground) {
    setLines({"@X1FHi@X4Ered"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 6), "Hired.");
    EXPECT_EQ(cells.at(x(0), y(0))->ink, kPalette[15]);
    EXPECT_EQ(cells.at(x(0), y(0))->paper, kPalette[1]);
    EXPECT_EQ(cells.at(x(2), y(0))->ink, kPalette[14]);
    EXPECT_EQ(cells.at(x(2), y(0))->paper, kPalette[4]);
    EXPECT_TRUE(cells.at(x(2), y(0))->opaque);
}

TEST_F(AtXPainter, DigitTables) {
    struct Case {
        char background, foreground;
        int paper, ink;
    };
    // Backgrounds from 8 up lose 8: 'C' is 12 and gives 4. Lower-case letters and 'G' do not count
    // as digits, so they give the fallbacks, background 0 and foreground 15.
    const Case cases[] = {
        {'0', '0', 0, 0},  {'1', '9', 1, 9},  {'7', 'A', 7, 10}, {'8', 'E', 0, 14},
        {'9', 'F', 1, 15}, {'A', 'C', 2, 12}, {'C', '5', 4, 5},  {'F', 'a', 7, 15},
        {'G', 'G', 0, 15}, {'b', '3', 0, 3},
    };
    for (const auto& c : cases) {
        setLines({std::string("@X") + c.background + c.foreground + "#"});
        Cells cells = paint();
        const Cell* cell = cells.at(x(0), y(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->paper, kPalette[static_cast<std::size_t>(c.paper)]) << c.background;
        EXPECT_EQ(cell->ink, kPalette[static_cast<std::size_t>(c.ink)]) << c.foreground;
    }
}

TEST_F(AtXPainter, ColoursCarryOverToTheNextLine) {
    setLines({"plain", "@X2Egreen", "still"});
    Cells cells = paint();
    EXPECT_EQ(cells.at(x(0), y(0))->ink, kPalette[15]); // white on black to start
    EXPECT_EQ(cells.at(x(0), y(0))->paper, (Rgb{0, 0, 0}));
    EXPECT_EQ(cells.at(x(0), y(2))->ink, kPalette[14]);
    EXPECT_EQ(cells.at(x(0), y(2))->paper, kPalette[2]);
}

TEST_F(AtXPainter, CodesTakeNoColumnAndRowsStopAtTheColumns) {
    // The code draws no cell, so the letters fill columns 0 to 76 and the other 23 are left out.
    setLines({"@X07" + std::string(100, 'a')});
    Cells cells = paint();
    EXPECT_EQ(cells.size(), 77u); // (704 - 79 - 5) / 8
    EXPECT_NE(cells.at(x(76), y(0)), nullptr);
}

TEST_F(AtXPainter, ShortCodeAtTheEndOfALine) {
    setLines({"ab@X", "c@X1"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 3), "ab.");
    EXPECT_EQ(cells.row(x(0), y(1), 2), "c.");
    // "@X" with nothing after it: foreground 15, background 0.
    setLines({"@X1Ax", "@X", "y"});
    // The first line leaves 10 on 1, so the 15 on 0 of the third line can only come from the bare
    // code between them.
    cells = paint();
    EXPECT_EQ(cells.at(x(0), y(2))->ink, kPalette[15]);
    EXPECT_EQ(cells.at(x(0), y(2))->paper, kPalette[0]);
}

TEST_F(AtXPainter, ClearsInBlackAndScrollsWithTheTopLine) {
    state.colours = {9, 9, 9, 9}; // the working colours play no part
    setLines({"zero", "one", "two"});
    state.topLine = 1;
    Cells cells = paint();
    EXPECT_EQ(canvas.calls().front().kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(canvas.calls().front().colour, kPalette[0]);
    EXPECT_EQ(cells.row(x(0), y(0), 3), "one");
    EXPECT_EQ(cells.row(x(0), y(1), 3), "two");
}

TEST_F(AtXPainter, RunsOfOneColourGoOutTogether) {
    setLines({"@X1Fabc@X2Fdef"});
    paint();
    auto texts = callsOf(canvas, DrawCall::Kind::TextOpaque);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "abc");
    EXPECT_EQ(texts[1].text, "def");
    EXPECT_EQ(texts[1].x, x(3));
}

} // namespace
} // namespace ks::test
