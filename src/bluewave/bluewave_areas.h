#pragma once
// The echotags of a Blue Wave BBS's areas. Doors file an upload by the
// echotag of its area, which CONTROL.DAT has no place for, so the conversion
// keeps them beside the BBS information file in <BBSID>.BWA: one CR LF line
// per area, its conference number, a space and its echotag.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::bluewave {

inline constexpr std::string_view kAreaFileExtension = ".BWA";

struct AreaTag {
    int conference = 0;
    std::string echotag;
    bool operator==(const AreaTag&) const = default;
};

// <BBSID>.BWA.
std::string areaFileName(std::string_view bbsId);

// Saves the area file of the BBS in the start directory; failed for a BBS ID
// that cannot name a file or a failed write.
core::SaveResult writeAreaFile(const std::string& startDir, std::string_view bbsId,
                               const std::vector<AreaTag>& areas);

// The echotags by conference number; empty when the BBS has no area file.
// Lines that do not start with a number are passed over; the first line of a
// number wins.
std::map<int, std::string> readAreaFile(const std::string& startDir, std::string_view bbsId);

} // namespace ks::bluewave
