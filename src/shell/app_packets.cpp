// The packet left in WORK at start-up and the opening of an unpacked packet.

#include "bases/folder_files.h"
#include "core/files.h"
#include "packets/bbs_info.h"
#include "shell/app.h"

namespace ks::shell {

bool App::packetInWork() const { return core::findExisting(config_.path(kWorkPath), "control.dat").has_value(); }

void App::startupPacketCheck() {
    auto& window = services_.window;
    window.showWindow();
    window.repaint();
    packets::blankMessageBuffer(message_);
    std::string id = bbsId();
    if (packets::readBbsInformation(startDirectory_, id, config_, {lists_.confNumbers, lists_.confNames}))
        setBbsId(id);

    bool inWork = packetInWork();
    if (!inWork) {
        // The INBOX of a packet that is gone: the default database instead.
        if (config_.folderKind() == FolderKind::Inbox ||
            config_.text(cfg::kFolderFileName) == bases::kInboxFileName) {
            config_.setFolderKind(FolderKind::Database);
            config_.setText(cfg::kFolderFileName, bases::databaseFileName(bases::kDefaultDatabaseName));
        }
        if (config_.folderKind() == FolderKind::Database && loadCurrentIndexFile()) {
            counts_.pick = packets::buildPickList(pickMode(), pickSources(), pickTargets(), packets::matchName(config_));
            if (counts_.pick == 0) {
                setPickMode(packets::PickMode::Total);
                counts_.pick = packets::buildPickList(pickMode(), pickSources(), pickTargets(),
                                                      packets::matchName(config_));
            }
            setCheckMarks();
        } else {
            rebuildLists();
            saveIndexFile();
        }
    }
    fillFolderList();
    loadFont(display_.font, startDirectory_);
    if (inWork) processPacket();

    if (pickPosition() > counts_.messages || pickMode() == packets::PickMode::Unread) setPickPosition(1);
    if (counts_.messages > 0) loadMessage();
}

void App::processPacket() {
    std::string work = config_.path(kWorkPath);
    if (!packets::readControlFile(work, config_, {lists_.confNumbers, lists_.confNames})) return;
    setBbsId(packets::bbsIdFromPacketId(config_.packetInfo(kPacketId)));
    packets::saveBbsInformation(startDirectory_, work, bbsId(), config_);
    config_.setFolderKind(FolderKind::Inbox);
    config_.setText(cfg::kFolderFileName, bases::kInboxFileName);
    rebuildLists();
    selectCurrentFolder();
}

} // namespace ks::shell
