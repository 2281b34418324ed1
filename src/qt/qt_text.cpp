/*
 * Converts texts one character at a time through the core's CP437 lookups, while paths go through
 * QFile's file-name encoding instead.
 */
#include "qt/qt_text.h"

#include <QFile>

#include "core/cp437.h"

namespace ks::qt {

QString toQString(std::string_view cp437) {
    // Can stay uninitialized because the loop writes exactly one unit for each byte.
    QString out(static_cast<qsizetype>(cp437.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (char c : cp437)
        *dst++ = QChar(static_cast<char16_t>(core::cp437ToUnicode(static_cast<std::uint8_t>(c))));
    return out;
}

std::string fromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // A surrogate half alone has no byte; each becomes '?' to keep positions.
        auto byte = c.isSurrogate() ? std::nullopt : core::unicodeToCp437(c.unicode());
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

QString toQTextLines(std::string_view cp437) {
    QString out;
    out.reserve(static_cast<qsizetype>(cp437.size()));
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        char c = cp437[i];
        if (c == '\r') {
            out += QChar('\n');
            // "a\r\nb" becomes "a\nb": the CR has written the break, so its LF is skipped.
            // Positions after it no longer match those in the bytes, unlike with toQString().
            if (i + 1 < cp437.size() && cp437[i + 1] == '\n') ++i;
        } else {
            out += QChar(static_cast<char16_t>(core::cp437ToUnicode(static_cast<std::uint8_t>(c))));
        }
    }
    return out;
}

QString toQPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string fromQPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace ks::qt
