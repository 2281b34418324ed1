#include "formats/current_bbs.h"

namespace ks::formats {

bool BbsState::readControlFile() {
    return formats::readControlFile(config_.path(model::kWorkPath), config_, lists_);
}

void BbsState::adoptPacketBbsId() {
    setBbsId(bbsIdFromPacketId(config_.packetInfo(model::kPacketId)));
}

core::SaveResult BbsState::saveBbsInformation() {
    return formats::saveBbsInformation(startDirectory_, config_.path(model::kWorkPath), bbsId(),
                                       config_);
}

bool BbsState::readBbsInformation() {
    // An ID that names no plain file (a damaged or planted KS.CFG) is none.
    if (!isPlainBbsId(bbsId())) setBbsId("");
    return switchBbs(bbsId());
}

void BbsState::setBbsId(const std::string& bbsId) {
    // Outside input never names a path: an ID that is no plain name is none.
    const std::string id = isPlainBbsId(bbsId) ? bbsId : std::string();
    config_.setText(model::cfg::kBbsId, id);
    names_ = id.empty() ? DerivedNames{} : deriveNames(id);
}

bool BbsState::switchBbs(const std::string& bbsId) {
    std::string id = bbsId;
    if (!formats::readBbsInformation(startDirectory_, id, config_, lists_)) return false;
    setBbsId(id);
    return true;
}

void BbsState::selectBbs(const std::string& bbsId) {
    setBbsId(bbsId);
    std::string id = bbsId;
    // A BBS not seen before has no information file yet.
    (void)formats::readBbsInformation(startDirectory_, id, config_, lists_);
}

} // namespace ks::formats
