#pragma once
// Announce message: after every Load message, the sound for mail to or from
// the user in the TOTAL pick list, or for a new conference in the CONF list.

#include <optional>

#include "display/display_state.h"
#include "formats/current_message.h"
#include "model/config.h"
#include "packets/pick_list.h"

namespace ks::display {

inline constexpr int kMessageFromYouSound = 1;
inline constexpr int kMessageToYouSound = 2;
inline constexpr int kNewConferenceSound = 3;

// The sound slot to play, if any; remembers the conference announced.
[[nodiscard]] std::optional<int> announceMessage(const model::ConfigRecord& config,
                                                 const formats::HeaderFields& fields,
                                                 packets::PickMode mode, int conference,
                                                 int pickPosition, DisplayState& state);

// A quick-index build starts over: no conference has been announced.
inline void forgetAnnouncedConference(DisplayState& state) {
    state.lastAnnouncedConference.reset();
}

} // namespace ks::display
