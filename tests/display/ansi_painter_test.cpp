#include <gtest/gtest.h>

#include "display/painters.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::kPalette;

const std::string kEsc = "\x1b";

class AnsiPainter : public PainterFixture {
  protected:
    void SetUp() override { width = 800; } // 89 columns: the whole 80-column screen shows
    Cells paint() {
        canvas.clear();
        display::paintAnsi(canvas, source());
        return Cells(canvas);
    }
    static int x(int column) { return 3 + 8 * column; }
    static int y(int row) { return 59 + 12 * row; }
    // The foreground and background of the cell where "#" lands after a prefix.
    std::pair<Rgb, Rgb> coloursAfter(const std::string& sequences) {
        setLines({sequences + "#"});
        Cells cells = paint();
        for (int c = 0; c < 80; ++c)
            if (const Cell* cell = cells.at(x(c), y(0)); cell && cell->c == '#')
                return {cell->ink, cell->paper};
        ADD_FAILURE() << "no # drawn";
        return {};
    }
};

TEST_F(AnsiPainter, ColourSequences) {
    struct Case {
        std::string sequences;
        int ink, paper;
    };
    const Case cases[] = {
        {"", 15, 0},
        {kEsc + "[0;1;33m", 14, 0},           // yellow, bold
        {kEsc + "[0;33m", 6, 0},              // brown: not bold
        {kEsc + "[33m", 14, 0},               // bold is on at the start
        {kEsc + "[7m", 0, 15},                // black on white
        {kEsc + "[44m" + kEsc + "[0m", 7, 1}, // a background survives ESC [ 0 m
        {kEsc + "[0m" + kEsc + "[1;31m", 12, 0},
        {kEsc + "[0;30;47m", 0, 7},
        {kEsc + "[1;37;41m", 15, 4},
        {kEsc + "[0m" + kEsc + "[36m", 3, 0}, // bold stays off from the earlier sequence
        {"`[0;32m", 2, 0},                    // a backtick starts a sequence too
        {kEsc + "[m", 7, 0},                  // no number reads as 0: bold goes off
    };
    for (const auto& c : cases) {
        auto [ink, paper] = coloursAfter(c.sequences);
        EXPECT_EQ(ink, kPalette[static_cast<std::size_t>(c.ink)]) << c.sequences.substr(1);
        EXPECT_EQ(paper, kPalette[static_cast<std::size_t>(c.paper)]) << c.sequences.substr(1);
    }
}

TEST_F(AnsiPainter, OnlyTheLastThreeParametersCount) {
    // 41 (red background) is the fourth from the end and is not seen.
    auto [ink, paper] = coloursAfter(kEsc + "[41;0;1;33m");
    EXPECT_EQ(ink, kPalette[14]);
    EXPECT_EQ(paper, kPalette[0]);
}

// 256-colour and 24-bit sequences: the nearest palette colour, or by the
// setting the exact colour; a later plain colour sequence replaces them.
TEST_F(AnsiPainter, ExtendedColourSequences) {
    struct Case {
        std::string sequences;
        Rgb nearestInk, nearestPaper, exactInk, exactPaper;
    };
    const Rgb orange{255, 95, 0}, teal{0, 120, 130}, grey8{8, 8, 8};
    const auto p = [](int i) { return kPalette[static_cast<std::size_t>(i)]; };
    const Case cases[] = {
        {kEsc + "[38;5;196m", p(12), p(0), {255, 0, 0}, p(0)}, // the cube's red
        {kEsc + "[38;5;9m", p(12), p(0), p(12), p(0)},         // 0..15: the palette's own
        {kEsc + "[38;5;4m", p(1), p(0), p(1), p(0)},
        {kEsc + "[48;5;21m", p(15), p(9), p(15), {0, 0, 255}},
        {kEsc + "[38;2;0;120;130m", p(3), p(0), teal, p(0)},
        {kEsc + "[48;2;200;200;200m", p(15), p(7), p(15), {200, 200, 200}},
        {kEsc + "[1;38;5;232m", p(0), p(0), grey8, p(0)}, // the first grey
        {kEsc + "[0;38;5;202m", p(12), p(0), orange, p(0)},
        {kEsc + "[38;2;1;2;3;48;2;0;0;128m", p(0), p(1), {1, 2, 3}, {0, 0, 128}},
        {kEsc + "[38;5;196m" + kEsc + "[32m", p(10), p(0), p(10), p(0)},
        {kEsc + "[48;5;21m" + kEsc + "[0m", p(7), p(9), p(7), {0, 0, 255}},
    };
    for (const bool exact : {false, true}) {
        config.setFlag(model::cfg::kExactAnsiColours, exact);
        for (const auto& c : cases) {
            auto [ink, paper] = coloursAfter(c.sequences);
            EXPECT_EQ(ink, exact ? c.exactInk : c.nearestInk) << c.sequences.substr(1) << exact;
            EXPECT_EQ(paper, exact ? c.exactPaper : c.nearestPaper)
                << c.sequences.substr(1) << exact;
        }
    }
}

TEST_F(AnsiPainter, TextLongerThanEightyColumnsWraps) {
    setLines({std::string(80, 'a') + "bcd", "next"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(78), y(0), 3), "aa.");
    EXPECT_EQ(cells.row(x(0), y(1), 4), "bcd.");
    EXPECT_EQ(cells.row(x(0), y(2), 4), "next");
}

TEST_F(AnsiPainter, ExactlyEightyColumnsLeaveAnEmptyRow) {
    setLines({std::string(80, 'a'), "next"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(1), 1), ".");
    EXPECT_EQ(cells.row(x(0), y(2), 4), "next");
}

TEST_F(AnsiPainter, EmptyLinesAndTheArtMarkerAddNoRow) {
    setLines({"one", "", "[ANSIART] packed by", "two"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 3), "one");
    EXPECT_EQ(cells.row(x(0), y(1), 3), "two");
    EXPECT_EQ(cells.rows().size(), 2u);
}

TEST_F(AnsiPainter, ATearLineEndsTheArt) {
    setLines({"art", "--- Tear 1.0", "after"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(1), 3), "---");
    EXPECT_EQ(cells.at(x(0), y(2)), nullptr);
}

TEST_F(AnsiPainter, CursorMoves) {
    struct Case {
        std::string line;
        int column, row; // where "#" lands
    };
    const Case cases[] = {
        {kEsc + "[5C#", 5, 0},
        {kEsc + "[C#", 1, 0}, // no number: 1
        {kEsc + "[12C#", 12, 0},
        {"abcd" + kEsc + "[2D#", 2, 0},
        {"ab" + kEsc + "[9D#", 0, 0}, // not below 0
        {kEsc + "[3B#", 0, 3},
        {kEsc + "[3B" + kEsc + "[2A#", 0, 1},
        {kEsc + "[5A#", 0, 0},
        {kEsc + "[H#", 0, 0},
        {kEsc + "[1;1H#", 1, 1}, // values used as they are
        {kEsc + "[5;10H#", 10, 5},
        {kEsc + "[12;34f#", 34, 12},
        {kEsc + "[7H#", 0, 7},
        {"xyz" + kEsc + "[J#", 1, 1},
        {"ab" + kEsc + "[K#", 2, 0},
        {"ab" + kEsc + "[s" + kEsc + "[3B" + kEsc + "[10C" + kEsc + "[u#", 2, 0},
        {kEsc + "[u#", 0, 0},   // the saved cursor starts at the corner
        {kEsc + "[?7h#", 0, 0}, // '?' and the two after it are skipped
        {kEsc + "[85C#", 0, 1}, // past column 79 the cursor goes to the next row
    };
    for (const auto& c : cases) {
        // Rows are drawn while the box has lines for them; empty ones add no row.
        std::vector<std::string> lines(20);
        lines[0] = c.line;
        setLines(lines);
        Cells cells = paint();
        const Cell* cell = cells.at(x(c.column), y(c.row));
        EXPECT_TRUE(cell && cell->c == '#') << c.line.substr(1);
        std::size_t hashes = 0;
        for (int r = 0; r < 20; ++r)
            for (int col = 0; col < 80; ++col)
                if (const Cell* k = cells.at(x(col), y(r)); k && k->c == '#') ++hashes;
        EXPECT_EQ(hashes, 1u) << c.line.substr(1);
    }
}

// A cursor move may write below the box's last line: the screen grows to the
// lowest row written, as far as the text area reaches.
TEST_F(AnsiPainter, TextBelowTheLastLineIsDrawn) {
    setLines({kEsc + "[3B#"}); // two lines with the box's empty last one
    EXPECT_EQ(paint().row(x(0), y(3), 1), "#");
    setLines({"Logo", kEsc + "[12;30HSigned below" + kEsc + "[1;1H", "after"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 4), "Logo");
    EXPECT_EQ(cells.row(x(30), y(12), 12), "Signed below");
    EXPECT_EQ(cells.row(x(0), y(2), 5), "after");
    EXPECT_EQ(display::ansiScreenRows(box), 13);
    // Scrolled, the rows move up with the top line.
    state.topLine = 10;
    EXPECT_EQ(paint().row(x(30), y(2), 12), "Signed below");
    // Past the text area's last row, nothing is drawn.
    state.topLine = 0;
    setLines({kEsc + "[40;1HToo low"});
    EXPECT_EQ(paint().size(), 0u);
    EXPECT_EQ(display::ansiScreenRows(box), 41);
}

TEST_F(AnsiPainter, TheScreenHasTheLinesOfTheBoxAtLeast) {
    setLines({"one", "", "three", kEsc + "[2A#"});
    EXPECT_EQ(display::ansiScreenRows(box), box.lineCount());
}

TEST_F(AnsiPainter, AnUnknownFinalCharacterIsText) {
    setLines({kEsc + "[5xyz"});
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 4), "xyz.");
}

TEST_F(AnsiPainter, ScreenRowsScrollWithTheTopLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("row" + std::to_string(i));
    setLines(lines);
    state.topLine = 5;
    Cells cells = paint();
    EXPECT_EQ(cells.row(x(0), y(0), 4), "row5");
    // (462 - 82) / 12 = 31 rows, and no more than the lines from the top line on.
    EXPECT_EQ(cells.rows().size(), 31u);
    EXPECT_EQ(cells.row(x(0), y(30), 5), "row35");
}

TEST_F(AnsiPainter, ColumnsPastTheAreaAreNotDrawnButCount) {
    width = 704; // 77 columns
    setLines({std::string(79, 'a') + "bc"});
    Cells cells = paint();
    EXPECT_EQ(cells.at(x(77), y(0)), nullptr);
    EXPECT_EQ(cells.row(x(0), y(1), 2), "c.");
}

TEST_F(AnsiPainter, OneTextCallPerRunOfAColour) {
    setLines({"ab" + kEsc + "[31mcd" + kEsc + "[5Cef"});
    paint();
    auto texts = callsOf(canvas, DrawCall::Kind::TextOpaque);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[1].text, "cd");
    EXPECT_EQ(texts[2].text, "ef");
    EXPECT_EQ(texts[2].x, x(9));
}

} // namespace
} // namespace ks::test
