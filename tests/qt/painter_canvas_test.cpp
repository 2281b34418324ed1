/*
 * Draws through a PainterCanvas onto a 64x48 black picture and checks the pixels that come out,
 * from fills, lines and shapes to text in 8x12 cells and in a chosen font. The fixture stacks
 * canvas on painter on image; a test draws, calls done() to end the painting, and only then reads
 * the picture. Extent is checked by counting non-black pixels inside and outside an expected
 * rectangle, colour by sampling single points.
 */
#include "qt/painter_canvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace ks::qt {
namespace {

constexpr platform::Rgb kInk{200, 100, 50};
// pixel() reports an RGB32 pixel with alpha 255, so black compares as 0xFF000000 and not as 0.
constexpr QRgb kBlack = 0xFF000000;

// A small black picture with a canvas on it.
class PainterCanvasTest : public ::testing::Test {
  protected:
    QImage image{64, 48, QImage::Format_RGB32};
    // Member order matters: destruction runs backwards, so canvas goes before the painter it
    // refers to, and painter before the image it paints on.
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterCanvas> canvas;

    void SetUp() override {
        image.fill(Qt::black);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<PainterCanvas>(*painter);
    }
    // The picture as it stands once drawing ends.
    const QImage& done() {
        // Canvas is dropped first because it was built on *painter; dropping the painter ends the
        // painting. Both pointers are null afterwards, so nothing can be drawn after done().
        canvas.reset();
        painter.reset();
        return image;
    }
    static bool is(const QImage& img, int x, int y, platform::Rgb c) {
        return img.pixel(x, y) == qRgb(c.r, c.g, c.b);
    }
    // Pixels that are not black, inside and outside a rectangle.
    static std::pair<int, int> ink(const QImage& img, QRect cell) {
        int in = 0, out = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != kBlack) ++(cell.contains(x, y) ? in : out);
        return {in, out};
    }
};

TEST_F(PainterCanvasTest, FillRectCoversExactlyItsPixels) {
    canvas->fillRect(2, 3, 4, 5, kInk);
    const QImage& img = done();
    // 4 x 5 = 20 pixels; the last ones are column 2 + 4 - 1 = 5 and row 3 + 5 - 1 = 7.
    EXPECT_EQ(ink(img, QRect(2, 3, 4, 5)), std::make_pair(20, 0));
    EXPECT_TRUE(is(img, 2, 3, kInk));
    EXPECT_TRUE(is(img, 5, 7, kInk));
}

TEST_F(PainterCanvasTest, FrameRectDrawsOnlyTheBorderInside) {
    canvas->frameRect(10, 10, 5, 4, kInk);
    const QImage& img = done();
    // The border of a 5x4 frame is two rows of 5 plus two sides of 2, 14 pixels; the 3x2 middle
    // stays black.
    EXPECT_EQ(ink(img, QRect(10, 10, 5, 4)), std::make_pair(14, 0));
    EXPECT_TRUE(is(img, 14, 13, kInk));
    EXPECT_EQ(img.pixel(12, 11), kBlack);
}

TEST_F(PainterCanvasTest, LinesPixelsAndShapes) {
    canvas->line(0, 40, 9, 40, kInk);
    canvas->pixel(63, 0, kInk);
    canvas->ellipse(20, 20, 11, 11, kInk, true, {0, 0, 255});
    // The polygon takes its fill colour before its line colour, the reverse of ellipse: the middle
    // comes out green and the edge at x = 40 in kInk.
    canvas->filledPolygon({{40, 20}, {50, 20}, {50, 30}, {40, 30}}, {0, 255, 0}, kInk);
    const QImage& img = done();
    // Both end points belong to the line, so 0 to 9 is ten pixels.
    for (int x = 0; x <= 9; ++x)
        EXPECT_TRUE(is(img, x, 40, kInk)) << x;
    EXPECT_TRUE(is(img, 63, 0, kInk));
    EXPECT_TRUE(is(img, 25, 25, platform::Rgb{0, 0, 255}));
    EXPECT_TRUE(is(img, 45, 25, platform::Rgb{0, 255, 0}));
    EXPECT_TRUE(is(img, 40, 25, kInk));
}

TEST_F(PainterCanvasTest, FullBlockFillsItsCell) {
    canvas->text(8, 12, "\xDB", kInk);
    const QImage& img = done();
    EXPECT_EQ(ink(img, QRect(8, 12, 8, 12)), std::make_pair(96, 0));
}

TEST_F(PainterCanvasTest, HalfBlocksFillTheirHalf) {
    canvas->text(0, 0, "\xDC\xDD\xDE\xDF", kInk);
    const QImage& img = done();
    EXPECT_TRUE(is(img, 0, 11, kInk) && img.pixel(0, 5) == kBlack);  // lower half
    EXPECT_TRUE(is(img, 8, 0, kInk) && img.pixel(12, 0) == kBlack);  // left half
    EXPECT_TRUE(is(img, 20, 0, kInk) && img.pixel(19, 0) == kBlack); // right half
    EXPECT_TRUE(is(img, 24, 0, kInk) && img.pixel(24, 6) == kBlack); // upper half
}

TEST_F(PainterCanvasTest, EachGlyphStaysInItsOwnCell) {
    // Letters, a face and a heart from the control range, shades, box lines.
    for (int byte : {65, 103, 1, 3, 176, 196, 186, 205, 254}) {
        SCOPED_TRACE(static_cast<int>(byte));
        image.fill(Qt::black);
        canvas->text(16, 12, std::string(1, static_cast<char>(byte)), kInk);
        // end() completes the picture for reading but keeps the QPainter object alive, so the
        // canvas's reference still holds when begin() reopens it for the next byte.
        painter->end();
        auto [in, out] = ink(image, QRect(16, 12, 8, 12));
        EXPECT_GT(in, 0);
        EXPECT_EQ(out, 0);
        painter->begin(&image);
    }
}

TEST_F(PainterCanvasTest, FixedTextStepsEightPixelsPerByte) {
    canvas->text(0, 0, " \xDB \xDB", kInk);
    const QImage& img = done();
    EXPECT_EQ(ink(img, QRect(8, 0, 8, 12)).first, 96);
    EXPECT_EQ(ink(img, QRect(24, 0, 8, 12)).first, 96);
    EXPECT_EQ(ink(img, QRect(0, 0, 8, 12)).first + ink(img, QRect(16, 0, 8, 12)).first, 0);
}

TEST_F(PainterCanvasTest, OpaqueTextFillsItsCellsFirst) {
    canvas->textOpaque(0, 0, "  ", kInk, {0, 0, 255});
    const QImage& img = done();
    // Spaces carry no ink of their own, so all 192 coloured pixels must come from the background.
    EXPECT_EQ(ink(img, QRect(0, 0, 16, 12)), std::make_pair(16 * 12, 0));
    EXPECT_TRUE(is(img, 15, 11, platform::Rgb{0, 0, 255}));
}

TEST_F(PainterCanvasTest, InvertFlipsEveryBit) {
    canvas->fillRect(0, 0, 4, 4, {10, 20, 30});
    canvas->invert(1, 1, 2, 2);
    canvas->invert(10, 10, 1, 1);
    const QImage& img = done();
    // Each channel becomes 255 minus itself: 10, 20, 30 turns into 245, 235, 225.
    EXPECT_TRUE(is(img, 1, 1, platform::Rgb{245, 235, 225}));
    EXPECT_TRUE(is(img, 0, 0, platform::Rgb{10, 20, 30}));
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(PainterCanvasTest, FontRecordSetsTheCellSize) {
    EXPECT_EQ(canvas->charWidth(), 8);
    EXPECT_EQ(canvas->lineHeight(), 12);
    platform::FontRecord font;
    font.height = -20;
    font.weight = 700;
    font.faceName = "DejaVu Sans";
    canvas->useFont(font);
    // The face the system supplies decides the exact metrics, so only lower bounds are checked.
    EXPECT_GE(canvas->lineHeight(), 20);
    EXPECT_GT(canvas->charWidth(), 0);
    canvas->text(0, 0, "W", kInk);
    canvas->useFixedFont();
    EXPECT_EQ(canvas->lineHeight(), 12);
    const QImage& img = done();
    EXPECT_GT(ink(img, QRect(0, 0, 64, 48)).first, 0);
}

} // namespace
} // namespace ks::qt
