/*
 * Holds the table of sound events and keeps the user's choices for them as a flat list of path and
 * flag pairs. The accessors turn a slot number into positions in that list, and soundFile turns a
 * stored path into the file to play. Loading falls back to building and saving the defaults.
 * Changes made by storeSlot reach the disk only when writeSoundMap is called.
 */
#include "accessories/sound_map.h"

#include <vector>

#include "core/files.h"

namespace ks::accessories {

namespace {
constexpr std::size_t kMaxStoredPath = 249;
} // namespace

// A slot's index here is its number throughout: in the map, in calls to play and in the sorted
// event box of the dialog. A label inserted midway would shift the later slots and the pairs in
// saved files; one out of sorted order would make the box pick the wrong slot.
const std::array<SoundSlot, kSlotCount>& soundSlots() {
    static const std::array<SoundSlot, kSlotCount> slots{{
        {"* App Error", "bigcukoo.wav"},
        {"* Message From You", "himan.wav"},
        {"* Message To You", "redalert.wav"},
        {"* New Conference", "hugearpg.wav"},
        {"* User Error", "bigcukoo.wav"},
        {"+ Dial Button", "thefloyd.wav"},
        {"+ Exit Button", "burbs.wav"},
        {"+ Send Button", "whizz.wav"},
        {"+ Spell Button", "lotlearn.wav"},
        {"+ Steal Button", "whizz.wav"},
        {"+ Trash Button", "mccoy.wav"},
        {"Bulletins", "trekdoor.wav"},
        {"Character Picker", "homes.wav"},
        {"Colors", "nbcolor.wav"},
        {"DB Manager", "fatman2.wav"},
        {"DB Query", "trekdoor.wav"},
        {"DB Results", "you_rang.wav"},
        {"Foward", "redalert.wav"},
        {"Internet", "longorgn.wav"},
        {"Pack", "ohgodamn.wav"},
        {"Packet Info", "hum.wav"},
        {"Paths", "crekydor.wav"},
        {"Phone List", "thefloyd.wav"},
        {"Route", "sob.wav"},
        {"Run Apps", "redalert.wav"},
        {"Select Conferences", "outorder.wav"},
        {"Sounds", "command.wav"},
        {"System", "crekydor.wav"},
        {"Taglines", "whizz.wav"},
        {"Twits", "homes.wav"},
        {"Win Help", "himan.wav"},
    }};
    return slots;
}

std::string slotPath(const core::StringList& map, int slot) {
    return std::string(map.get(2 * slot));
}

// Slot 22 has its path at 44 and its flag at 45. An empty flag means off, as does a lower-case
// "y".
bool slotOn(const core::StringList& map, int slot) {
    auto flag = map.get(2 * slot + 1);
    return !flag.empty() && flag.front() == 'Y';
}

void storeSlot(core::StringList& map, int slot, std::string_view path, bool on) {
    // Even positions get a path and odd ones a flag, which also completes a half slot: for slot 2,
    // a map of 3 entries gains "N", "" and "N" to reach 6.
    while (map.count() < 2 * (slot + 1))
        map.append(map.count() % 2 == 0 ? "" : "N");
    // The same index twice: after the first removal the flag has moved into the path's place. The
    // path argument must not point into the map, as it is read after this.
    map.remove(2 * slot);
    map.remove(2 * slot);
    // The flag goes in first, and the path inserted at the same index then pushes it to 2 * slot +
    // 1.
    map.insert(2 * slot, on ? "Y" : "N");
    map.insert(2 * slot, path.substr(0, kMaxStoredPath));
}

std::string soundFile(std::string_view path, const std::string& startDirectory,
                      const std::string& soundsDirectory) {
    if (path.empty() || path.find('/') != std::string_view::npos) return std::string(path);
    if (auto here = core::findExisting(startDirectory, path)) return *here;
    if (!soundsDirectory.empty())
        if (auto installed = core::findExisting(soundsDirectory, path)) return *installed;
    // Found nowhere, the name still yields a full path, and the failure is left to whoever opens
    // it.
    return core::joinPath(startDirectory, path);
}

// The map holds the defaults even when the write fails; the result tells only about the file.
core::SaveResult buildDefaultSoundMap(core::StringList& map, const std::string& startDirectory) {
    map.clear();
    for (const auto& slot : soundSlots()) {
        map.append(slot.defaultFile);
        map.append("Y");
    }
    return writeSoundMap(map, startDirectory);
}

core::SaveResult loadSoundMap(core::StringList& map, const std::string& startDirectory) {
    const std::string file = core::joinPath(startDirectory, kSoundMapFile);
    if (!core::fileExists(file)) return buildDefaultSoundMap(map, startDirectory);
    map.clear();
    core::LineReader reader(file);
    while (auto line = reader.next())
        map.append(*line);
    return {};
}

// Writes 62 lines whatever the map's length, so surplus entries from a longer file are dropped.
core::SaveResult writeSoundMap(const core::StringList& map, const std::string& startDirectory) {
    std::vector<std::string> lines;
    for (int i = 0; i < 2 * kSlotCount; ++i)
        lines.emplace_back(map.get(i));
    return core::writeLines(core::joinPath(startDirectory, kSoundMapFile), lines);
}

} // namespace ks::accessories
