/*
 * Chooses at most one sound for a message, testing mail to the user first, then mail from the
 * user, then a new conference.
 */
#include "display/announce.h"

#include "core/text.h"

namespace ks::display {

namespace {

// An empty field names nobody.
bool namedIn(const std::string& field, const std::string& userName) {
    // The field is looked for inside the user name, not the reverse, so a shortened field still
    // matches; letter case counts.
    const std::string name = core::rightTrim(field);
    return !name.empty() && userName.find(name) != std::string::npos;
}

} // namespace

std::optional<int> announceMessage(const model::ConfigRecord& config,
                                   const formats::HeaderFields& fields, packets::PickMode mode,
                                   int conference, int pickPosition, DisplayState& state) {
    const std::string user = config.packetInfo(model::kUserName);
    const bool laterInTotal = pickPosition != 1 && mode == packets::PickMode::Total;
    if (laterInTotal && namedIn(fields.to.text(), user)) return kMessageToYouSound;
    if (laterInTotal && namedIn(fields.from.text(), user)) return kMessageFromYouSound;
    // After a reset the optional is empty and differs from every conference, so the first one is
    // announced.
    if (mode == packets::PickMode::Conference && state.lastAnnouncedConference != conference) {
        state.lastAnnouncedConference = conference;
        return kNewConferenceSound;
    }
    return std::nullopt;
}

} // namespace ks::display
