#pragma once
// Canvas over a QPainter: the painters draw on widgets, images and printers
// through it. Fixed-font text is drawn with the bitmaps of the PC font
// (qt/pc_font.h), every byte in its own 8x12 cell.

#include <QFont>
#include <QFontMetrics>
#include <QPolygon>
#include <optional>
#include <vector>

#include "platform/canvas.h"
#include "qt/pixel_target.h"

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
    int textWidth(const std::string& bytes) const override;

  private:
    void drawFontText(int x, int y, const std::string& bytes, platform::Rgb colour);
    void setPen(platform::Rgb colour, int thickness);
    void setBrush(std::optional<platform::Rgb> colour); // nullopt: no brush
    const QPolygon& polygonOf(const std::vector<platform::Point>& points);

    QPainter& painter_;
    bool fixed_ = true;
    QFont font_;
    QFontMetrics metrics_;
    // The pen and brush last set, so repeated shapes set nothing; the
    // polygon buffer is reused by every polyline and polygon.
    bool penValid_ = false, brushValid_ = false;
    platform::Rgb penColour_;
    int penWidth_ = 0;
    std::optional<platform::Rgb> brushColour_;
    QPolygon polygon_;
    // The image's pixels themselves when the painter draws them one for one:
    // lines, polygons and ellipses go there without QPainter's stroker.
    std::optional<PixelTarget> pixels_;
};

} // namespace ks::qt
