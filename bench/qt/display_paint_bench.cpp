// Painting the largest message (20,480 bytes) of each display kind offscreen,
// as a paint of the main window does it: the header panel and the painter,
// through the PainterCanvas onto an image like the window's backing store.
// The target is a tenth of a 60 Hz frame, 1.67 ms.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "display/header_panel.h"
#include "display/painters.h"
#include "display_messages.h"
#include "qt/painter_canvas.h"

namespace {

using namespace ks;
using bench::Kind;

void paint(benchmark::State& st, Kind kind, bench::ClientSize size, bool chosenFont) {
    bench::LaidOut message(kind);
    if (chosenFont) {
        message.state.font.height = -14;
        message.state.font.faceName = "DejaVu Sans Mono";
    }
    const display::PaintSource source{
        message.box, message.state, message.to,
        display::Geometry::of(message.config, size.width, size.height)};
    const display::HeaderPanelData header{1200, 1200, "Fido Echoes - 1001", 1};
    QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(64, 128, 64));
    for (auto _ : st) {
        QPainter painter(&image);
        qt::PainterCanvas canvas(painter);
        display::drawHeaderPanel(canvas, message.config, header, size.width);
        display::paintMessageArea(canvas, source);
    }
}

} // namespace

BENCHMARK_CAPTURE(paint, plain_default, Kind::Plain, bench::kDefaultClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, plain_chosen_font, Kind::Plain, bench::kDefaultClient, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, atx_default, Kind::AtX, bench::kDefaultClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, ansi_default, Kind::Ansi, bench::kDefaultClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, picture_default, Kind::Picture, bench::kDefaultClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, plain_fullhd, Kind::Plain, bench::kFullHdClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, atx_fullhd, Kind::AtX, bench::kFullHdClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, ansi_fullhd, Kind::Ansi, bench::kFullHdClient, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, picture_fullhd, Kind::Picture, bench::kFullHdClient, false)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
