#pragma once
// Shapes set straight into the pixels of a 32-bit image: one opaque colour,
// no antialiasing. QPainter takes a one-pixel diagonal line, a polygon or an
// ellipse through its stroker and rasterizer, which a picture message of a
// thousand shapes feels on every paint; here they are Bresenham lines,
// ellipse and polygon spans row by row. Pixel centres are the integer
// points, as in the painter's aliased drawing.

#include <QRect>
#include <QRgb>
#include <optional>
#include <vector>

#include "platform/canvas.h"

class QPainter;

namespace ks::qt {

class PixelTarget {
  public:
    // The pixels the painter draws on, when it draws them one for one: a
    // 32-bit image (a widget's backing store too) under a translation at
    // most and clipped to one rectangle at most. nullopt otherwise (a device
    // pixel ratio other than 1, a printer, a clip region of many parts).
    static std::optional<PixelTarget> of(QPainter& painter);

    void pixel(int x, int y, QRgb colour);
    void line(int x1, int y1, int x2, int y2, QRgb colour, int thickness);
    // Filled by the odd-even rule, then outlined.
    void filledPolygon(const std::vector<platform::Point>& points, QRgb fill, QRgb outline);
    // The ellipse whose outline runs through the outer pixels of the w x h
    // rectangle at (x, y).
    void ellipse(int x, int y, int w, int h, QRgb outline, std::optional<QRgb> fill);
    // Degrees counter-clockwise from 3 o'clock, of the same ellipse.
    void arc(int x, int y, int w, int h, int startDegrees, int spanDegrees, QRgb colour,
             int thickness);

  private:
    PixelTarget(uchar* bits, qsizetype bytesPerLine, QRect clip, QPoint offset)
        : bits_(bits), bytesPerLine_(bytesPerLine), left_(clip.left()), right_(clip.right()),
          top_(clip.top()), bottom_(clip.bottom()), offset_(offset) {}

    void plot(int x, int y, QRgb colour) {
        x += offset_.x(), y += offset_.y();
        if (x < left_ || x > right_ || y < top_ || y > bottom_) return;
        reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = colour;
    }
    // The rectangle from (x1, y1) to (x2, y2) lies within the clip.
    bool wholeInside(int x1, int y1, int x2, int y2) const {
        return x1 + offset_.x() >= left_ && x2 + offset_.x() <= right_ &&
               y1 + offset_.y() >= top_ && y2 + offset_.y() <= bottom_;
    }
    void dot(int x, int y, QRgb colour, int thickness);
    void span(int y, int x1, int x2, QRgb colour);

    uchar* bits_;
    qsizetype bytesPerLine_;
    int left_, right_, top_, bottom_; // the clip, in the image's pixels
    QPoint offset_;                   // from the painter's coordinates to the image's
};

} // namespace ks::qt
