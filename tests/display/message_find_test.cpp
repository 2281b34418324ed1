// Find in the message: the places found in the text box's lines, stepping
// through them, and the highlight a user sees in each view.

#include <gtest/gtest.h>

#include "display/message_find.h"
#include "display/palette.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::FindMatch;
using display::FindState;

TEST(FindMatches, LetterCaseIgnoredEveryPlaceInReadingOrder) {
    platform::MemoryEditBox box;
    box.setText("A needle, a NEEDLE\r\nnone here\r\naaaa needles");
    struct Case {
        const char* text;
        std::vector<FindMatch> matches;
    } cases[] = {
        {"needle", {{0, 2, 6}, {0, 12, 6}, {2, 5, 6}}},
        {"aa", {{2, 0, 2}, {2, 2, 2}}}, // no overlapping places
        {"e h", {{1, 3, 3}}},
        {"haystack", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display::findMatches(box, c.text), c.matches) << c.text;
}

TEST(FindState, StartsAtTheFirstMatchInViewAndWrapsBothWays) {
    platform::MemoryEditBox box;
    box.setText("one\r\ntwo\r\none\r\nthree\r\none");
    FindState find;
    find.search(box, "ONE", 1);
    EXPECT_EQ(find.result(), (display::FindResult{3, 2}));
    find.step(true);
    EXPECT_EQ(find.current, 2);
    find.step(true);
    EXPECT_EQ(find.current, 0);
    find.step(false);
    EXPECT_EQ(find.current, 2);
    // The box's highlights count a line end as two positions.
    EXPECT_EQ(
        display::highlightsOf(box, find),
        (std::vector<platform::TextHighlight>{{0, 3, false}, {10, 13, false}, {22, 25, true}}));
    find.search(box, "four", 0);
    EXPECT_EQ(find.result(), (display::FindResult{0, 0}));
}

struct PaintedMatches : PainterFixture {
    FindState find;
    void paint() {
        display::paintMessageArea(canvas, source());
        display::paintMatches(canvas, box, state, source().geometry, find);
    }
};

// The plain painter's text with the found cells drawn over it: black on
// yellow, the current one white on brown.
TEST_F(PaintedMatches, TheFoundCellsStandOutInThePaintedText) {
    setLines({"first line", "find me and find me", "last"});
    find.search(box, "find", 0);
    find.step(true);
    paint();
    const Cells cells(canvas);
    EXPECT_EQ(cells.row(3, 73, 19), "find me and find me");
    const platform::Rgb yellow = display::paletteColour(14), brown = display::paletteColour(6);
    for (int i = 0; i < 4; ++i) {
        const Cell* other = cells.at(3 + 8 * i, 73);
        const Cell* current = cells.at(3 + 8 * (12 + i), 73);
        ASSERT_TRUE(other && current);
        EXPECT_TRUE(other->opaque && other->paper == yellow && other->ink == platform::Rgb{});
        EXPECT_TRUE(current->opaque && current->paper == brown);
    }
    EXPECT_FALSE(cells.at(3 + 8 * 5, 73)->opaque); // "me" is plain text
}

// A match scrolled out of the view is not painted; one that runs past the
// row's last column is cut there.
TEST_F(PaintedMatches, OnlyWhatTheViewShowsIsPainted) {
    setLines({"find", std::string(75, ' ') + "find", "x", "find"});
    ASSERT_EQ(source().geometry.columns(), 77);
    state.topLine = 1;
    find.search(box, "find", 0);
    paint();
    std::vector<std::pair<int, std::string>> painted;
    for (const auto& call : callsOf(canvas, platform::DrawCall::Kind::TextOpaque))
        painted.push_back({call.y, call.text});
    EXPECT_EQ(painted, (std::vector<std::pair<int, std::string>>{{61, "fi"}, {85, "find"}}));
}

// In an @X message the codes move the characters: the row is framed.
TEST_F(PaintedMatches, AnAtXRowIsFramed) {
    setLines({"@X1Fblue @X4Ered", "nothing"});
    state.kind.atX = true;
    find.search(box, "red", 0);
    paint();
    const auto frames = callsOf(canvas, platform::DrawCall::Kind::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].y, 61);
    EXPECT_EQ(frames[0].h, 12);
}

} // namespace
} // namespace ks::test
