// Delete and Keep marks on the message shown, and the OUTBOX deletion.

#include "bases/folder_files.h"
#include "bases/marks.h"
#include "bases/outbox.h"
#include "shell/app.h"

namespace ks::shell {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {
constexpr int kSoundTrashButton = 10;
}

void App::deleteCommand() {
    playSound(kSoundTrashButton);
    if (counts_.messages <= 0) {
        message(kNoMessagesText, Icon::Information);
        return;
    }
    if (config_.folderKind() == FolderKind::Outbox) {
        if (message("\r\nDelete Outbox message?", Icon::Question, Buttons::YesNo) == Answer::Yes)
            deleteOutboxMessage();
        return;
    }
    bases::toggleDeleteMark(folderFilePath(), config_.folderKind(), message_.offset, config_);
    drawHeaderPanel();
}

void App::keepCommand() {
    if (counts_.messages <= 0 || config_.folderKind() == FolderKind::Outbox) return;
    bases::toggleKeepMark(folderFilePath(), config_.folderKind(), message_.offset, config_);
    drawHeaderPanel();
}

void App::deleteOutboxMessage() {
    auto path = bases::outboxFilePath(startDirectory_, bbsId());
    if (!path) return;
    // In the OUTBOX the pick list is the total list, in file order.
    if (bases::deleteOutboxMessage(*path, pickPosition()) == bases::DeleteResult::Failed) {
        message("\r\nCould not rewrite\r\n" + *path, Icon::Stop);
        return;
    }
    rebuildLists();
    if (counts_.pick > 0) loadMessage();
}

} // namespace ks::shell
