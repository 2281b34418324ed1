/*
 * Finds the message the pick list points at, reads it from the folder file and shows it.
 * loadMessage takes the path from folderFilePath and the offset from the pick list, and a failed
 * read ends it before anything is drawn. The header may name another BBS, so checkBbsTag runs
 * before the conference name is looked up and the panels are laid out.
 */
#include "folders/folder_files.h"
#include "core/files.h"
#include "formats/bbs_info.h"
#include "formats/message_record.h"
#include "shell/app.h"

namespace ks::shell {

using namespace model;

using platform::Icon;

std::string App::folderFilePath() const {
    return folders::folderFilePath(config_.folderKind(), config_.text(cfg::kFolderFileName), startDirectory_,
                                 config_.path(kWorkPath));
}

// The two file names are derived from the id, so the id is changed through here to keep all three
// in step.
void App::setBbsId(const std::string& bbsId) {
    config_.setText(cfg::kBbsId, bbsId);
    auto names = formats::deriveNames(bbsId);
    outboxFile_ = names.outboxFile;
    infoFile_ = names.infoFile;
}

void App::checkBbsTag(const formats::HeaderBlock& header) {
    std::string current = bbsId();
    // With no BBS current, a message's tag does not select one.
    if (current.empty()) return;
    auto tag = formats::bbsTagOf(header);
    if (!tag || *tag == current) return;
    std::string id = *tag;
    formats::readBbsInformation(startDirectory_, id, config_, {lists_.confNumbers, lists_.confNames});
    setBbsId(id);
}

void App::loadMessage() {
    compositionStarted_ = false;
    services_.editBox.hide();
    std::string file = folderFilePath();
    if (!core::fileExists(file)) return;
    // Positions count from 1 and offsets from 0, so position 3 reads pickOffsets entry 2.
    int position = config_.i16(cfg::kPickListPosition);
    // An empty pick list has no message to show, rather than an offset to
    // fail on.
    if (position < 1 || position > lists_.pickOffsets.count()) return;
    formats::HeaderBlock header{};
    switch (formats::readMessageAt(file, lists_.pickOffsets.get(position - 1), header, message_)) {
    case formats::LoadError::None:
        break;
    case formats::LoadError::SeekDecodeError:
        message("\r\nSeek decode error.", Icon::Stop);
        return;
    case formats::LoadError::SeekPastEof:
        message("\r\nSeek past EOF.", Icon::Stop);
        return;
    case formats::LoadError::NoFile:
        return;
    case formats::LoadError::ReadFailed:
        message("\r\nCannot read\r\n" + file, Icon::Stop);
        return;
    }
    formats::decodeHeader(header, config_);
    // A BBS switch passes the conference lists to readBbsInformation, so it has to precede the
    // name lookup that reads them.
    checkBbsTag(header);
    // An unknown conference keeps the name shown for the previous message.
    if (auto name = formats::lookUpConferenceName(message_.conference, {lists_.confNumbers, lists_.confNames}))
        message_.conferenceName = *name;
    layOutBody();
    resetTextView();
    drawHeaderPanel();
    refreshView();
    afterLoadUpdate();
    markRead();
    announceMessage();
    if (config_.byte(cfg::kAutoGrabOff) == 0) autoSteal();
}

} // namespace ks::shell
