/*
 * Carries out canvas drawing by one of two routes, chosen at construction. When `PixelTarget::of`
 * yields a target, lines, polygons, ellipses, arcs and single pixels go to it; otherwise they go
 * to the painter. Rectangles, text and inversion use the painter on both routes. On the painter
 * route the last pen and brush are remembered, so code that sets the painter's pen directly must
 * clear `penValid_`. Text and its measurements follow `fixed_`, which picks the bitmap cells or
 * `font_` with `metrics_`.
 */
#include "qt/painter_canvas.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <optional>

#include "qt/pc_font.h"
#include "qt/qt_font.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kCellW = platform::Canvas::kCellWidth;
constexpr int kCellH = platform::Canvas::kCellHeight;

// `textWidth` measures with the canvas's cell and `drawPcText` advances by the font's own, so a
// difference would misplace fixed text.
static_assert(kCellW == kPcCellWidth && kCellH == kPcCellHeight);

QColor toQColor(platform::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QRgb toQRgb(platform::Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

// Fewer than two points give false, so such a polyline takes the general path; a repeated point
// counts as aligned.
bool axisAligned(const std::vector<platform::Point>& points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].x != points[i - 1].x && points[i].y != points[i - 1].y) return false;
    return points.size() > 1;
}

struct CachedFont {
    platform::FontRecord record;
    QFont font;
    QFontMetrics metrics;
};

// Painters set the same font on every new canvas; build it once.
const CachedFont& cachedFont(const platform::FontRecord& record) {
    // One entry shared by all canvases. The returned reference shows another font once a different
    // record is asked for, so callers copy from it at once.
    static std::optional<CachedFont> cache;
    if (!cache || cache->record != record) {
        QFont font = toQFont(record);
        cache.emplace(CachedFont{record, font, QFontMetrics(font)});
    }
    return *cache;
}

} // namespace

// `metrics_` is built from `font_`, which must therefore stay declared before it.
PainterCanvas::PainterCanvas(QPainter& painter)
    : painter_(painter), font_(fixedPcFont()), metrics_(font_), pixels_(PixelTarget::of(painter)) {}

void PainterCanvas::setPen(platform::Rgb colour, int thickness) {
    // A picture sets the same pen for hundreds of shapes: build it only on a change.
    // Width 1, not the cosmetic 0: a line is one logical pixel wide, so it
    // doubles with the rest at a device pixel ratio of 2.
    const int width = std::max(1, thickness);
    // Holds only while nobody else changes the painter's pen; `drawFontText` does, and clears
    // `penValid_` for it.
    if (penValid_ && colour == penColour_ && width == penWidth_) return;
    QPen pen(toQColor(colour));
    pen.setWidth(width);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
    penValid_ = true, penColour_ = colour, penWidth_ = width;
}

void PainterCanvas::setBrush(std::optional<platform::Rgb> colour) {
    // `brushColour_` starts as nullopt, which also means no brush. Without `brushValid_` the first
    // request for no brush would be skipped and the painter's own brush kept.
    if (brushValid_ && colour == brushColour_) return;
    if (colour)
        painter_.setBrush(toQColor(*colour));
    else
        painter_.setBrush(Qt::NoBrush);
    brushValid_ = true, brushColour_ = colour;
}

// The result is the shared buffer, overwritten by the next call, so draw with it first.
const QPolygon& PainterCanvas::polygonOf(const std::vector<platform::Point>& points) {
    polygon_.resize(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon_[static_cast<qsizetype>(i)] = QPoint(points[i].x, points[i].y);
    return polygon_;
}

void PainterCanvas::fillRect(int x, int y, int w, int h, platform::Rgb colour) {
    painter_.fillRect(QRect(x, y, w, h), toQColor(colour));
}

void PainterCanvas::frameRect(int x, int y, int w, int h, platform::Rgb colour) {
    if (w <= 0 || h <= 0) return;
    // Four filled edges: exactly the outer pixels of the rectangle at any scale.
    const QColor c = toQColor(colour);
    painter_.fillRect(QRect(x, y, w, 1), c);
    painter_.fillRect(QRect(x, y + h - 1, w, 1), c);
    painter_.fillRect(QRect(x, y, 1, h), c);
    painter_.fillRect(QRect(x + w - 1, y, 1, h), c);
}

void PainterCanvas::line(int x1, int y1, int x2, int y2, platform::Rgb colour, int thickness) {
    if (pixels_) return pixels_->line(x1, y1, x2, y2, toQRgb(colour), thickness);
    // Also reached from `polyline` for each segment of an axis-aligned path.
    if (thickness <= 1 && (x1 == x2 || y1 == y2)) {
        // A one-pixel line along an axis is a thin rectangle, and far quicker so.
        const QPoint topLeft(std::min(x1, x2), std::min(y1, y2));
        // Both corners belong to the rectangle: (6,5) to (2,5) fills the five pixels 2 to 6.
        // Sorting the ends keeps a line drawn backwards from giving an invalid rectangle.
        const QPoint bottomRight(std::max(x1, x2), std::max(y1, y2));
        painter_.fillRect(QRect(topLeft, bottomRight), toQColor(colour));
        return;
    }
    setPen(colour, thickness);
    painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::polyline(const std::vector<platform::Point>& points, platform::Rgb colour,
                             int thickness) {
    if (pixels_) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The first point is joined to itself, so a single point still reaches the target as a
            // line of no length.
            const platform::Point from = points[i == 0 ? 0 : i - 1];
            pixels_->line(from.x, from.y, points[i].x, points[i].y, toQRgb(colour), thickness);
        }
        return;
    }
    if (thickness <= 1 && axisAligned(points)) {
        for (std::size_t i = 1; i < points.size(); ++i)
            line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, 1);
        return;
    }
    setPen(colour, thickness);
    painter_.drawPolyline(polygonOf(points));
}

void PainterCanvas::filledPolygon(const std::vector<platform::Point>& points, platform::Rgb fill,
                                  platform::Rgb outline) {
    if (points.empty()) return;
    if (pixels_) return pixels_->filledPolygon(points, toQRgb(fill), toQRgb(outline));
    setPen(outline, 1);
    setBrush(fill);
    // With the odd-even rule, areas that the outline encloses twice stay unfilled.
    painter_.drawPolygon(polygonOf(points), Qt::OddEvenFill);
}

void PainterCanvas::ellipse(int x, int y, int w, int h, platform::Rgb outline, bool fill,
                            platform::Rgb fillColour) {
    if (pixels_)
        return pixels_->ellipse(x, y, w, h, toQRgb(outline),
                                fill ? std::optional<QRgb>(toQRgb(fillColour)) : std::nullopt);
    setPen(outline, 1);
    setBrush(fill ? std::optional<platform::Rgb>(fillColour) : std::nullopt);
    // The one-pixel outline reaches one pixel past the rectangle's size: x 10 and w 20 must end at
    // column 29, hence w - 1.
    painter_.drawEllipse(QRect(x, y, w - 1, h - 1));
}

void PainterCanvas::arc(int x, int y, int w, int h, int startDegrees, int endDegrees,
                        platform::Rgb colour, int thickness) {
    int span = endDegrees - startDegrees;
    // 270 to 90 gives -180, then 180. Equal angles stay 0, while 0 to 360 stays a full turn.
    while (span < 0)
        span += 360;
    if (pixels_) return pixels_->arc(x, y, w, h, startDegrees, span, toQRgb(colour), thickness);
    setPen(colour, thickness);
    // QPainter counts angles in sixteenths of a degree.
    painter_.drawArc(QRect(x, y, w - 1, h - 1), startDegrees * 16, span * 16);
}

void PainterCanvas::pixel(int x, int y, platform::Rgb colour) {
    if (pixels_) return pixels_->pixel(x, y, toQRgb(colour));
    painter_.fillRect(x, y, 1, 1, toQColor(colour));
}

void PainterCanvas::text(int x, int y, const std::string& bytes, platform::Rgb colour) {
    if (fixed_)
        drawPcText(painter_, x, y, bytes, toQRgb(colour), qRgba(0, 0, 0, 0));
    else
        drawFontText(x, y, bytes, colour);
}

void PainterCanvas::textOpaque(int x, int y, const std::string& bytes, platform::Rgb colour,
                               platform::Rgb background) {
    if (fixed_) {
        drawPcText(painter_, x, y, bytes, toQRgb(colour), toQRgb(background));
        return;
    }
    // The background goes down first, over the measured width and line height, or it would cover
    // the glyphs.
    fillRect(x, y, textWidth(bytes), lineHeight(), background);
    drawFontText(x, y, bytes, colour);
}

void PainterCanvas::invert(int x, int y, int w, int h) {
    painter_.save();
    // XOR with white flips the colour bits, so the same call again brings the picture back. The
    // restore ends this mode for later drawing.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(x, y, w, h), Qt::white);
    painter_.restore();
}

void PainterCanvas::useFont(const platform::FontRecord& font) {
    fixed_ = font.usesFixedFont();
    // `font_` and `metrics_` keep their old values here; nothing reads them while `fixed_` is set.
    if (fixed_) return;
    const CachedFont& cached = cachedFont(font);
    font_ = cached.font;
    metrics_ = cached.metrics;
}

int PainterCanvas::charWidth() const {
    return fixed_ ? kCellW : metrics_.averageCharWidth();
}

int PainterCanvas::lineHeight() const {
    return fixed_ ? kCellH : metrics_.height();
}

int PainterCanvas::textWidth(const std::string& bytes) const {
    // One cell per byte: 5 bytes are 40 pixels.
    if (fixed_) return kCellW * static_cast<int>(bytes.size());
    return metrics_.horizontalAdvance(toQString(bytes));
}

void PainterCanvas::drawFontText(int x, int y, const std::string& bytes, platform::Rgb colour) {
    painter_.setFont(font_);
    painter_.setPen(toQColor(colour));
    penValid_ = false;
    // Callers give the top of the text, but `drawText` wants the baseline, so the ascent is added.
    painter_.drawText(QPoint(x, y + metrics_.ascent()), toQString(bytes));
}

} // namespace ks::qt
