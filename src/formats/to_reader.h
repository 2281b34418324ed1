#pragma once
// TOREADER.EXT, the file a QWKE door adds to a QWK packet for the reader: the
// user's alias, each conference's flags and the bulletins' descriptions. CR
// LF text, one identifier and its arguments a line; unknown identifiers and
// flag letters are passed over. A packet holding it is a QWKE packet.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ks::formats {

// The lines of a QWKE .EXT text (CR LF, CR or LF ends), each as its first
// word and the rest of the line without the blanks around it; empty lines
// left out.
struct ExtLine {
    std::string identifier;
    std::string rest;
};
std::vector<ExtLine> extLines(std::string_view text);
// A text's first word and the rest, as extLines splits a line.
ExtLine splitWord(std::string_view text);
// A conference number of an .EXT line: 0 to 65535 in digits.
std::optional<int> extNumber(std::string_view text);

inline constexpr std::string_view kToReaderFileName = "TOREADER.EXT";
inline constexpr std::string_view kNoMessagesHereText = "This conference takes no messages.";

// One AREA line: a conference and its flag letters (case counts).
struct QwkeArea {
    int conference = 0;
    std::string flags;

    bool has(char flag) const { return flags.find(flag) != std::string::npos; }
    // 'a' all, 'p' personal, 'g' general (personal and to all); 0 when the
    // user takes nothing from it.
    char scope() const;
    bool selected() const { return scope() != 0; }
    bool readOnly() const { return has('R'); }
    bool privateOnly() const { return has('P'); }
    bool publicOnly() const { return has('O'); }
    // Handles only, or any name: the alias is offered as From.
    bool aliasArea() const { return has('H') || has('A'); }
    bool operator==(const QwkeArea&) const = default;
};

struct QwkeBulletin {
    std::string file;
    std::string description;
    bool operator==(const QwkeBulletin&) const = default;
};

struct ToReader {
    std::string alias;
    std::vector<QwkeArea> areas;
    std::vector<QwkeBulletin> bulletins;

    const QwkeArea* area(int conference) const;
    // The description of a bulletin file, by name (letter case ignored).
    std::optional<std::string> bulletin(std::string_view file) const;
};

// The lines of a TOREADER.EXT; lines it does not know, and AREA lines
// without a conference number, are passed over.
ToReader parseToReader(std::string_view text);
// TOREADER.EXT of dir; nullopt when dir holds none (no QWKE packet).
std::optional<ToReader> readToReader(const std::string& dir);

} // namespace ks::formats
