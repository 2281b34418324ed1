#pragma once
// Texts between the core's CP437 bytes and Qt's Unicode strings, and paths
// between the core's native file-name bytes and QString.

#include <QString>
#include <string>
#include <string_view>

namespace ks::qt {

// CP437 bytes to Unicode; control bytes (CR, LF, ESC, ...) stay controls.
QString toQString(std::string_view cp437);
// Unicode to CP437 bytes, one byte per UTF-16 unit (unknown characters become
// '?'), so a position in the QString is the same position in the bytes.
std::string fromQString(const QString& text);
// CP437 text with its line ends (CR LF, a lone CR or a lone LF) as '\n', the
// line break of Qt's text widgets and message boxes.
QString toQTextLines(std::string_view cp437);

// File names are the system's bytes, not CP437.
QString toQPath(const std::string& path);
std::string fromQPath(const QString& path);

} // namespace ks::qt
