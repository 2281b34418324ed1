#pragma once
// Cells of the fixed font drawn one by one, sent to the canvas as runs: a run
// grows while the cells follow each other on one row in the same colours, so
// a painting makes one text call per run, not per character.

#include <string>

#include "platform/canvas.h"

namespace ks::display {

class TextRuns {
  public:
    explicit TextRuns(platform::Canvas& canvas) : canvas_(canvas) { run_.reserve(128); }
    ~TextRuns() { flush(); }
    TextRuns(const TextRuns&) = delete;
    TextRuns& operator=(const TextRuns&) = delete;

    // One opaque cell with its top-left corner at (x, y).
    void cell(int x, int y, char c, platform::Rgb ink, platform::Rgb paper) {
        const bool follows =
            !run_.empty() && y == y_ &&
            x == x_ + platform::Canvas::kCellWidth * static_cast<int>(run_.size()) && ink == ink_ &&
            paper == paper_;
        if (!follows) {
            flush();
            x_ = x, y_ = y, ink_ = ink, paper_ = paper;
        }
        run_ += c;
    }

    void flush() {
        if (run_.empty()) return;
        canvas_.textOpaque(x_, y_, run_, ink_, paper_);
        run_.clear();
    }

  private:
    platform::Canvas& canvas_;
    std::string run_;
    int x_ = 0, y_ = 0;
    platform::Rgb ink_, paper_;
};

} // namespace ks::display
