/*
 * Converts between font records and QFont, and picks the font that stands in for the fixed cells.
 * Going to a QFont, a fixed-font record short-circuits to the shared font; coming back, size and
 * pitch are read from the font Qt actually matched, the other attributes from the one requested.
 */
#include "qt/qt_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "platform/canvas.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kFaceNameMax = 31;
constexpr std::uint8_t kFixedPitch = 1, kVariablePitch = 2, kPitchMask = 3;

QFont buildFixedPcFont() {
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    // The largest size whose rows and advances fit one cell.
    for (int px = platform::Canvas::kCellHeight; px > 6; --px) {
        // The metrics describe the font as it was when they were made, so each size needs new
        // ones. If no size fits, the font stays at 7 pixels, the last one tried.
        font.setPixelSize(px);
        QFontMetrics m(font);
        if (m.height() <= platform::Canvas::kCellHeight &&
            m.horizontalAdvance(QLatin1Char('M')) <= platform::Canvas::kCellWidth)
            break;
    }
    return font;
}

} // namespace

const QFont& fixedPcFont() {
    static const QFont font = buildFixedPcFont();
    return font;
}

QFont toQFont(const platform::FontRecord& record) {
    if (record.usesFixedFont()) return fixedPcFont();
    QFont font(toQString(record.faceName));
    // setPixelSize needs a positive size, so height 0 becomes 1 pixel; -16 and 16 both give 16.
    font.setPixelSize(std::max(1, std::abs(static_cast<int>(record.height))));
    // Weight 0 means unspecified and becomes Normal; others are clamped to the range QFont
    // accepts.
    int weight = record.weight == 0 ? static_cast<int>(QFont::Normal) : record.weight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    if ((record.pitchAndFamily & kPitchMask) == kFixedPitch) font.setFixedPitch(true);
    return font;
}

platform::FontRecord fromQFont(const QFont& font, const platform::FontRecord& base) {
    platform::FontRecord r = base;
    QFontInfo info(font); // the pixel size of a font chosen in points
    r.height = static_cast<std::int16_t>(-std::max(1, info.pixelSize()));
    r.weight = static_cast<std::int16_t>(font.weight());
    r.italic = font.italic() ? 1 : 0;
    r.underline = font.underline() ? 1 : 0;
    r.strikeOut = font.strikeOut() ? 1 : 0;
    // Only the two pitch bits change: 0x31 with a variable-pitch font becomes 0x32.
    r.pitchAndFamily = static_cast<std::uint8_t>(
        (r.pitchAndFamily & ~kPitchMask) | (info.fixedPitch() ? kFixedPitch : kVariablePitch));
    // Cut after the conversion, so the limit counts bytes of the record's encoding.
    r.faceName = fromQString(font.family()).substr(0, kFaceNameMax);
    return r;
}

} // namespace ks::qt
