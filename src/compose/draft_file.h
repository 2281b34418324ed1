#pragma once
// DRAFT.TXT in the start directory: the message being written, kept while
// the user writes so that it outlives a crash. A first line names the file
// as ours, then the header fields Send carries on with, one "Name: value"
// line each, an empty line, and the text box's text as it stands (CP437,
// CR LF line ends).

#include <optional>
#include <string>
#include <string_view>

#include "core/save_file.h"

namespace ks::compose {

inline constexpr std::string_view kDraftFileName = "DRAFT.TXT";

struct Draft {
    std::string bbsId;   // the BBS the message goes to
    std::string to;      // up to the Send dialog's 79 characters
    std::string subject; // likewise
    int conference = 0;
    bool isPrivate = false;
    std::string repliesTo; // the number of the message answered; empty for New
    std::string text;      // the text box
    bool operator==(const Draft&) const = default;
};

std::string draftFileBytes(const Draft& draft);
// Nothing for a file that is not a draft of ours.
std::optional<Draft> parseDraftFile(std::string_view bytes);

std::string draftFilePath(const std::string& startDir);
core::SaveResult saveDraftFile(const std::string& startDir, const Draft& draft);
// The draft of the start directory; nothing when there is none of ours.
std::optional<Draft> loadDraftFile(const std::string& startDir);
// True when no draft file is left.
[[nodiscard]] bool removeDraftFile(const std::string& startDir);

} // namespace ks::compose
