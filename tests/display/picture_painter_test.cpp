/*
 * Feeds message lines to the picture painter and compares the canvas calls it records with
 * coordinates and colours worked out by hand. The first recorded call is the clear of the area;
 * the calls after it follow the order of the commands. Command parameters are pairs of base-36
 * digits, and heights are stretched by 1.31 and moved down 59 rows, so two small helpers build the
 * input and the expected rows. Pen, fill and thickness set by one command hold for the commands
 * after it, across lines, until the painting ends.
 */
#include <gtest/gtest.h>

#include "display/painters.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::kPalette;
using K = DrawCall::Kind;

// Base-36 numbers of two characters.
std::string n36(int v) {
    // Takes values from 0 to 1295, since v / 36 must itself be a single digit. For example 50
    // gives 1 and 14, so "1E".
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {digits[v / 36], digits[v % 36]};
}

// The screen row for a picture row. The product is cut to a whole number before 59 is added, so
// y(10) is 13 + 59 = 72. Expected heights are differences of two such rows: y(16) - y(6) = 79 - 66
// = 13.
int y(int v) {
    return static_cast<int>(v * 1.31) + 59;
}

class PicturePainter : public PainterFixture {
  protected:
    // The draw calls after the clear of the wide text area.
    std::vector<DrawCall> paint(const std::vector<std::string>& lines) {
        setLines(lines);
        canvas.clear();
        display::paintPicture(canvas, source());
        std::vector<DrawCall> calls = canvas.calls();
        EXPECT_FALSE(calls.empty());
        // Dropping the clear makes index 0 the first command's result. Erasing from an empty
        // vector is undefined, hence the condition; the expectation above has then already failed
        // the test.
        if (!calls.empty()) calls.erase(calls.begin());
        return calls;
    }
};

TEST_F(PicturePainter, TheLineExample) {
    auto calls = paint({"!|c0F|L00000A0A"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, K::Line);
    // A recorded line keeps its end point in w and h, not a size: 0A is 10, so the end is (10,
    // y(10)) = (10, 72).
    EXPECT_EQ((std::vector<int>{calls[0].x, calls[0].y, calls[0].w, calls[0].h}),
              (std::vector<int>{0, 59, 10, 72}));
    EXPECT_EQ(calls[0].colour, kPalette[15]);
    EXPECT_EQ(calls[0].a0, 1); // pen width
}

TEST_F(PicturePainter, ClearsTheWideAreaAndShowsNoText) {
    setLines({"Some text", "!|X0101", "more text"});
    display::paintPicture(canvas, source());
    const DrawCall& clear = canvas.calls().front();
    EXPECT_EQ(clear.kind, K::FillRect);
    // This is 639 by 380, which is 15 wider than the area the plain painter clears while the
    // button bar shows.
    EXPECT_EQ((std::vector<int>{clear.x, clear.y, clear.w, clear.h}),
              (std::vector<int>{0, 59, 704 - 80 + 15, 462 - 23 - 59}));
    EXPECT_EQ(clear.colour, kPalette[0]);
    EXPECT_TRUE(callsOf(canvas, K::Text).empty());
    EXPECT_TRUE(callsOf(canvas, K::TextOpaque).empty());
    EXPECT_EQ(callsOf(canvas, K::Pixel).size(), 1u);
}

TEST_F(PicturePainter, EveryLetter) {
    // Pen 12 (red), fill 9 (blue), then one command of each kind.
    auto calls =
        paint({"!|c0C|S0109|R" + n36(1) + n36(2) + n36(30) + n36(40),
               "!|B" + n36(5) + n36(6) + n36(15) + n36(16) + "|C" + n36(50) + n36(60) + n36(10),
               "!|O" + n36(50) + n36(60) + "0000" + n36(20) + n36(10) + "|o" + n36(70) + n36(80) +
                   n36(5) + n36(4),
               "!|X" + n36(7) + n36(8) + "|@" + n36(9) + n36(10) + "Hi there",
               "!|P03" + n36(1) + n36(1) + n36(2) + n36(2) + n36(3) + n36(3),
               "!|p03" + n36(1) + n36(1) + n36(20) + n36(1) + n36(20) + n36(20)});
    // Nine drawing commands give ten calls, because @ records a font choice before its text. The
    // colours set on the first line still hold on the last.
    ASSERT_EQ(calls.size(), 10u);
    const Rgb pen = kPalette[12], fill = kPalette[9];
    // R: outline through the four corners.
    EXPECT_EQ(calls[0].kind, K::Polyline);
    EXPECT_EQ(calls[0].points, (std::vector<platform::Point>{
                                   {1, y(2)}, {30, y(2)}, {30, y(40)}, {1, y(40)}, {1, y(2)}}));
    EXPECT_EQ(calls[0].colour, pen);
    // B: filled in the fill colour.
    EXPECT_EQ(calls[1].kind, K::FillRect);
    EXPECT_EQ((std::vector<int>{calls[1].x, calls[1].y, calls[1].w, calls[1].h}),
              (std::vector<int>{5, y(6), 10, y(16) - y(6)}));
    EXPECT_EQ(calls[1].colour, fill);
    // C: the radius is not stretched.
    EXPECT_EQ(calls[2].kind, K::Ellipse);
    // The box starts at the centre less the radius, 50 - 10 = 40 across, and measures twice the
    // radius both ways. Stretching the radius too would make it 26 high.
    EXPECT_EQ((std::vector<int>{calls[2].x, calls[2].y, calls[2].w, calls[2].h}),
              (std::vector<int>{40, y(60) - 10, 20, 20}));
    EXPECT_FALSE(calls[2].filled);
    // O: ry stretched; angles ignored.
    EXPECT_EQ((std::vector<int>{calls[3].x, calls[3].y, calls[3].w, calls[3].h}),
              (std::vector<int>{30, y(60) - 13, 40, 26}));
    EXPECT_FALSE(calls[3].filled);
    // o: filled with the fill colour, outlined with the pen.
    EXPECT_EQ((std::vector<int>{calls[4].x, calls[4].y, calls[4].w, calls[4].h}),
              (std::vector<int>{65, y(80) - 5, 10, 10}));
    // The vertical radius 4 becomes 5.24 and is cut to 5, equal to the horizontal one, so the box
    // is 10 by 10.
    EXPECT_TRUE(calls[4].filled);
    EXPECT_EQ(calls[4].colour, pen);
    EXPECT_EQ(calls[4].background, fill);
    // X: a pixel in the pen colour.
    EXPECT_EQ(calls[5].kind, K::Pixel);
    EXPECT_EQ((std::vector<int>{calls[5].x, calls[5].y}), (std::vector<int>{7, y(8)}));
    EXPECT_EQ(calls[5].colour, pen);
    // @: the rest of the command, opaque on the fill colour.
    EXPECT_EQ(calls[6].kind, K::Font);
    EXPECT_EQ(calls[7].kind, K::TextOpaque);
    EXPECT_EQ(calls[7].text, "Hi there");
    EXPECT_EQ((std::vector<int>{calls[7].x, calls[7].y}), (std::vector<int>{9, y(10)}));
    EXPECT_EQ(calls[7].colour, pen);
    EXPECT_EQ(calls[7].background, fill);
    // P: the count is ignored, every group of four is a point.
    EXPECT_EQ(calls[8].kind, K::Polyline);
    // Unlike the outline of R, this path does not return to its first point.
    EXPECT_EQ(calls[8].points, (std::vector<platform::Point>{{1, y(1)}, {2, y(2)}, {3, y(3)}}));
    // p: filled polygon, fill inside and the pen outline.
    EXPECT_EQ(calls[9].kind, K::Polygon);
    EXPECT_EQ(calls[9].points.size(), 3u);
    EXPECT_EQ(calls[9].background, fill);
    EXPECT_EQ(calls[9].colour, pen);
}

TEST_F(PicturePainter, PolygonsTakeAnyNumberOfPoints) {
    // The count says 00, yet groups are read until the command runs out. The last whole one is i =
    // 99: "2R" across and 99 % 7 = 1 down, which is the point (99, 60).
    std::string cmd = "!|p00";
    for (int i = 0; i < 100; ++i)
        cmd += n36(i) + n36(i % 7);
    auto calls = paint({cmd + "ZZ"}); // a part group is not a point
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].points.size(), 100u);
    EXPECT_EQ(calls[0].points[99], (platform::Point{99, y(99 % 7)}));
}

TEST_F(PicturePainter, PenWidthFromTheThickness) {
    // The thickness is the last pair of the eight digits and applies to the lines drawn after it.
    // The closing "=0000" is too short to hold one and adds no call.
    auto calls = paint({"!|=00000003|L00000101|=00000001|L00000101|=0000"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].a0, 3);
    EXPECT_EQ(calls[1].a0, 1);
}

TEST_F(PicturePainter, FillCommandsUseTheFillColour) {
    // The second pair after S is the colour, so 010E selects 14. The * fill covers the wide area,
    // 639 across.
    auto calls = paint({"!|S010E|*", "!|S0000|E"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].colour, kPalette[14]);
    EXPECT_EQ(calls[0].w, 704 - 80 + 15);
    EXPECT_EQ(calls[1].colour, kPalette[0]);
}

TEST_F(PicturePainter, ColoursOutsideThePaletteWrap) {
    // 'G' is 16 and 'Z' 35; '!' gives 33 - 55 = -22. Pen colours of 0 or less become 1.
    struct Case {
        std::string cmd;
        int palette;
    };
    // "c0G" ends at 0 although pens of 0 become 1: that rule looks at the number as read, 16, and
    // the wrap to 0 comes after it. With the two steps swapped this case would give 1.
    const Case cases[] = {
        {"c0G", 0}, {"c0Z", 3}, {"c00", 1}, {"c0!", 1}, {"c", 1}, {"c05", 5},
    };
    for (const auto& c : cases) {
        auto calls = paint({"!|" + c.cmd + "|X0101"});
        ASSERT_EQ(calls.size(), 1u) << c.cmd;
        EXPECT_EQ(calls[0].colour, kPalette[static_cast<std::size_t>(c.palette)]) << c.cmd;
    }
    // Fill colours have no such minimum, so missing digits read as 0 and stay 0. The -22 wraps
    // upward to 10, as -22 + 32.
    const Case fills[] = {{"S000G", 0}, {"S000!", 10}, {"S000Z", 3}, {"S0", 0}, {"S00", 0}};
    for (const auto& c : fills) {
        auto calls = paint({"!|" + c.cmd + "|E"});
        ASSERT_EQ(calls.size(), 1u) << c.cmd;
        EXPECT_EQ(calls[0].colour, kPalette[static_cast<std::size_t>(c.palette)]) << c.cmd;
    }
}

TEST_F(PicturePainter, ShortParametersReadAsZero) {
    auto calls = paint({"!|L0A0B0C"}); // y1 missing; "0C" is x1
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ((std::vector<int>{calls[0].x, calls[0].y, calls[0].w, calls[0].h}),
              (std::vector<int>{10, y(11), 12, 59}));
    // A lone digit does not make a number: the final 1 reads as 0, and the end row stays y(0) =
    // 59.
    calls = paint({"!|L0A0B0C1"});
    EXPECT_EQ(calls[0].h, 59);
}

TEST_F(PicturePainter, ArcFromTheStartToTheEndDirection) {
    // Box (0, y(0))-(20, y(20)); start toward (x3, y2 + 59) = (20, centre) = 0 degrees,
    // end toward (x2, y3 + 59) = (10, 59): straight up, 90 degrees.
    const int cy = (y(0) + y(20)) / 2 - 59;
    // The first and last pairs are the box corners, with the two direction points between them.
    // Here y(20) is 85, the centre row is (59 + 85) / 2 = 72, and cy is 13. Direction points get
    // the 59 but not the stretch, so passing 10 would aim at row 69 instead.
    auto calls = paint({"!|Z0000" + n36(10) + n36(cy) + n36(20) + n36(0) + n36(20) + n36(20)});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, K::Arc);
    EXPECT_EQ((std::vector<int>{calls[0].x, calls[0].y, calls[0].w, calls[0].h}),
              (std::vector<int>{0, y(0), 20, y(20) - y(0)}));
    EXPECT_EQ(calls[0].a0, 0);
    EXPECT_EQ(calls[0].a1, 90);
}

TEST_F(PicturePainter, IgnoredAndEmptyCommands) {
    // Empty commands between bars and the letters I, i, F and Q add no call. The other two lines
    // hold a valid L command, but "!|" is not at their very start.
    auto calls = paint({"!||I0000|i00|F0000|Q00|", "no bang|L00000A0A", " !|L00000A0A"});
    EXPECT_TRUE(calls.empty());
}

TEST_F(PicturePainter, ThePictureDoesNotScroll) {
    // A painter that honoured the top line would skip the first pixel and start at x = 2.
    state.topLine = 1;
    auto calls = paint({"!|X0101", "!|X0202"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 1);
}

TEST_F(PicturePainter, StateStartsAfreshEachPainting) {
    // These calls are discarded; the painting is there to leave pen 2, fill 3 and width 3 behind.
    // The next one must begin again at pen 15, fill 0 and width 1.
    paint({"!|c02|S0003|=00000003"});
    auto calls = paint({"!|L00000101|E"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].colour, kPalette[15]);
    EXPECT_EQ(calls[0].a0, 1);
    EXPECT_EQ(calls[1].colour, kPalette[0]);
}

} // namespace
} // namespace ks::test
