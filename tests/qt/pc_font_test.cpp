/*
 * Checks the PC font both as bitmaps in kPcGlyphs and as pixels on a picture. drawn() paints one
 * byte through a PainterCanvas and returns its cell as text rows, which the shape tests compare
 * whole, by bounding box, or by edge row and column. Other tests read the glyph table directly,
 * and the letter H is compared bit by bit between the two. Long runs go straight to drawPcText.
 */
#include "qt/pc_font.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qt/painter_canvas.h"

namespace ks::qt {
namespace {

constexpr QRgb kPaper = 0xFF000000;
constexpr platform::Rgb kInk{255, 255, 255};

// One byte drawn through the canvas into its own cell of a black picture;
// the cell's pixels as rows of '#' and '.'.
std::vector<std::string> drawn(std::uint8_t byte) {
    // The picture is three cells each way with the glyph in the middle one, so ink spilling over
    // any side lands on the picture and is caught instead of being clipped.
    QImage image(3 * kPcCellWidth, 3 * kPcCellHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.text(kPcCellWidth, kPcCellHeight, std::string(1, static_cast<char>(byte)), kInk);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            bool inCell = x >= kPcCellWidth && x < 2 * kPcCellWidth && y >= kPcCellHeight &&
                          y < 2 * kPcCellHeight;
            bool ink = image.pixel(x, y) != kPaper;
            EXPECT_TRUE(inCell || !ink) << "ink outside the cell at " << x << "," << y;
            if (inCell) row += ink ? '#' : '.';
        }
        // Picture rows above and below the cell collect no characters and are dropped, leaving
        // exactly kPcCellHeight rows.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

struct Box {
    // The start values lie outside any cell, so the first inked pixel sets all four edges. With no
    // ink, right stays below left and ink stays 0.
    int left = 99, top = 99, right = -1, bottom = -1, ink = 0;
};

Box inkBox(const std::vector<std::string>& rows) {
    Box b;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.ink;
            }
    return b;
}

TEST(PcFont, FullBlockFillsItsWholeCell) {
    auto rows = drawn(219);
    for (const auto& row : rows)
        EXPECT_EQ(row, "########");
}

TEST(PcFont, HorizontalLineCrossesTheCell) {
    auto rows = drawn(196);
    int lines = 0;
    for (const auto& row : rows) {
        if (row == "########")
            ++lines;
        else
            EXPECT_EQ(row, "........");
    }
    EXPECT_EQ(lines, 1);
}

TEST(PcFont, SmallSquareSitsInTheMiddle) {
    auto rows = drawn(254);
    Box b = inkBox(rows);
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    // As many inked pixels as the bounding box holds means there is no hole or ragged edge.
    EXPECT_EQ(b.ink, w * h) << "solid";
    EXPECT_GE(w, 4);
    EXPECT_LE(w, 6);
    EXPECT_GE(h, 5);
    EXPECT_LE(h, 8);
    // Compares the blank columns on both sides. An odd remainder cannot be split evenly, so one
    // pixel of difference is allowed: columns 1 to 5 of 8 leave 1 on the left and 2 on the right.
    EXPECT_LE(std::abs(b.left - (kPcCellWidth - 1 - b.right)), 1);
    EXPECT_LE(std::abs(b.top - (kPcCellHeight - 1 - b.bottom)), 1);
}

// The arms of the box characters 179..218: up, down, left, right; 0 none,
// 1 single, 2 double.
struct Arms {
    std::uint8_t byte;
    // These values index the side and end arrays in BoxLinesMeetTheirNeighbours, so they must stay
    // within 0 to 2.
    int up, down, left, right;
};
constexpr Arms kBoxes[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// Reads one pixel column from top to bottom; x must be less than the row length, as it is not
// checked.
std::string column(const std::vector<std::string>& g, std::size_t x) {
    std::string s;
    for (const auto& row : g)
        s += row[x];
    return s;
}

TEST(PcFont, BoxLinesMeetTheirNeighbours) {
    // Every arm reaches the cell's edge where the plain single or double line
    // does, so frames drawn from these characters join up.
    const std::string blankColumn(kPcCellHeight, '.'), blankRow(kPcCellWidth, '.');
    const auto single = drawn(196), dbl = drawn(205), vSingle = drawn(179), vDouble = drawn(186);
    // Expected edge columns, indexed by arm weight. Column 0 of the plain line serves for right
    // arms too, since that is the column the neighbour to the right begins with.
    const std::string side[] = {blankColumn, column(single, 0), column(dbl, 0)};
    const std::string end[] = {blankRow, vSingle.front(), vDouble.front()};
    for (const Arms& a : kBoxes) {
        // Byte 192, for example, has arms up and right: its first row must equal that of 179, its
        // right column that of 196, and its last row and left column must be blank.
        auto g = drawn(a.byte);
        EXPECT_EQ(g.front(), end[a.up]) << int(a.byte) << " up";
        EXPECT_EQ(g.back(), end[a.down]) << int(a.byte) << " down";
        EXPECT_EQ(column(g, 0), side[a.left]) << int(a.byte) << " left";
        EXPECT_EQ(column(g, kPcCellWidth - 1), side[a.right]) << int(a.byte) << " right";
    }
}

TEST(PcFont, EveryByteButTheBlanksHasAGlyph) {
    for (int b = 0; b < 256; ++b) {
        int ink = 0;
        // Counts the glyph rows that have any bit set, not single pixels.
        for (auto row : kPcGlyphs[static_cast<std::size_t>(b)])
            ink += row != 0;
        if (b == 0 || b == 32 || b == 255)
            EXPECT_EQ(ink, 0) << b;
        else
            EXPECT_GT(ink, 0) << b;
    }
    EXPECT_NE(std::string(kPcFontSource).find("8x12"), std::string::npos);
}

// The range 'A' to 'z' also takes in the six punctuation characters between 'Z' and 'a'. Each pair
// is compared once, as b starts just above a.
TEST(PcFont, LettersKeepTheirShapes) {
    // Distinct bitmaps: a font squeezed into cells would give look-alikes.
    for (int a = 'A'; a <= 'z'; ++a)
        for (int b = a + 1; b <= 'z'; ++b)
            EXPECT_NE(kPcGlyphs[static_cast<std::size_t>(a)],
                      kPcGlyphs[static_cast<std::size_t>(b)])
                << char(a) << char(b);
    // The same picture as drawn.
    auto rows = drawn('H');
    // The highest bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
    for (int y = 0; y < kPcCellHeight; ++y)
        for (int x = 0; x < kPcCellWidth; ++x)
            EXPECT_EQ(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#',
                      (kPcGlyphs['H'][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0);
}

TEST(PcFont, OpaqueTextPaintsTheWholeCellAndLongTextsGoInPieces) {
    const int cells = 300; // more than one image's worth
    QImage image(cells * kPcCellWidth, kPcCellHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        drawPcText(painter, 0, 0, std::string(cells, ' '), qRgb(255, 255, 255), qRgb(0, 0, 255));
    }
    // A step of 7 against cells 8 wide moves the sample one column further back in each cell, so
    // every column position is visited without reading every pixel. ASSERT stops at the first
    // wrong one instead of reporting thousands.
    for (int x = 0; x < image.width(); x += 7)
        for (int y = 0; y < kPcCellHeight; ++y)
            ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << x;
}

} // namespace
} // namespace ks::qt
