/*
 * Draws fixed-font text by expanding glyph bits into ink and paper pixels in one shared image,
 * which the painter then copies out piece by piece.
 */
#include "qt/pc_font.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace ks::qt {

namespace {

// Cells drawn per image; longer texts go out in pieces.
constexpr std::size_t kCellsPerImage = 256;

QImage& cellBuffer() {
    // Painting happens on the GUI thread only.
    static QImage buffer(static_cast<int>(kCellsPerImage) * kPcCellWidth, kPcCellHeight,
                         QImage::Format_ARGB32_Premultiplied);
    return buffer;
}

// Takes at most `kCellsPerImage` bytes, since nothing here checks the buffer's width.
void fillCells(QImage& buffer, std::string_view bytes, QRgb ink, QRgb paper) {
    uchar* bits = buffer.bits();
    const qsizetype stride = buffer.bytesPerLine();
    for (int row = 0; row < kPcCellHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        for (char ch : bytes) {
            // A plain char may be signed; without the cast, bytes from 128 up would index before
            // the table.
            const std::uint8_t pattern =
                kPcGlyphs[static_cast<std::uint8_t>(ch)][static_cast<std::size_t>(row)];
            for (int col = 0; col < kPcCellWidth; ++col)
                line[col] = (pattern & (0x80u >> col)) ? ink : paper;
            line += kPcCellWidth;
        }
    }
}

} // namespace

void drawPcText(QPainter& painter, int x, int y, std::string_view bytes, QRgb ink, QRgb paper) {
    QImage& buffer = cellBuffer();
    // The buffer's format is premultiplied, so paper of alpha 0 becomes all zero and leaves the
    // background alone.
    const QRgb inkPm = qPremultiply(ink), paperPm = qPremultiply(paper);
    while (!bytes.empty()) {
        std::string_view piece = bytes.substr(0, kCellsPerImage);
        fillCells(buffer, piece, inkPm, paperPm);
        const int width = static_cast<int>(piece.size()) * kPcCellWidth;
        // Only this piece's width is copied; cells further right may hold older text.
        painter.drawImage(QPoint(x, y), buffer, QRect(0, 0, width, kPcCellHeight));
        x += width;
        // 300 bytes go out as 256 and 44, the second piece 2048 pixels further right.
        bytes.remove_prefix(piece.size());
    }
}

} // namespace ks::qt
