/*
 * Checks the conversions between the program's byte strings and font records and their Qt
 * counterparts. Text goes through the PC character set in both directions, while paths are
 * converted separately as UTF-8, so the two kinds of string need different functions. Further
 * tests split a dialog's starting path, fill in an empty caption and carry a font record to a
 * QFont and back. The last ones tie the fonts to the PC glyph table by measuring them and by
 * painting single characters.
 */
#include "qt/qt_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/cp437.h"
#include "qt/pc_font.h"
#include "qt/qt_font.h"
#include "qt/qt_ui.h"

namespace ks::qt {
namespace {

TEST(QtText, EveryPcByteRoundTrips) {
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QString text = toQString(all);
    // One UTF-16 unit per byte, the NUL at index 0 included, so an offset in one string is the
    // same offset in the other.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(fromQString(text), all);
}

TEST(QtText, BytesBecomeTheirCharacters) {
    struct Case {
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"Kestrelon", "Kestrelon"},
        {"\x9B\xE1\x81", "\xC2\xA2\xC3\x9F\xC3\xBC"},             // cent, sharp s, u umlaut
        {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"}, // box corners and line
        {"\xFF", "\xC2\xA0"},                                     // no-break space
        {"\x1B[0m\r\n", "\x1B[0m\r\n"},                           // controls stay controls
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toQString(c.bytes), QString::fromUtf8(c.utf8));
        EXPECT_EQ(fromQString(QString::fromUtf8(c.utf8)), c.bytes);
    }
}

TEST(QtText, CharactersWithoutAByteKeepOnePositionPerUnit) {
    const QString euro = QStringLiteral("a") + QChar(0x20AC) + QLatin1Char('b');
    const QString emoji = QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x98\x80") + 'b';
    EXPECT_EQ(fromQString(euro), "a?b");
    // The emoji lies outside the 16-bit range and is stored as a surrogate pair; each half gives
    // its own '?', which keeps the 'b' at index 3 on both sides.
    EXPECT_EQ(fromQString(emoji), "a??b"); // two UTF-16 units
}

TEST(QtText, LineEndsBecomeNewlines) {
    EXPECT_EQ(toQTextLines("\r\nExit Kestrelon?"), QStringLiteral("\nExit Kestrelon?"));
    // A lone CR, a lone LF and a CR LF pair each give one newline; the two pairs at the end give
    // two, so the empty last line is kept.
    EXPECT_EQ(toQTextLines("a\rb\nc\r\nd\r\n\r\n"), QStringLiteral("a\nb\nc\nd\n\n"));
    EXPECT_EQ(toQTextLines("\x9B"), QString::fromUtf8("\xC2\xA2"));
}

TEST(QtText, PathsKeepTheSystemsBytes) {
    const std::string path = "/home/j\xC3\xB6rg/qwk/a b;c.qwk"; // UTF-8 on disk, not CP437
    EXPECT_EQ(toQPath(path), QString::fromUtf8(path.c_str()));
    EXPECT_EQ(fromQPath(toQPath(path)), path);
}

TEST(QtUiFileSpec, DirectoryFilterAndName) {
    struct Case {
        const char* path;
        const char* directory;
        const char* filter;
        const char* name;
    };
    // A last part with wildcards becomes the filter and leaves the name empty; without them it is
    // the name. Each pattern is followed by its other-case twin, as file names may differ in case:
    // *.QWK adds *.qwk. A pattern without letters, such as *.*, is listed once.
    const Case cases[] = {
        {"/dir/*.txt", "/dir", "Files (*.txt *.TXT)", ""},
        {"/home/ks/qwk/*.QWK", "/home/ks/qwk", "Files (*.QWK *.qwk)", ""},
        {"/r/BBS.REP", "/r", "", "BBS.REP"},
        {"*.?w?", "", "Files (*.?w? *.?W?)", ""},
        {"/*.*", "/", "Files (*.*)", ""},
        {"/x/*.qwk;*.zip", "/x", "Files (*.qwk *.QWK *.zip *.ZIP)", ""},
        {"/x/", "/x", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DialogStart s = splitInitialPath(c.path);
        EXPECT_EQ(s.directory, QString::fromUtf8(c.directory));
        EXPECT_EQ(s.nameFilter, QString::fromUtf8(c.filter));
        EXPECT_EQ(s.fileName, QString::fromUtf8(c.name));
    }
}

TEST(QtUiCaption, EmptyCaptionIsTheApplicationsName) {
    // The display name belongs to the whole application, so it is put back for the tests that run
    // after this one.
    const QString saved = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kestrelon 2.10"));
    EXPECT_EQ(messageCaption(""), QStringLiteral("Kestrelon 2.10"));
    EXPECT_EQ(messageCaption("Send \x9B"), QString::fromUtf8("Send \xC2\xA2"));
    QGuiApplication::setApplicationDisplayName(saved);
}

TEST(QtFont, RecordToFontAndBack) {
    platform::FontRecord r;
    // A negative height gives the pixel size by its magnitude: -16 becomes 16 and must come back
    // as -16.
    r.height = -16;
    r.weight = 700;
    r.italic = 1;
    r.underline = 1;
    r.charSet = 255; // carried over from the record, a QFont has none
    r.escapement = 90;
    r.faceName = "DejaVu Sans";
    QFont f = toQFont(r);
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans"));

    // The old record is passed along because a QFont cannot hold fields such as charSet and
    // escapement; they are taken from it.
    platform::FontRecord back = fromQFont(f, r);
    EXPECT_EQ(back.height, -16);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.underline, 1);
    EXPECT_EQ(back.strikeOut, 0);
    EXPECT_EQ(back.charSet, 255);
    EXPECT_EQ(back.escapement, 90);
    EXPECT_EQ(back.faceName, "DejaVu Sans");
    EXPECT_EQ(back.pitchAndFamily & 3, 2); // variable pitch
}

TEST(QtFont, PointSizedFontGetsItsPixelHeight) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(12);
    platform::FontRecord r = fromQFont(f);
    // The pixel size of 12 points depends on the screen's resolution, so it is asked of Qt instead
    // of written as a number.
    EXPECT_EQ(r.height, -QFontInfo(f).pixelSize());
    EXPECT_LT(r.height, 0);
    EXPECT_EQ(r.pitchAndFamily & 3, 1); // fixed pitch
    EXPECT_EQ(r.weight, 400);
}

TEST(QtFont, FixedRecordIsThePcFontInTwelvePixelRows) {
    platform::FontRecord fixed;
    EXPECT_EQ(toQFont(fixed), fixedPcFont());
    QFontMetrics m(fixedPcFont());
    EXPECT_LE(m.height(), 12);
    EXPECT_LE(m.horizontalAdvance(QLatin1Char('M')), 8);
    EXPECT_GE(m.height(), 9);
}

// The text box writes in the view's 8x12 glyphs: each character painted in
// its font is the PC font's picture of its CP437 byte, pixel for pixel.
TEST(QtFont, TheTextBoxFontIsThePcGlyphs) {
    const QFont& font = textBoxFont();
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kPcFontFamily));
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("ab")), 2 * kPcCellWidth);
    for (std::uint8_t byte : {std::uint8_t('A'), std::uint8_t('g'), std::uint8_t(0x82),
                              std::uint8_t(0xB1), std::uint8_t(0xDB), std::uint8_t(0x01)}) {
        // Cast to int so that a failure names the byte as a number, not as a raw character.
        SCOPED_TRACE(int(byte));
        QImage image(kPcCellWidth, kPcCellHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent as y puts the top of the cell on row 0. The
        // character comes from the glyph lookup because toQString leaves controls as controls, and
        // 0x01 would have no picture.
        painter.drawText(0, QFontMetrics(font).ascent(),
                         QString(QChar(static_cast<char16_t>(core::cp437Glyph(byte)))));
        painter.end();
        for (int y = 0; y < kPcCellHeight; ++y) {
            std::string row, expected;
            for (int x = 0; x < kPcCellWidth; ++x) {
                row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
                // Bit 7 is the leftmost pixel: a row of 0x18 reads "...##...".
                expected += (kPcGlyphs[byte][y] >> (7 - x)) & 1 ? '#' : '.';
            }
            EXPECT_EQ(row, expected) << "row " << y;
        }
    }
}

} // namespace
} // namespace ks::qt
