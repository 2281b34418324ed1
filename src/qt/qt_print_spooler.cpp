#include "qt/qt_print_spooler.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>

#include "core/cp437.h"
#include "core/files.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kMinColumns = 80;
constexpr int kTabWidth = 8;

// A line as the printer shows it: every byte its PC glyph, tabs to the next
// stop of eight.
QString glyphLine(const std::string& line) {
    QString out;
    for (unsigned char c : line) {
        if (c == '\t') {
            do
                out += QChar(' ');
            while (out.size() % kTabWidth != 0);
            continue;
        }
        char32_t u = core::cp437Glyph(c);
        out += QString::fromUcs4(&u, 1);
    }
    return out;
}

struct PageLayout {
    QFont font;
    double lineHeight = 0;
};

// The font at the size that fits the page's lines into its height and its
// longest line (at least 80 columns) into its width, so no line is cut. A
// font made smaller for a long line keeps its own line spacing, so the lines
// of a page stay together.
PageLayout pageLayout(QPrinter& printer, const QRectF& page, int columns) {
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    const double lineHeight = page.height() / platform::kLinesPerPage;
    font.setPixelSize(std::max(1, static_cast<int>(lineHeight * 0.8)));
    const double width =
        QFontMetricsF(font, &printer).horizontalAdvance(QString(columns, QChar('M')));
    if (width <= page.width()) return {font, lineHeight};
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * page.width() / width)));
    return {font, std::min(lineHeight, QFontMetricsF(font, &printer).lineSpacing())};
}

} // namespace

bool printTextFile(QPrinter& printer, const std::string& path) {
    auto text = core::readFile(path);
    if (!text) return false;
    auto pages = platform::layOutPages(*text);
    int columns = kMinColumns;
    std::vector<std::vector<QString>> shown;
    for (const auto& page : pages) {
        auto& lines = shown.emplace_back();
        for (const auto& line : page) {
            lines.push_back(glyphLine(line));
            columns = std::max(columns, static_cast<int>(lines.back().size()));
        }
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const auto [font, lineHeight] = pageLayout(printer, page, columns);
    painter.setFont(font);
    const double ascent = QFontMetricsF(painter.font(), &printer).ascent();
    for (std::size_t p = 0; p < shown.size(); ++p) {
        if (p > 0) printer.newPage();
        for (std::size_t i = 0; i < shown[p].size(); ++i)
            painter.drawText(QPointF(0, lineHeight * static_cast<double>(i) + ascent), shown[p][i]);
    }
    return painter.end();
}

void QtPrintSpooler::printFile(const std::string& path, const std::string& jobName) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(toQString(jobName));
    (void)printTextFile(printer, path);
}

bool QtPrintSpooler::printFileToPdf(const std::string& path, const std::string& pdfPath,
                                    const std::string& jobName) {
    // The pages go into a temporary file of our own first; the PDF is then
    // saved the one safe way, so a failure never leaves half a file where
    // the user had one.
    QTemporaryFile pages;
    if (!pages.open()) return false;
    pages.close();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pages.fileName());
        printer.setDocName(toQString(jobName));
        if (!printTextFile(printer, path)) return false;
    }
    auto bytes = core::readFile(fromQPath(pages.fileName()));
    return bytes && core::saveFile(pdfPath, *bytes).ok();
}

} // namespace ks::qt
