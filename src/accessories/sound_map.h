#pragma once
// The sound map: 31 event slots, each a wave file path and an on/off flag,
// kept as one list of 62 texts (entry 2k the path of slot k, 2k + 1 its
// flag "Y" or "N") and in the file KS.SND of the start directory.

#include <array>
#include <string>
#include <string_view>

#include "core/save_file.h"
#include "core/string_list.h"

namespace ks::accessories {

inline constexpr int kSlotCount = 31;
inline constexpr std::string_view kSoundMapFile = "KS.SND";

struct SoundSlot {
    std::string_view label;       // as the Sounds dialog lists it
    std::string_view defaultFile; // in the start directory
};
// In slot order, which is also the sorted order of the labels.
const std::array<SoundSlot, kSlotCount>& soundSlots();

// The sound file of a slot, and whether it is on (its flag starts with 'Y').
std::string slotPath(const core::StringList& map, int slot);
bool slotOn(const core::StringList& map, int slot);
// The slot's two entries replaced (the path cut to 249 characters). A short
// map (from a short KS.SND) first gets the slots it lacks, silent, so the
// entries land at the slot's place.
void storeSlot(core::StringList& map, int slot, std::string_view path, bool on);

// The file a slot's path names: a bare file name (the defaults) is looked
// up at play time in the start directory, then in soundsDirectory (the
// sounds installed with the program), so moving either keeps the sounds;
// any other path is taken as it is.
std::string soundFile(std::string_view path, const std::string& startDirectory,
                      const std::string& soundsDirectory);

// The default map: every slot on, its path the bare default file name. It is
// written to KS.SND.
[[nodiscard]] core::SaveResult buildDefaultSoundMap(core::StringList& map,
                                                    const std::string& startDirectory);
// Load sound map: KS.SND read line by line as it is, or the default map
// built (and written) when there is no KS.SND.
[[nodiscard]] core::SaveResult loadSoundMap(core::StringList& map,
                                            const std::string& startDirectory);
// Write sound map: KS.SND rewritten with the 62 entries in map order.
[[nodiscard]] core::SaveResult writeSoundMap(const core::StringList& map,
                                             const std::string& startDirectory);

} // namespace ks::accessories
