#pragma once
// What a user reaches by pressing Next from the first message: the header
// offsets shown, against those of every whole message in MESSAGES.DAT.

#include <cstdint>
#include <set>
#include <string>

#include "shell/app.h"

namespace ks::test {

// Header offsets of every message record whose blocks lie inside the file,
// walked by block count from the name record.
std::set<std::uint64_t> messageOffsetsIn(const std::string& messagesDat);

// The index line of the message on display as its header panel names it:
// the whole from, to and subject the packet gives, else the header's fields,
// right-trimmed; no read marker.
std::string loadedMessageLine(shell::App& app);
// A pick-list line without its marker ("* ", "+ ", "- ").
std::string withoutMarker(std::string line);

// Offsets of the messages shown while Next is pressed `presses` times, the
// message on display at the start included.
std::set<std::uint64_t> offsetsReachedByNext(shell::App& app, int presses);

} // namespace ks::test
