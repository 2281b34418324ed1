#include "qt/painter_canvas.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cmath>
#include <optional>

#include "core/cp437.h"
#include "qt/qt_font.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kCellW = platform::Canvas::kCellWidth;
constexpr int kCellH = platform::Canvas::kCellHeight;

QColor toQColor(platform::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// The glyph source of the fixed font and where a glyph sits in its cell.
struct FixedGlyphs {
    QRawFont raw;
    double baseline = 0; // from the top of the cell
    double left = 0;     // from the left of the cell
};

const FixedGlyphs& fixedGlyphs() {
    static const FixedGlyphs glyphs = [] {
        FixedGlyphs g;
        g.raw = QRawFont::fromFont(fixedPcFont());
        QFontMetricsF m(fixedPcFont());
        g.baseline = std::floor((kCellH - m.height()) / 2) + m.ascent();
        g.left = std::floor((kCellW - m.horizontalAdvance(QLatin1Char('M'))) / 2);
        return g;
    }();
    return glyphs;
}

// The block characters fill exact parts of their cell, so ANSI art meets
// edge to edge whatever the font.
bool drawBlockElement(QPainter& p, std::uint8_t byte, int x, int y, const QColor& c) {
    switch (byte) {
    case 219:
        p.fillRect(x, y, kCellW, kCellH, c);
        return true;
    case 220:
        p.fillRect(x, y + kCellH / 2, kCellW, kCellH / 2, c);
        return true;
    case 221:
        p.fillRect(x, y, kCellW / 2, kCellH, c);
        return true;
    case 222:
        p.fillRect(x + kCellW / 2, y, kCellW / 2, kCellH, c);
        return true;
    case 223:
        p.fillRect(x, y, kCellW, kCellH / 2, c);
        return true;
    default:
        return false;
    }
}

struct CachedFont {
    platform::FontRecord record;
    QFont font;
    QFontMetrics metrics;
};

// Painters set the same font on every new canvas; build it once.
const CachedFont& cachedFont(const platform::FontRecord& record) {
    static std::optional<CachedFont> cache;
    if (!cache || cache->record != record) {
        QFont font = toQFont(record);
        cache.emplace(CachedFont{record, font, QFontMetrics(font)});
    }
    return *cache;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter)
    : painter_(painter), font_(fixedPcFont()), metrics_(font_) {}

void PainterCanvas::setPen(platform::Rgb colour, int thickness) {
    QPen pen(toQColor(colour));
    pen.setWidth(thickness <= 1 ? 0 : thickness); // 0: exactly one pixel
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
}

void PainterCanvas::fillRect(int x, int y, int w, int h, platform::Rgb colour) {
    painter_.fillRect(QRect(x, y, w, h), toQColor(colour));
}

void PainterCanvas::frameRect(int x, int y, int w, int h, platform::Rgb colour) {
    if (w <= 0 || h <= 0) return;
    setPen(colour, 1);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(x, y, w - 1, h - 1);
}

void PainterCanvas::line(int x1, int y1, int x2, int y2, platform::Rgb colour, int thickness) {
    setPen(colour, thickness);
    painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::polyline(const std::vector<platform::Point>& points, platform::Rgb colour,
                             int thickness) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& pt : points)
        poly << QPoint(pt.x, pt.y);
    setPen(colour, thickness);
    painter_.drawPolyline(poly);
}

void PainterCanvas::filledPolygon(const std::vector<platform::Point>& points, platform::Rgb fill,
                                  platform::Rgb outline) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& pt : points)
        poly << QPoint(pt.x, pt.y);
    setPen(outline, 1);
    painter_.setBrush(toQColor(fill));
    painter_.drawPolygon(poly, Qt::OddEvenFill);
}

void PainterCanvas::ellipse(int x, int y, int w, int h, platform::Rgb outline, bool fill,
                            platform::Rgb fillColour) {
    setPen(outline, 1);
    if (fill)
        painter_.setBrush(toQColor(fillColour));
    else
        painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(QRect(x, y, w - 1, h - 1));
}

void PainterCanvas::arc(int x, int y, int w, int h, int startDegrees, int endDegrees,
                        platform::Rgb colour, int thickness) {
    int span = endDegrees - startDegrees;
    while (span < 0)
        span += 360;
    setPen(colour, thickness);
    painter_.drawArc(QRect(x, y, w - 1, h - 1), startDegrees * 16, span * 16);
}

void PainterCanvas::pixel(int x, int y, platform::Rgb colour) {
    painter_.fillRect(x, y, 1, 1, toQColor(colour));
}

void PainterCanvas::text(int x, int y, const std::string& bytes, platform::Rgb colour) {
    if (fixed_)
        drawFixedText(x, y, bytes, colour);
    else
        drawFontText(x, y, bytes, colour);
}

void PainterCanvas::textOpaque(int x, int y, const std::string& bytes, platform::Rgb colour,
                               platform::Rgb background) {
    fillRect(x, y, textWidth(bytes), lineHeight(), background);
    text(x, y, bytes, colour);
}

void PainterCanvas::invert(int x, int y, int w, int h) {
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(x, y, w, h), Qt::white);
    painter_.restore();
}

void PainterCanvas::useFont(const platform::FontRecord& font) {
    fixed_ = font.usesFixedFont();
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
    if (fixed_) return kCellW * static_cast<int>(bytes.size());
    return metrics_.horizontalAdvance(toQString(bytes));
}

void PainterCanvas::drawFixedText(int x, int y, const std::string& bytes, platform::Rgb colour) {
    const FixedGlyphs& font = fixedGlyphs();
    const QColor qcolour = toQColor(colour);
    const int n = static_cast<int>(bytes.size());
    chars_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
        bool drawn = drawBlockElement(painter_, byte, x + kCellW * i, y, qcolour);
        chars_[static_cast<std::size_t>(i)] =
            drawn ? u' ' : static_cast<char16_t>(core::cp437Glyph(byte));
    }
    glyphs_.resize(static_cast<std::size_t>(n));
    int count = n;
    font.raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(chars_.data()), n, glyphs_.data(),
                                  &count);
    positions_.clear();
    int kept = 0;
    for (int i = 0; i < count && i < n; ++i) {
        char16_t ch = chars_[static_cast<std::size_t>(i)];
        if (ch == u' ' || ch == 0 || ch == 0xA0) continue;
        QPointF at(x + kCellW * i + font.left, y + font.baseline);
        quint32 glyph = glyphs_[static_cast<std::size_t>(i)];
        if (glyph == 0) { // not in this font: let Qt find one that has it
            painter_.setFont(fixedPcFont());
            painter_.setPen(qcolour);
            painter_.drawText(at, QString(QChar(ch)));
            continue;
        }
        glyphs_[static_cast<std::size_t>(kept++)] = glyph;
        positions_.push_back(at);
    }
    if (kept == 0) return;
    QGlyphRun run;
    run.setRawFont(font.raw);
    run.setRawData(glyphs_.data(), positions_.data(), kept);
    painter_.setPen(qcolour);
    painter_.drawGlyphRun(QPointF(0, 0), run);
}

void PainterCanvas::drawFontText(int x, int y, const std::string& bytes, platform::Rgb colour) {
    painter_.setFont(font_);
    painter_.setPen(toQColor(colour));
    painter_.drawText(QPoint(x, y + metrics_.ascent()), toQString(bytes));
}

} // namespace ks::qt
