#pragma once
// QWKE, QWK's extension: a packet with TOREADER.EXT in WORK (formats/
// to_reader.h). The reader tells the door its offline conference changes in
// TODOOR.EXT inside the next REP: CR LF text, one identifier and its
// arguments a line; lines it does not know are passed over.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"
#include "formats/to_reader.h"

namespace ks::qwk {

inline constexpr std::string_view kToDoorFileName = "TODOOR.EXT";
using formats::kNoMessagesHereText;
using formats::kToReaderFileName;
using formats::parseToReader;
using formats::QwkeArea;
using formats::QwkeBulletin;
using formats::readToReader;
using formats::ToReader;

// One offline conference change for the door.
struct ConferenceChange {
    enum class Kind { Drop, Take, Reset };
    Kind kind = Kind::Take;
    int conference = 0;
    char scope = 'a';           // Take: 'a', 'p' or 'g'
    std::optional<int> count{}; // Reset: the last this many messages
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
