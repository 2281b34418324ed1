#pragma once
// A Canvas that records its draw calls, for tests and benchmarks of painters.

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace ks::platform {

struct DrawCall {
    enum class Kind {
        FillRect,
        FrameRect,
        Line,
        Polyline,
        Polygon,
        Ellipse,
        Arc,
        Pixel,
        Text,
        TextOpaque,
        Invert,
        Font
    };
    Kind kind;
    int x = 0, y = 0, w = 0, h = 0; // line: x, y to w, h; arc: w, h and the angles in a0, a1
    int a0 = 0, a1 = 0;
    Rgb colour, background;
    bool filled = false;
    std::string text; // text calls; Font: "fixed" or the face name
    std::vector<Point> points;
};

class RecordingCanvas : public Canvas {
  public:
    void fillRect(int x, int y, int w, int h, Rgb colour) override;
    void frameRect(int x, int y, int w, int h, Rgb colour) override;
    void line(int x1, int y1, int x2, int y2, Rgb colour, int thickness = 1) override;
    void polyline(const std::vector<Point>& points, Rgb colour, int thickness = 1) override;
    void filledPolygon(const std::vector<Point>& points, Rgb fill, Rgb outline) override;
    void ellipse(int x, int y, int w, int h, Rgb outline, bool fill, Rgb fillColour) override;
    void arc(int x, int y, int w, int h, int startDegrees, int endDegrees, Rgb colour,
             int thickness = 1) override;
    void pixel(int x, int y, Rgb colour) override;
    void text(int x, int y, const std::string& bytes, Rgb colour) override;
    void textOpaque(int x, int y, const std::string& bytes, Rgb colour, Rgb background) override;
    void invert(int x, int y, int w, int h) override;
    void useFixedFont() override;
    void useFont(const FontRecord& font) override;
    int charWidth() const override { return fixed_ ? kCellWidth : fontWidth_; }
    int lineHeight() const override { return fixed_ ? kCellHeight : fontHeight_; }

    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // Every text drawn, in order, joined with '\n' (handy for asserting what a user reads).
    std::string texts() const;

  private:
    std::vector<DrawCall> calls_;
    bool fixed_ = true;
    int fontWidth_ = kCellWidth, fontHeight_ = kCellHeight;
};

} // namespace ks::platform
