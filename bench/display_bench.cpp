// The message display on the largest message of each kind: Lay out body, and
// every painter and the header panel on a canvas that discards what it is
// given (the painters' own cost, without any drawing). The Qt figure with
// real drawing is ks_bench_display_paint.

#include <benchmark/benchmark.h>

#include "display/header_panel.h"
#include "display/painters.h"
#include "display_messages.h"
#include "platform/canvas.h"

namespace {

using namespace ks;
using bench::Kind;

// Counts what it is asked to draw and draws nothing.
class NullCanvas : public platform::Canvas {
  public:
    // Totals since the last reset; paint clears them before each pass. Only the two text methods
    // add to cells.
    long calls = 0, cells = 0;
    void fillRect(int, int, int, int, platform::Rgb) override { ++calls; }
    void frameRect(int, int, int, int, platform::Rgb) override { ++calls; }
    void line(int, int, int, int, platform::Rgb, int) override { ++calls; }
    void polyline(const std::vector<platform::Point>&, platform::Rgb, int) override { ++calls; }
    void filledPolygon(const std::vector<platform::Point>&, platform::Rgb, platform::Rgb) override {
        ++calls;
    }
    void ellipse(int, int, int, int, platform::Rgb, bool, platform::Rgb) override { ++calls; }
    void arc(int, int, int, int, int, int, platform::Rgb, int) override { ++calls; }
    void pixel(int, int, platform::Rgb) override { ++calls; }
    void text(int, int, const std::string& s, platform::Rgb) override {
        // One byte counts as one cell, so "abc" adds one call and three cells.
        ++calls, cells += static_cast<long>(s.size());
    }
    void textOpaque(int, int, const std::string& s, platform::Rgb, platform::Rgb) override {
        ++calls, cells += static_cast<long>(s.size());
    }
    void invert(int, int, int, int) override { ++calls; }
    // Font changes are left out of the count, as they draw nothing.
    void useFixedFont() override {}
    void useFont(const platform::FontRecord&) override {}
    // The metrics are constants, so the painters get the same cell size on every machine, whatever
    // fonts it has.
    int charWidth() const override { return kCellWidth; }
    int lineHeight() const override { return kCellHeight; }
};

void layOut(benchmark::State& st, Kind kind) {
    // Generated once, outside the loop, so that building the text is not timed.
    const auto original = bench::largestMessage(kind);
    platform::MemoryEditBox box;
    display::DisplayState state;
    model::ConfigRecord config;
    bool busy = false;
    for (auto _ : st) {
        // The layout takes the message by non-const reference, so each pass gets its own copy and
        // starts from the same body. The copying is part of the time shown.
        auto m = original;
        display::layOutBody(m, config, box, state, busy);
        benchmark::DoNotOptimize(box.lineCount());
    }
    // The box is reused from pass to pass, so this is the line count the last one left.
    st.counters["lines"] = box.lineCount();
    // Counts the full body buffer for each pass, its blank padding included: 1,000 iterations are
    // reported as 20,480,000 bytes.
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) *
                         static_cast<std::int64_t>(formats::kBodyBufferSize));
}

void paint(benchmark::State& st, Kind kind, bench::ClientSize size) {
    // Laid out once before the loop; the time covers painting alone.
    bench::LaidOut message(kind);
    const display::PaintSource source{
        message.box, message.state, message.to,
        display::Geometry::of(message.config, size.width, size.height)};
    const display::HeaderPanelData header{1200, 1200, "Fido Echoes - 1001", 1};
    NullCanvas canvas;
    for (auto _ : st) {
        // Without this reset the counters would grow with the number of iterations, which the
        // library chooses. As it is, they describe a single pass.
        canvas.calls = canvas.cells = 0;
        display::drawHeaderPanel(canvas, message.config, header, size.width);
        display::paintMessageArea(canvas, source);
        // Reading the count makes the canvas calls matter to the compiler, though nothing is
        // drawn.
        benchmark::DoNotOptimize(canvas.calls);
    }
    st.counters["calls"] = static_cast<double>(canvas.calls);
    st.counters["cells"] = static_cast<double>(canvas.cells);
}

} // namespace

// The second argument becomes the part of the name after the slash, as in layOut/plain, and those
// after it are passed on to the function. The anonymous namespace above is still visible here, in
// the same source file.
BENCHMARK_CAPTURE(layOut, plain, Kind::Plain);
BENCHMARK_CAPTURE(layOut, atx, Kind::AtX);
BENCHMARK_CAPTURE(layOut, ansi, Kind::Ansi);
BENCHMARK_CAPTURE(layOut, picture, Kind::Picture);
BENCHMARK_CAPTURE(paint, plain_default, Kind::Plain, bench::kDefaultClient);
BENCHMARK_CAPTURE(paint, atx_default, Kind::AtX, bench::kDefaultClient);
BENCHMARK_CAPTURE(paint, ansi_default, Kind::Ansi, bench::kDefaultClient);
BENCHMARK_CAPTURE(paint, picture_default, Kind::Picture, bench::kDefaultClient);
// The same messages as in the default size, so a difference between the two figures comes from the
// client area alone.
BENCHMARK_CAPTURE(paint, plain_fullhd, Kind::Plain, bench::kFullHdClient);
BENCHMARK_CAPTURE(paint, atx_fullhd, Kind::AtX, bench::kFullHdClient);
BENCHMARK_CAPTURE(paint, ansi_fullhd, Kind::Ansi, bench::kFullHdClient);
BENCHMARK_CAPTURE(paint, picture_fullhd, Kind::Picture, bench::kFullHdClient);
