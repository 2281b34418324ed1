#include "formats/current_bbs.h"

namespace ks::formats {

bool BbsState::readControlFile() {
    return formats::readControlFile(config_.path(model::kWorkPath), config_, lists_);
}

void BbsState::adoptPacketBbsId() { setBbsId(bbsIdFromPacketId(config_.packetInfo(model::kPacketId))); }

core::SaveResult BbsState::saveBbsInformation() {
    return formats::saveBbsInformation(startDirectory_, config_.path(model::kWorkPath), bbsId(), config_);
}

bool BbsState::readBbsInformation() { return switchBbs(bbsId()); }

void BbsState::setBbsId(const std::string& bbsId) {
    config_.setText(model::cfg::kBbsId, bbsId);
    names_ = deriveNames(bbsId);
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
    formats::readBbsInformation(startDirectory_, id, config_, lists_);
}

} // namespace ks::formats
