#pragma once
// Drawing on a window or a dialog control. Colours are RGB; texts are CP437
// bytes drawn in the fixed 8x12 PC font or in a chosen font.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_record.h"

namespace ks::platform {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

class Canvas {
  public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;

    virtual ~Canvas() = default;

    virtual void fillRect(int x, int y, int w, int h, Rgb colour) = 0;
    virtual void frameRect(int x, int y, int w, int h, Rgb colour) = 0;
    virtual void line(int x1, int y1, int x2, int y2, Rgb colour, int thickness = 1) = 0;
    virtual void polyline(const std::vector<Point>& points, Rgb colour, int thickness = 1) = 0;
    virtual void filledPolygon(const std::vector<Point>& points, Rgb fill, Rgb outline) = 0;
    // Ellipse inside the bounding rectangle; filled when fill is true.
    virtual void ellipse(int x, int y, int w, int h, Rgb outline, bool fill, Rgb fillColour) = 0;
    // Arc of the ellipse in the rectangle, angles in degrees counter-clockwise from 3 o'clock.
    virtual void arc(int x, int y, int w, int h, int startDegrees, int endDegrees, Rgb colour,
                     int thickness = 1) = 0;
    virtual void pixel(int x, int y, Rgb colour) = 0;
    // Text with its top-left corner at (x, y). Opaque text fills its cells with
    // the background first.
    virtual void text(int x, int y, const std::string& bytes, Rgb colour) = 0;
    virtual void textOpaque(int x, int y, const std::string& bytes, Rgb colour, Rgb background) = 0;
    virtual void invert(int x, int y, int w, int h) = 0;

    // The font texts are drawn in: the fixed PC font, or a font record.
    virtual void useFixedFont() = 0;
    virtual void useFont(const FontRecord& font) = 0;
    // Cell size of the current font (8 x 12 for the fixed font).
    virtual int charWidth() const = 0;
    virtual int lineHeight() const = 0;
    // Width of a text in the current font; a chosen font may be proportional.
    virtual int textWidth(const std::string& bytes) const {
        return charWidth() * static_cast<int>(bytes.size());
    }
};

} // namespace ks::platform
