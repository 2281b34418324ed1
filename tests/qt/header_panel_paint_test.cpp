// The header panel as painted on the screen at scale factors 1 and 2: long
// names and a long subject end before the labels of the second column, and a
// long conference name before the third column.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/header_panel.h"
#include "qt/painter_canvas.h"

namespace ks::qt {
namespace {

namespace cfg = model::cfg;

QImage paintedPanel(qreal ratio, int clientWidth) {
    model::ConfigRecord config;
    config.setText(cfg::kBbsId, "CORMPT");
    display::HeaderPanelData data{6, 6, "Cormorant Point - Lighthouse Keepers' Logbook", 2};
    data.fields.from.set("Bartholomew Fairweather-L");
    data.fields.to.set("Theodosia Brackenridge-Va");
    data.fields.subject.set("Fog signal schedule for t");
    data.fields.status.set(" ");
    data.whole = {"Fog signal schedule for the winter season - revised",
                  "Theodosia Brackenridge-Vance", "Bartholomew Fairweather-Lindqvist"};
    QImage image(static_cast<int>(clientWidth * ratio), static_cast<int>(59 * ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        display::drawHeaderPanel(canvas, config, data, clientWidth);
    }
    return image;
}

// The pixels in logical columns [from, to) of rows 0..58 that are neither
// the panel's blue nor a label's white.
int valuePixels(const QImage& image, qreal ratio, int from, int to) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = static_cast<int>(from * ratio); x < static_cast<int>(to * ratio); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(0, 0, 128) && p != qRgb(255, 255, 255)) ++n;
        }
    return n;
}

TEST(HeaderPanelPaint, ValuesStopShortOfTheLabelsAtEveryScale) {
    for (qreal ratio : {1.0, 2.0}) {
        for (int width : {640, 704, 1024}) {
            SCOPED_TRACE(std::to_string(ratio) + " x " + std::to_string(width));
            const QImage image = paintedPanel(ratio, width);
            // From the end of 25 cells at x 75 to the second column at 345:
            // the labels' white on blue, nothing else.
            EXPECT_EQ(valuePixels(image, ratio, 75 + 25 * 8 + 1, 345), 0);
            // The values fill their column up to there: "..." in the last cells.
            EXPECT_GT(valuePixels(image, ratio, 75 + 22 * 8, 75 + 25 * 8), 0);
            // The conference name ends before the third column's "TOTAL".
            const int third = std::max(515, std::min(345 + 46 * 8, width - 64 - 48));
            EXPECT_EQ(valuePixels(image, ratio, third - 4, third), 0);
        }
    }
}

} // namespace
} // namespace ks::qt
