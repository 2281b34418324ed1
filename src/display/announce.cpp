/*
 * Picks at most one sound for the message just loaded, from the pick list mode, the message's
 * names and the last conference announced.
 */
#include "display/announce.h"

#include "core/text.h"

namespace ks::display {

namespace {

namespace cfg = model::cfg;
constexpr std::uint8_t kTotalMode = 0, kConferenceMode = 4;

// An empty field names nobody.
bool namedIn(const std::string& field, const std::string& userName) {
    // The field is sought inside the user name, so "JOHN" matches the user "JOHN DOE"; trailing
    // blanks would prevent that.
    const std::string name = core::rightTrim(field);
    return !name.empty() && userName.find(name) != std::string::npos;
}

} // namespace

std::optional<int> announceMessage(const model::ConfigRecord& config, int conference,
                                   int pickPosition, DisplayState& state) {
    const std::string user = config.packetInfo(model::kUserName);
    const std::uint8_t mode = config.byte(cfg::kPickListMode);
    const bool laterInTotal = pickPosition != 1 && mode == kTotalMode;
    // Tested before the sender, so a message to oneself counts as received.
    if (laterInTotal && namedIn(config.text(cfg::kMsgTo), user)) return kMessageToYouSound;
    if (laterInTotal && namedIn(config.text(cfg::kMsgFrom), user)) return kMessageFromYouSound;
    // Further messages of the same conference stay silent.
    if (mode == kConferenceMode && state.lastAnnouncedConference != conference) {
        state.lastAnnouncedConference = conference;
        return kNewConferenceSound;
    }
    return std::nullopt;
}

} // namespace ks::display
