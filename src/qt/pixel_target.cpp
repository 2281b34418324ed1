#include "qt/pixel_target.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace ks::qt {

namespace {

bool isPlain32Bit(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// An edge of a polygon over the rows it crosses, half-open in y so that a
// vertex between two edges counts once. x in 1/65536 of a pixel: integer
// steps, no floor or ceil call a row.
struct Edge {
    int top, bottom;      // rows top <= y < bottom
    std::int64_t x, step; // x at row top, and per row
};
constexpr int kFixedShift = 16;
constexpr std::int64_t kFixedOne = std::int64_t(1) << kFixedShift;

// floor(v + 0.5) for any coordinate a picture reaches, without the library
// call or a branch (the baseline instruction set has no rounding instruction):
// truncation rounds down once the value is positive.
int rounded(double v) {
    constexpr int kBias = 1 << 20;
    return static_cast<int>(v + 0.5 + kBias) - kBias;
}

} // namespace

std::optional<PixelTarget> PixelTarget::of(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    const QTransform& t = painter.deviceTransform();
    if (!isPlain32Bit(image->format()) || t.type() > QTransform::TxTranslate ||
        t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return std::nullopt;
    QRect clip = image->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    return PixelTarget(image->bits(), image->bytesPerLine(), clip,
                       QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy())));
}

void PixelTarget::dot(int x, int y, QRgb colour, int thickness) {
    if (thickness <= 1) return plot(x, y, colour);
    // A thick pen is a square of its width around the point.
    const int from = -(thickness / 2), to = from + thickness - 1;
    for (int dy = from; dy <= to; ++dy)
        span(y + dy, x + from, x + to, colour);
}

void PixelTarget::span(int y, int x1, int x2, QRgb colour) {
    y += offset_.y();
    if (y < top_ || y > bottom_) return;
    x1 = std::max(x1 + offset_.x(), left_);
    x2 = std::min(x2 + offset_.x(), right_);
    if (x1 > x2) return;
    QRgb* row = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    std::fill(row + x1, row + x2 + 1, colour);
}

void PixelTarget::pixel(int x, int y, QRgb colour) {
    plot(x, y, colour);
}

void PixelTarget::line(int x1, int y1, int x2, int y2, QRgb colour, int thickness) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (thickness > 1 ||
        !wholeInside(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) {
        // The slow way, a clip test a pixel: a thick pen, or a line the clip cuts.
        for (int i = 0; i <= steps; ++i) {
            const int x = steps ? x1 + rounded(static_cast<double>(dx) * i / steps) : x1;
            const int y = steps ? y1 + rounded(static_cast<double>(dy) * i / steps) : y1;
            dot(x, y, colour, thickness);
        }
        return;
    }
    // One pixel a step along the longer axis, the other axis in fixed point.
    const std::int64_t half = kFixedOne / 2;
    std::int64_t fx = std::int64_t(x1 + offset_.x()) * kFixedOne + half;
    std::int64_t fy = std::int64_t(y1 + offset_.y()) * kFixedOne + half;
    const std::int64_t sx = steps ? std::int64_t(dx) * kFixedOne / steps : 0;
    const std::int64_t sy = steps ? std::int64_t(dy) * kFixedOne / steps : 0;
    for (int i = 0; i <= steps; ++i, fx += sx, fy += sy)
        reinterpret_cast<QRgb*>(bits_ + (fy >> kFixedShift) * bytesPerLine_)[fx >> kFixedShift] =
            colour;
}

void PixelTarget::filledPolygon(const std::vector<platform::Point>& points, QRgb fill,
                                QRgb outline) {
    if (points.empty()) return;
    std::vector<Edge> edges;
    int top = points[0].y, bottom = points[0].y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        platform::Point a = points[i], b = points[(i + 1) % points.size()];
        top = std::min(top, a.y), bottom = std::max(bottom, a.y);
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        const std::int64_t step = (std::int64_t(b.x - a.x) * kFixedOne) / (b.y - a.y);
        edges.push_back({a.y, b.y, std::int64_t(a.x) * kFixedOne, step});
    }
    // The pixels whose centres lie between two crossings of a row.
    auto fillBetween = [&](int y, std::int64_t from, std::int64_t to) {
        span(y, static_cast<int>((from + kFixedOne - 1) >> kFixedShift),
             static_cast<int>(to >> kFixedShift), fill);
    };
    std::vector<std::int64_t> xs(edges.size());
    for (int y = top; y <= bottom; ++y) {
        std::size_t n = 0;
        // Most rows of most shapes have two crossings: those stay in registers.
        std::int64_t first = 0, second = 0;
        for (const Edge& e : edges) {
            if (e.top > y || y >= e.bottom) continue;
            const std::int64_t x = e.x + (y - e.top) * e.step;
            (n == 0 ? first : second) = x;
            xs[n++] = x;
        }
        if (n == 2) {
            fillBetween(y, std::min(first, second), std::max(first, second));
            continue;
        }
        std::sort(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t i = 0; i + 1 < n; i += 2)
            fillBetween(y, xs[i], xs[i + 1]);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        platform::Point a = points[i], b = points[(i + 1) % points.size()];
        line(a.x, a.y, b.x, b.y, outline, 1);
    }
}

void PixelTarget::ellipse(int x, int y, int w, int h, QRgb outline, std::optional<QRgb> fill) {
    if (w <= 0 || h <= 0) return;
    const double rx = (w - 1) / 2.0, ry = (h - 1) / 2.0;
    const double cx = x + rx, cy = y + ry;
    if (rx < 0.5 || ry < 0.5) {
        for (int row = y; row < y + h; ++row)
            span(row, x, x + w - 1, outline);
        return;
    }
    // Row by row the fill and the outline's two ends; column by column the
    // outline's top and bottom, so that steep and flat parts both close.
    for (int row = y; row < y + h; ++row) {
        const double t = (row - cy) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
        const int left = rounded((cx - half));
        const int right = rounded((cx + half));
        if (fill) span(row, left, right, *fill);
        plot(left, row, outline);
        plot(right, row, outline);
    }
    for (int col = x; col < x + w; ++col) {
        const double t = (col - cx) / rx;
        const double half = ry * std::sqrt(std::max(0.0, 1 - t * t));
        plot(col, rounded((cy - half)), outline);
        plot(col, rounded((cy + half)), outline);
    }
}

void PixelTarget::arc(int x, int y, int w, int h, int startDegrees, int spanDegrees, QRgb colour,
                      int thickness) {
    if (w <= 0 || h <= 0 || spanDegrees <= 0) return;
    const double rx = (w - 1) / 2.0, ry = (h - 1) / 2.0;
    const double cx = x + rx, cy = y + ry;
    const double from = startDegrees * std::numbers::pi / 180;
    const double span = spanDegrees * std::numbers::pi / 180;
    // Steps of about a pixel along the curve, joined by lines.
    const int steps = std::max(4, static_cast<int>(std::ceil(span * std::max(rx, ry))));
    auto at = [&](int i) {
        const double a = from + span * i / steps;
        return QPoint(rounded((cx + rx * std::cos(a))), rounded((cy - ry * std::sin(a))));
    };
    QPoint last = at(0);
    for (int i = 1; i <= steps; ++i) {
        const QPoint next = at(i);
        line(last.x(), last.y(), next.x(), next.y(), colour, thickness);
        last = next;
    }
}

} // namespace ks::qt
