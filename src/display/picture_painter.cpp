// The picture painter: "!|" command lines of a subset of RIPscrip. Numbers
// are two base-36 characters; y values are stretched by 1.31 below the
// header panel. The picture does not scroll and ordinary text is not shown.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "display/painters.h"

namespace ks::display {

namespace {

constexpr double kYStretch = 1.31;
constexpr int kTop = Geometry::kTextTop;

// '0'..'9' are 0..9, any other character its code less 55 ('A'..'Z' are
// 10..35). Odd characters give odd colours, which the palette wraps.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return static_cast<unsigned char>(c) - 55;
}

int stretched(int y) {
    return static_cast<int>(y * kYStretch);
}

class Picture {
  public:
    Picture(platform::Canvas& canvas, const Geometry& geometry)
        : canvas_(canvas), geometry_(geometry) {}

    void line(std::string_view s) {
        // Cut at the '!', at every '|' and at the end; empty commands are skipped.
        std::size_t from = 1;
        while (from <= s.size()) {
            std::size_t bar = s.find('|', from);
            std::size_t to = bar == std::string_view::npos ? s.size() : bar;
            if (to > from) command(s.substr(from, to - from));
            from = to + 1;
        }
    }

  private:
    // Parameter k: two characters at 1 + 2k; shorter is 0.
    static int number(std::string_view cmd, std::size_t at) {
        if (at + 2 > cmd.size()) return 0;
        return digitValue(cmd[at]) * 36 + digitValue(cmd[at + 1]);
    }
    static int param(std::string_view cmd, int k) {
        return number(cmd, 1 + 2 * static_cast<std::size_t>(k));
    }
    static platform::Point point(std::string_view cmd, std::size_t at) {
        return {number(cmd, at), stretched(number(cmd, at + 2)) + kTop};
    }
    platform::Point pointParam(std::string_view cmd, int k) const {
        return point(cmd, 1 + 2 * static_cast<std::size_t>(k));
    }
    // The value of one character of a parameter: its second, 0 when missing.
    static int secondCharacter(std::string_view cmd, int k) {
        std::size_t at = 2 + 2 * static_cast<std::size_t>(k);
        return at < cmd.size() ? digitValue(cmd[at]) : 0;
    }

    platform::Rgb pen() const { return paletteColour(pen_); }
    platform::Rgb fill() const { return paletteColour(fill_); }

    void command(std::string_view cmd) {
        switch (cmd.front()) {
        case '*':
        case 'E':
            clearTextArea(canvas_, geometry_, fill_, true);
            break;
        case 'c':
            pen_ = secondCharacter(cmd, 0);
            if (pen_ <= 0) pen_ = 1;
            break;
        case 'S':
            fill_ = secondCharacter(cmd, 1);
            break;
        case '=':
            width_ = number(cmd, 7) == 1 ? 1 : 3; // style, four pattern characters, thickness
            break;
        case 'R':
            rectangle(cmd);
            break;
        case 'B':
            bar(cmd);
            break;
        case 'L': {
            auto a = pointParam(cmd, 0), b = pointParam(cmd, 2);
            canvas_.line(a.x, a.y, b.x, b.y, pen(), width_);
            break;
        }
        case 'P':
            if (points(cmd)) canvas_.polyline(points_, pen(), width_);
            break;
        case 'p':
            if (points(cmd)) canvas_.filledPolygon(points_, fill(), pen());
            break;
        case 'C': {
            auto c = pointParam(cmd, 0);
            int r = param(cmd, 2); // not stretched
            canvas_.ellipse(c.x - r, c.y - r, 2 * r, 2 * r, pen(), false, fill());
            break;
        }
        case 'O':
            ellipse(cmd, 4, false);
            break;
        case 'o':
            ellipse(cmd, 2, true);
            break;
        case 'X': {
            auto p = pointParam(cmd, 0);
            canvas_.pixel(p.x, p.y, pen());
            break;
        }
        case '@': {
            auto p = pointParam(cmd, 0);
            canvas_.useFixedFont();
            if (cmd.size() > 5)
                canvas_.textOpaque(p.x, p.y, std::string(cmd.substr(5)), pen(), fill());
            break;
        }
        case 'Z':
            arc(cmd);
            break;
        default: // 'I', 'i', 'F' and the rest draw nothing
            break;
        }
    }

    void rectangle(std::string_view cmd) {
        auto a = pointParam(cmd, 0), b = pointParam(cmd, 2);
        points_.assign({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}});
        canvas_.polyline(points_, pen(), width_);
    }

    void bar(std::string_view cmd) {
        auto a = pointParam(cmd, 0), b = pointParam(cmd, 2);
        int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        if (w > 0 && h > 0) canvas_.fillRect(std::min(a.x, b.x), std::min(a.y, b.y), w, h, fill());
    }

    // The count is ignored: every whole group of four characters after it is a
    // point, however many there are.
    bool points(std::string_view cmd) {
        points_.clear();
        for (std::size_t at = 3; at + 4 <= cmd.size(); at += 4)
            points_.push_back(point(cmd, at));
        return !points_.empty();
    }

    void ellipse(std::string_view cmd, int radiusParam, bool filled) {
        auto c = pointParam(cmd, 0);
        int rx = param(cmd, radiusParam), ry = stretched(param(cmd, radiusParam + 1));
        canvas_.ellipse(c.x - rx, c.y - ry, 2 * rx, 2 * ry, pen(), filled, fill());
    }

    // An elliptical arc in the box of the first and last points, from the
    // direction of (x3, y2) to that of (x2, y3), counter-clockwise.
    void arc(std::string_view cmd) {
        auto p1 = pointParam(cmd, 0), p4 = pointParam(cmd, 6);
        int x2 = param(cmd, 2), y2 = param(cmd, 3), x3 = param(cmd, 4), y3 = param(cmd, 5);
        int left = std::min(p1.x, p4.x), top = std::min(p1.y, p4.y);
        int w = std::abs(p4.x - p1.x), h = std::abs(p4.y - p1.y);
        double cx = left + w / 2.0, cy = top + h / 2.0;
        auto degrees = [&](int x, int y) {
            double a = std::atan2(cy - y, x - cx) * 180.0 / 3.14159265358979323846;
            return static_cast<int>(std::lround(a < 0 ? a + 360 : a));
        };
        canvas_.arc(left, top, w, h, degrees(x3, y2 + kTop), degrees(x2, y3 + kTop), pen(), width_);
    }

    platform::Canvas& canvas_;
    const Geometry& geometry_;
    int pen_ = 15, fill_ = 0, width_ = 1;
    std::vector<platform::Point> points_;
};

} // namespace

void paintPicture(platform::Canvas& canvas, const PaintSource& source) {
    clearTextArea(canvas, source.geometry, 0, true);
    Picture picture(canvas, source.geometry);
    const int n = source.box.lineCount();
    for (int i = 0; i < n; ++i) {
        const std::string s = source.box.lineText(i);
        if (!s.empty() && s.front() == '!') picture.line(s);
    }
}

} // namespace ks::display
