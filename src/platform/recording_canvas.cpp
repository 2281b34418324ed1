/*
 * Appends one DrawCall for each drawing or font call instead of painting, so a test can compare
 * what a painter asked for, in order. The font calls also set the metrics that charWidth and
 * lineHeight report, so a painter that measures its text lays it out from the font it chose last.
 * Clearing the list leaves those metrics as they are.
 */
#include "platform/recording_canvas.h"

#include <cstdlib>

namespace ks::platform {

using K = DrawCall::Kind;

void RecordingCanvas::fillRect(int x, int y, int w, int h, Rgb colour) {
    // The initialisers go by position: kind, x, y, w, h, a0, a1, colour, background, filled, text,
    // points. A field added or moved in DrawCall shifts the values in every method here.
    calls_.push_back({K::FillRect, x, y, w, h, 0, 0, colour, {}, true, {}, {}});
}
void RecordingCanvas::frameRect(int x, int y, int w, int h, Rgb colour) {
    calls_.push_back({K::FrameRect, x, y, w, h, 0, 0, colour, {}, false, {}, {}});
}
void RecordingCanvas::line(int x1, int y1, int x2, int y2, Rgb colour, int thickness) {
    // w and h hold the end point, not a size, and a0 holds the thickness.
    calls_.push_back({K::Line, x1, y1, x2, y2, thickness, 0, colour, {}, false, {}, {}});
}
void RecordingCanvas::polyline(const std::vector<Point>& points, Rgb colour, int thickness) {
    calls_.push_back({K::Polyline, 0, 0, 0, 0, thickness, 0, colour, {}, false, {}, points});
}
void RecordingCanvas::filledPolygon(const std::vector<Point>& points, Rgb fill, Rgb outline) {
    // The outline goes into colour and the fill into background, as for an ellipse.
    calls_.push_back({K::Polygon, 0, 0, 0, 0, 0, 0, outline, fill, true, {}, points});
}
void RecordingCanvas::ellipse(int x, int y, int w, int h, Rgb outline, bool fill, Rgb fillColour) {
    calls_.push_back({K::Ellipse, x, y, w, h, 0, 0, outline, fillColour, fill, {}, {}});
}
void RecordingCanvas::arc(int x, int y, int w, int h, int startDegrees, int endDegrees, Rgb colour,
                          int thickness) {
    (void)thickness;
    // a0 and a1 hold the angles here, so the thickness has no place in the record.
    calls_.push_back({K::Arc, x, y, w, h, startDegrees, endDegrees, colour, {}, false, {}, {}});
}
void RecordingCanvas::pixel(int x, int y, Rgb colour) {
    calls_.push_back({K::Pixel, x, y, 1, 1, 0, 0, colour, {}, false, {}, {}});
}
void RecordingCanvas::text(int x, int y, const std::string& bytes, Rgb colour) {
    calls_.push_back({K::Text, x, y, 0, 0, 0, 0, colour, {}, false, bytes, {}});
}
void RecordingCanvas::textOpaque(int x, int y, const std::string& bytes, Rgb colour,
                                 Rgb background) {
    calls_.push_back({K::TextOpaque, x, y, 0, 0, 0, 0, colour, background, true, bytes, {}});
}
void RecordingCanvas::invert(int x, int y, int w, int h) {
    calls_.push_back({K::Invert, x, y, w, h, 0, 0, {}, {}, false, {}, {}});
}
void RecordingCanvas::useFixedFont() {
    fixed_ = true;
    calls_.push_back({K::Font, 0, 0, 0, 0, 0, 0, {}, {}, false, "fixed", {}});
}
void RecordingCanvas::useFont(const FontRecord& font) {
    fixed_ = font.usesFixedFont();
    fontHeight_ = font.height == 0 ? kCellHeight : std::abs(font.height);
    // A width of 0 is derived as two thirds of the height, rounded up: height 16 gives 34 / 3 =
    // 11. A negative height or width counts by its size, so -12 gives height 12 and width 8.
    fontWidth_ = font.width == 0 ? (fontHeight_ * 2 + 2) / 3 : std::abs(font.width);
    calls_.push_back({K::Font, 0, 0, 0, 0, 0, 0, {}, {}, false, font.faceName, {}});
}

std::string RecordingCanvas::texts() const {
    std::string out;
    for (const auto& c : calls_) {
        // Font records also fill the text field, with a face name, so the kind decides what counts
        // as drawn text.
        if (c.kind != K::Text && c.kind != K::TextOpaque) continue;
        if (!out.empty()) out += '\n';
        out += c.text;
    }
    return out;
}

} // namespace ks::platform
