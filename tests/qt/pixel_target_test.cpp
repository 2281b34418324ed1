// Shapes set straight into an image's pixels: the painter's own drawing
// where it would differ (a clip), a translated painter, and the pixels a
// line, an ellipse and a polygon come out as.

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "qt/painter_canvas.h"
#include "qt/pixel_target.h"

namespace ks::qt {
namespace {

constexpr platform::Rgb kInk{255, 255, 0};
constexpr platform::Rgb kFill{0, 0, 255};
constexpr QRgb kInkPixel = 0xFFFFFF00, kFillPixel = 0xFF0000FF, kBlack = 0xFF000000;

using Drawing = std::function<void(PainterCanvas&)>;

// The drawing on a black 80 x 60 image; `prepare` may set up the painter.
QImage painted(const Drawing& draw, const std::function<void(QPainter&)>& prepare = {}) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (prepare) prepare(painter);
    PainterCanvas canvas(painter);
    draw(canvas);
    painter.end();
    return image;
}

int count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST(PixelTargetTest, OnlyAOneForOnePainterOnA32BitImage) {
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter plain(&image);
    EXPECT_TRUE(PixelTarget::of(plain).has_value());
    plain.translate(3, 2);
    EXPECT_TRUE(PixelTarget::of(plain).has_value());
    plain.scale(2, 2);
    EXPECT_FALSE(PixelTarget::of(plain).has_value());
    plain.resetTransform();
    plain.setClipRect(0, 0, 4, 4);
    EXPECT_FALSE(PixelTarget::of(plain).has_value());
    plain.end();

    QImage doubled(16, 16, QImage::Format_RGB32);
    doubled.setDevicePixelRatio(2);
    QPainter hidpi(&doubled);
    EXPECT_FALSE(PixelTarget::of(hidpi).has_value());
    hidpi.end();

    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    QPainter eightBit(&indexed);
    EXPECT_FALSE(PixelTarget::of(eightBit).has_value());
}

TEST(PixelTargetTest, ADiagonalLineIsOnePixelAColumnFromEndToEnd) {
    const QImage img = painted([](PainterCanvas& c) { c.line(5, 10, 65, 30, kInk, 1); });
    EXPECT_EQ(img.pixel(5, 10), kInkPixel);
    EXPECT_EQ(img.pixel(65, 30), kInkPixel);
    EXPECT_EQ(count(img, kInkPixel), 61);
    for (int x = 5; x <= 65; ++x) {
        int inColumn = 0;
        for (int y = 0; y < img.height(); ++y)
            inColumn += img.pixel(x, y) == kInkPixel;
        EXPECT_EQ(inColumn, 1) << x;
    }
    // Halfway along, on the line's own row.
    EXPECT_EQ(img.pixel(35, 20), kInkPixel);
}

TEST(PixelTargetTest, AThickLineIsThreePixelsAcross) {
    const QImage img = painted([](PainterCanvas& c) { c.line(10, 10, 50, 40, kInk, 3); });
    for (int x : {20, 30, 40}) {
        int inColumn = 0;
        for (int y = 0; y < img.height(); ++y)
            inColumn += img.pixel(x, y) == kInkPixel;
        // Three across the pen, plus the rise of a column at a slope of 3/4.
        EXPECT_GE(inColumn, 3) << x;
        EXPECT_LE(inColumn, 5) << x;
    }
}

TEST(PixelTargetTest, AFilledEllipseStaysInItsRectangleAndTouchesEachSide) {
    const QImage img =
        painted([](PainterCanvas& c) { c.ellipse(10, 10, 41, 21, kInk, true, kFill); });
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != kBlack) {
                EXPECT_TRUE(QRect(10, 10, 41, 21).contains(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(img.pixel(10, 20), kInkPixel); // left, right, top, bottom
    EXPECT_EQ(img.pixel(50, 20), kInkPixel);
    EXPECT_EQ(img.pixel(30, 10), kInkPixel);
    EXPECT_EQ(img.pixel(30, 30), kInkPixel);
    EXPECT_EQ(img.pixel(30, 20), kFillPixel);
    EXPECT_EQ(img.pixel(11, 11), kBlack); // the corners stay clear
    // The outline is closed: a row crosses it twice, the fill lies between.
    for (int y = 11; y < 30; ++y) {
        int x = 10;
        while (img.pixel(x, y) == kBlack)
            ++x;
        EXPECT_EQ(img.pixel(x, y), kInkPixel) << y;
    }
}

TEST(PixelTargetTest, APolygonIsFilledByTheOddEvenRule) {
    // A five-pointed star drawn in one go: its centre is crossed twice, so empty.
    const QImage img = painted([](PainterCanvas& c) {
        c.filledPolygon({{40, 2}, {58, 56}, {10, 22}, {70, 22}, {22, 56}}, kFill, kInk);
    });
    EXPECT_EQ(img.pixel(40, 32), kBlack);
    EXPECT_EQ(img.pixel(40, 12), kFillPixel); // the top point
    EXPECT_EQ(img.pixel(40, 2), kInkPixel);
    EXPECT_EQ(img.pixel(10, 22), kInkPixel);
}

// Shapes reaching past the image are cut at its edge, nothing written outside.
TEST(PixelTargetTest, ShapesPastTheEdgeAreCut) {
    const QImage img = painted([](PainterCanvas& c) {
        c.line(-20, -5, 100, 70, kInk, 3);
        c.ellipse(60, 40, 60, 60, kInk, true, kFill);
        c.filledPolygon({{-10, 50}, {30, 80}, {-30, 90}}, kFill, kInk);
        c.arc(-30, -30, 60, 60, 0, 359, kInk, 1);
        c.pixel(-1, 5, kInk);
        c.pixel(80, 5, kInk);
    });
    EXPECT_EQ(img.pixel(0, 8), kInkPixel);  // the line where it enters
    EXPECT_EQ(img.pixel(29, 0), kInkPixel); // the arc at 3 o'clock
    EXPECT_EQ(img.pixel(79, 59), kFillPixel);
    EXPECT_EQ(img.pixel(0, 5), kBlack);
    EXPECT_EQ(img.pixel(79, 5), kBlack);
}

// A painter moved as a widget's is inside its window's backing store.
TEST(PixelTargetTest, ATranslatedPainterDrawsTheSamePixelsMoved) {
    const Drawing draw = [](PainterCanvas& c) {
        c.line(2, 3, 40, 30, kInk, 1);
        c.ellipse(20, 5, 25, 15, kInk, true, kFill);
        c.filledPolygon({{5, 40}, {30, 35}, {15, 50}}, kFill, kInk);
        c.arc(40, 20, 30, 30, 90, 270, kInk, 1);
    };
    const QImage here = painted(draw);
    const QImage moved = painted(draw, [](QPainter& p) { p.translate(7, 4); });
    int differing = 0;
    for (int y = 0; y + 4 < 60; ++y)
        for (int x = 0; x + 7 < 80; ++x)
            differing += here.pixel(x, y) != moved.pixel(x + 7, y + 4);
    EXPECT_EQ(differing, 0);
}

// Where the painter draws itself (here under a clip), the shapes come out
// nearly the same: the same ink, give or take an edge pixel here and there.
TEST(PixelTargetTest, ThePaintersOwnShapesAreMuchTheSame) {
    const Drawing draw = [](PainterCanvas& c) {
        c.line(2, 3, 70, 50, kInk, 1);
        c.ellipse(20, 5, 31, 21, kInk, true, kFill);
        c.filledPolygon({{5, 40}, {40, 35}, {15, 58}}, kFill, kInk);
    };
    const QImage direct = painted(draw);
    const QImage painter = painted(draw, [](QPainter& p) { p.setClipRect(0, 0, 80, 60); });
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            differing += direct.pixel(x, y) != painter.pixel(x, y);
    const int ink = count(direct, kInkPixel) + count(direct, kFillPixel);
    ASSERT_GT(ink, 600);
    EXPECT_LT(differing, ink / 10) << differing << " of " << ink;
}

// The main window paints through a widget's painter: its pixels are the
// window's backing store, the widget's place in it a translation.
TEST(PixelTargetTest, AWidgetInAWindowPaintsItsBackingStore) {
    struct Probe : QWidget {
        using QWidget::QWidget;
        std::optional<bool> direct;
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            direct = PixelTarget::of(painter).has_value();
            PainterCanvas canvas(painter);
            canvas.line(0, 0, 30, 20, kInk, 1);
        }
    };
    QWidget window;
    window.resize(120, 90);
    auto* probe = new Probe(&window);
    probe->setGeometry(10, 20, 60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    probe->repaint();
    ASSERT_TRUE(probe->direct.has_value());
    EXPECT_TRUE(*probe->direct);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixel(10 + 15, 20 + 10), kInkPixel);
    EXPECT_EQ(shot.pixel(10 + 30, 20 + 20), kInkPixel);
}

} // namespace
} // namespace ks::qt
