#pragma once
// Helpers for the display tests: messages made from lines, and the cells of
// the fixed font read back from a recording canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "display/display_state.h"
#include "display/layout.h"
#include "display/painters.h"
#include "formats/current_message.h"
#include "model/config.h"
#include "platform/memory_edit_box.h"
#include "platform/recording_canvas.h"

namespace ks::test {

using platform::DrawCall;
using platform::Rgb;

// A body as a packet holds it: each line ended by 0xE3, padded with spaces
// to whole 128-byte blocks.
inline std::string qwkBody(const std::vector<std::string>& lines) {
    std::string body;
    for (const auto& l : lines)
        body += l + '\xE3';
    body.resize((body.size() + 127) / 128 * 128, ' ');
    return body;
}

inline formats::CurrentMessage messageWithBody(const std::string& body) {
    formats::CurrentMessage m;
    std::copy(body.begin(), body.end(), m.body.begin());
    m.bodyLength = body.size();
    m.body[body.size()] = '\0';
    m.blockCount = static_cast<int>(body.size() / 128) + 1;
    return m;
}

// The text box lines as the box holds them.
inline std::vector<std::string> boxLines(const platform::EditBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.lineCount(); ++i)
        out.push_back(box.lineText(i));
    return out;
}

// One character cell drawn in the fixed font.
struct Cell {
    char c = ' ';
    Rgb ink, paper;
    bool opaque = false;
};

// The fixed-font cells of a recording, by their top-left corners; a later
// call over a cell wins, as on the screen.
class Cells {
  public:
    explicit Cells(const platform::RecordingCanvas& canvas) {
        for (const auto& call : canvas.calls()) {
            if (call.kind != DrawCall::Kind::Text && call.kind != DrawCall::Kind::TextOpaque)
                continue;
            for (std::size_t i = 0; i < call.text.size(); ++i)
                cells_[{call.x + 8 * static_cast<int>(i), call.y}] = {
                    call.text[i], call.colour, call.background,
                    call.kind == DrawCall::Kind::TextOpaque};
        }
    }
    const Cell* at(int x, int y) const {
        auto it = cells_.find({x, y});
        return it == cells_.end() ? nullptr : &it->second;
    }
    // The characters of a row from x, '.' where nothing was drawn.
    std::string row(int x, int y, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) {
            const Cell* c = at(x + 8 * i, y);
            s += c ? c->c : '.';
        }
        return s;
    }
    std::size_t size() const { return cells_.size(); }
    // Every row y that holds a cell.
    std::vector<int> rows() const {
        std::vector<int> ys;
        for (const auto& [pos, cell] : cells_)
            if (std::find(ys.begin(), ys.end(), pos.second) == ys.end()) ys.push_back(pos.second);
        std::sort(ys.begin(), ys.end());
        return ys;
    }

  private:
    std::map<std::pair<int, int>, Cell> cells_;
};

inline std::vector<DrawCall> callsOf(const platform::RecordingCanvas& canvas, DrawCall::Kind kind) {
    std::vector<DrawCall> out;
    for (const auto& c : canvas.calls())
        if (c.kind == kind) out.push_back(c);
    return out;
}

// A main window of the default size: client 704 x 462, button bar shown.
struct PainterFixture : ::testing::Test {
    platform::MemoryEditBox box;
    display::DisplayState state;
    model::ConfigRecord config;
    std::string to; // the message's addressee
    platform::RecordingCanvas canvas;
    int width = 704, height = 462;

    void setLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        box.setText(text);
    }
    display::PaintSource source() const {
        return {box, state, to, display::Geometry::of(config, width, height),
                config.flag(model::cfg::kExactAnsiColours)};
    }
};

} // namespace ks::test
