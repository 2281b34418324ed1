/*
 * Translates font records to QFont and back, and builds two shared fonts, each on first use. The
 * text box font is written out as BDF text from the glyph table and registered with Qt; if that
 * fails, it falls back to the fitted monospace font, which toQFont also returns for the fixed-font
 * record. Qt's font database needs a QGuiApplication, so one must exist before the first call.
 */
#include "qt/qt_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "core/cp437.h"
#include "platform/canvas.h"
#include "qt/pc_font.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kFaceNameMax = 31;
// Pitch sits in the low two bits of pitchAndFamily; the mask separates it from the bits above,
// which fromQFont preserves.
constexpr std::uint8_t kFixedPitch = 1, kVariablePitch = 2, kPitchMask = 3;

QFont buildFixedPcFont() {
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    // The largest size whose rows and advances fit one cell.
    for (int px = platform::Canvas::kCellHeight; px > 6; --px) {
        // The size must be set before it is measured. If no size fits, the font keeps the last one
        // tried, 7 pixels.
        font.setPixelSize(px);
        QFontMetrics m(font);
        if (m.height() <= platform::Canvas::kCellHeight &&
            m.horizontalAdvance(QLatin1Char('M')) <= platform::Canvas::kCellWidth)
            break;
    }
    return font;
}

// The glyphs as a BDF font, which the desktop's font engine reads: every
// byte but NUL, at its picture's Unicode character.
QByteArray pcFontBdf() {
    // Only the BBX lines use this constant; the header strings spell out the same descent, so they
    // must change with it.
    constexpr int kDescent = 2;
    QByteArray out;
    out += "STARTFONT 2.1\nFONT -kestrelon-pc-medium-r-normal--12-120-75-75-c-80-iso10646-1\n";
    out += "SIZE 12 75 75\nFONTBOUNDINGBOX 8 12 0 -2\nSTARTPROPERTIES 4\n";
    out += "FONT_ASCENT 10\nFONT_DESCENT 2\nFAMILY_NAME \"" + QByteArray(kPcFontFamily) + "\"\n";
    out += "SPACING \"C\"\nENDPROPERTIES\nCHARS 255\n";
    // The range must match the CHARS 255 line above. Codes are written in decimal: "A" gives
    // ENCODING 65.
    for (int byte = 1; byte < 256; ++byte) {
        const auto code = QByteArray::number(core::cp437Glyph(static_cast<std::uint8_t>(byte)));
        out += "STARTCHAR u" + code + "\nENCODING " + code + "\nSWIDTH 500 0\nDWIDTH 8 0\n";
        out += "BBX 8 12 0 -" + QByteArray::number(kDescent) + "\nBITMAP\n";
        // One line a row, in two hex digits since BDF rows are whole bytes: 5 becomes "05".
        for (const std::uint8_t row : kPcGlyphs[static_cast<std::size_t>(byte)])
            out += QByteArray::number(row, 16).rightJustified(2, '0') + "\n";
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    return out;
}

QFont buildTextBoxFont() {
    if (QFontDatabase::addApplicationFontFromData(pcFontBdf()) < 0) return fixedPcFont();
    QFont font(QString::fromLatin1(kPcFontFamily));
    // The glyphs are bitmaps, so the size asked for is their own cell height.
    font.setPixelSize(kPcCellHeight);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

// The static registers the glyphs with Qt once, and the reference stays valid until the program
// exits.
const QFont& textBoxFont() {
    static const QFont font = buildTextBoxFont();
    return font;
}

const QFont& fixedPcFont() {
    static const QFont font = buildFixedPcFont();
    return font;
}

QFont toQFont(const platform::FontRecord& record) {
    if (record.usesFixedFont()) return fixedPcFont();
    QFont font(toQString(record.faceName));
    // Heights -12 and 12 both give 12 pixels; 0 becomes 1, as Qt refuses a pixel size of zero.
    font.setPixelSize(std::max(1, std::abs(static_cast<int>(record.height))));
    // Weight 0 stands for normal; others are clamped to the 1 to 1000 that QFont accepts.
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
    // Stored negative, so 16 pixels become -16, which toQFont turns back into 16.
    r.height = static_cast<std::int16_t>(-std::max(1, info.pixelSize()));
    r.weight = static_cast<std::int16_t>(font.weight());
    r.italic = font.italic() ? 1 : 0;
    r.underline = font.underline() ? 1 : 0;
    r.strikeOut = font.strikeOut() ? 1 : 0;
    // Clears the old pitch before setting the new one: 0x32 with a fixed-pitch font becomes 0x31.
    r.pitchAndFamily = static_cast<std::uint8_t>(
        (r.pitchAndFamily & ~kPitchMask) | (info.fixedPitch() ? kFixedPitch : kVariablePitch));
    // Cut after conversion, so the limit counts the record's bytes.
    r.faceName = fromQString(font.family()).substr(0, kFaceNameMax);
    return r;
}

} // namespace ks::qt
