/*
 * Writes and reads back the small text file that pairs conference numbers with echotags, both
 * directions building its name from the BBS ID and refusing an ID that fails the same check.
 */
#include "bluewave/bluewave_areas.h"

#include "core/files.h"
#include "core/text.h"
#include "formats/bbs_info.h"

namespace ks::bluewave {

std::string areaFileName(std::string_view bbsId) {
    return std::string(bbsId) + std::string(kAreaFileExtension);
}

core::SaveResult writeAreaFile(const std::string& startDir, std::string_view bbsId,
                               const std::vector<AreaTag>& areas) {
    // Checked before the ID becomes part of a path, so a refused ID touches no file.
    if (!formats::isPlainBbsId(bbsId)) return {areaFileName(bbsId), EINVAL};
    std::vector<std::string> lines;
    lines.reserve(areas.size());
    for (const auto& a : areas)
        lines.push_back(std::to_string(a.conference) + " " + a.echotag);
    return core::writeLines(core::resolveName(startDir, areaFileName(bbsId)), lines);
}

std::map<int, std::string> readAreaFile(const std::string& startDir, std::string_view bbsId) {
    std::map<int, std::string> tags;
    if (!formats::isPlainBbsId(bbsId)) return tags;
    auto path = core::findExisting(startDir, areaFileName(bbsId));
    if (!path) return tags;
    core::LineReader in(*path);
    while (auto line = in.next()) {
        // Only the first space splits, so "12 MY AREA" gives 12 and "MY AREA"; an empty echotag,
        // "12 ", is kept as empty text.
        auto space = line->find(' ');
        if (space == std::string::npos) continue;
        auto number = core::parseWholeInt(std::string_view(*line).substr(0, space));
        // The range check comes before the narrowing cast below.
        if (!number || *number < 0 || *number > 0xFFFF) continue;
        tags.emplace(static_cast<int>(*number), line->substr(space + 1));
    }
    return tags;
}

} // namespace ks::bluewave
