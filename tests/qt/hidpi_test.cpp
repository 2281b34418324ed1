// Painting in logical pixels: on a device pixel ratio of 2 (QT_SCALE_FACTOR=2)
// the 8x12 cells, the frames and one-pixel lines of the message view come out
// as the picture at ratio 1 with every pixel doubled, nothing blurred or cut.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "qt/painter_canvas.h"

namespace ks::qt {
namespace {

// What the message view paints: opaque and clear text of the PC font, a
// frame, axis lines and a pixel.
void paintSample(PainterCanvas& c) {
    c.fillRect(0, 0, 96, 40, {0, 0, 128});
    c.textOpaque(2, 2, "From JOHN \xDB\xB0", {255, 255, 0}, {0, 0, 128});
    c.text(2, 16, "Subj @#gq", {255, 255, 255});
    c.frameRect(0, 30, 40, 8, {192, 0, 0});
    c.line(44, 32, 90, 32, {0, 192, 0}, 1);
    c.line(92, 28, 92, 38, {0, 192, 0}, 1);
    c.pixel(94, 34, {255, 0, 255});
}

QImage painted(qreal ratio) {
    QImage image(static_cast<int>(96 * ratio), static_cast<int>(40 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        paintSample(canvas);
    }
    return image;
}

TEST(HiDpiTest, RatioTwoIsEveryPixelDoubled) {
    const QImage one = painted(1), two = painted(2);
    ASSERT_EQ(two.size(), QSize(192, 80));
    int differing = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x)
            if (two.pixel(x, y) != one.pixel(x / 2, y / 2)) ++differing;
    EXPECT_EQ(differing, 0);
    // The cells are really there: the block glyph's cell is solid yellow.
    EXPECT_EQ(two.pixel(2 * (2 + 10 * 8) + 7, 2 * (2 + 6)), qRgb(255, 255, 0));
}

// Curves are drawn at the device's resolution, so they are smoother rather
// than doubled; but their lines stay a logical pixel wide, not one device
// pixel, so they carry about four times the ink.
TEST(HiDpiTest, CurvesKeepTheirLogicalWidth) {
    auto ink = [](qreal ratio) {
        QImage image(static_cast<int>(64 * ratio), static_cast<int>(64 * ratio),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            PainterCanvas canvas(painter);
            canvas.ellipse(4, 4, 40, 30, {255, 255, 255}, false, {});
            canvas.arc(8, 40, 40, 20, 0, 180, {255, 255, 255}, 1);
            canvas.polyline({{50, 2}, {60, 30}, {52, 60}}, {255, 255, 255}, 1);
        }
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0)) ++n;
        return n;
    };
    const int one = ink(1), two = ink(2);
    ASSERT_GT(one, 100);
    EXPECT_GT(two, 3 * one);
    EXPECT_LT(two, 5 * one);
}

} // namespace
} // namespace ks::qt
