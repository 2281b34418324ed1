#pragma once
// Canvas over a QPainter: the painters draw on widgets, images and printers
// through it.

#include <QFont>
#include <QFontMetrics>
#include <QPointF>
#include <QRawFont>
#include <vector>

#include "platform/canvas.h"

class QPainter;

namespace ks::qt {

class PainterCanvas : public platform::Canvas {
  public:
    explicit PainterCanvas(QPainter& painter);

    void fillRect(int x, int y, int w, int h, platform::Rgb colour) override;
    void frameRect(int x, int y, int w, int h, platform::Rgb colour) override;
    void line(int x1, int y1, int x2, int y2, platform::Rgb colour, int thickness = 1) override;
    void polyline(const std::vector<platform::Point>& points, platform::Rgb colour,
                  int thickness = 1) override;
    void filledPolygon(const std::vector<platform::Point>& points, platform::Rgb fill,
                       platform::Rgb outline) override;
    void ellipse(int x, int y, int w, int h, platform::Rgb outline, bool fill,
                 platform::Rgb fillColour) override;
    void arc(int x, int y, int w, int h, int startDegrees, int endDegrees, platform::Rgb colour,
             int thickness = 1) override;
    void pixel(int x, int y, platform::Rgb colour) override;
    void text(int x, int y, const std::string& bytes, platform::Rgb colour) override;
    void textOpaque(int x, int y, const std::string& bytes, platform::Rgb colour,
                    platform::Rgb background) override;
    void invert(int x, int y, int w, int h) override;

    void useFixedFont() override { fixed_ = true; }
    void useFont(const platform::FontRecord& font) override;
    int charWidth() const override;
    int lineHeight() const override;

  private:
    // Every byte in its own 8x12 cell, drawn as its PC glyph.
    void drawFixedText(int x, int y, const std::string& bytes, platform::Rgb colour);
    void drawFontText(int x, int y, const std::string& bytes, platform::Rgb colour);
    int textWidth(const std::string& bytes) const;
    void setPen(platform::Rgb colour, int thickness);

    QPainter& painter_;
    bool fixed_ = true;
    QFont font_;
    QFontMetrics metrics_;
    // Reused for every fixed-font text so a run of glyphs allocates nothing.
    std::vector<char16_t> chars_;
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
};

} // namespace ks::qt
