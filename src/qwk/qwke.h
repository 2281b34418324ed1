#pragma once
// QWKE, QWK's extension: a packet with TOREADER.EXT in WORK. The door tells
// the reader there the user's alias, each conference's flags and the
// bulletins' descriptions; the reader tells the door its offline conference
// changes in TODOOR.EXT inside the next REP. Both are CR LF text, one
// identifier and its arguments a line; unknown identifiers and flag letters
// are passed over.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::qwk {

inline constexpr std::string_view kToReaderFileName = "TOREADER.EXT";
inline constexpr std::string_view kToDoorFileName = "TODOOR.EXT";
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

// One offline conference change for the door.
struct ConferenceChange {
    enum class Kind { Drop, Take, Reset };
    Kind kind = Kind::Take;
    int conference = 0;
    char scope = 'a';         // Take: 'a', 'p' or 'g'
    std::optional<int> count; // Reset: the last this many messages
    bool operator==(const ConferenceChange&) const = default;
};

// "AREA 5 D", "AREA 7 a", "RESET 3 100", CR LF after each line.
std::string toDoorText(const std::vector<ConferenceChange>& changes);
// The changes in a TODOOR.EXT text; lines it does not know are passed over.
std::vector<ConferenceChange> parseToDoor(std::string_view text);

// Where the changes for a BBS wait until its next REP: TODOOR.EXT in the
// BBS's own folder beside its outbox file.
std::string toDoorPath(const std::string& startDir, const std::string& bbsId);
// The changes waiting for a BBS; none when there are none.
std::vector<ConferenceChange> waitingChanges(const std::string& startDir, const std::string& bbsId);
// Keeps the changes for the next REP through the save path; no changes
// remove the file.
[[nodiscard]] core::SaveResult keepChanges(const std::string& startDir, const std::string& bbsId,
                                           const std::vector<ConferenceChange>& changes);
// "2 conference changes" for the Outbox/Rep manager; empty for none.
std::string changesText(const std::vector<ConferenceChange>& changes);

} // namespace ks::qwk
