// Delete and Keep marks on the message shown, and the OUTBOX deletion.

#include "folders/folder_files.h"
#include "folders/marks.h"
#include "folders/outbox.h"
#include "shell/app.h"

#include "model/application.h"

namespace ks::shell {

using namespace model;

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {
constexpr int kSoundTrashButton = 10;
}

void App::deleteCommand() {
    playSound(kSoundTrashButton);
    // The sound has already played by now, so it is heard even when there is nothing to delete.
    if (counts_.messages <= 0) {
        message(kNoMessagesText, Icon::Information);
        return;
    }
    if (config_.folderKind() == FolderKind::Outbox) {
        if (message("\r\nDelete Outbox message?", Icon::Question, Buttons::YesNo) == Answer::Yes)
            deleteOutboxMessage();
        return;
    }
    // The message is found by its offset in the folder file, which dates from the last load;
    // redrawing the header panel then shows the new state of the mark.
    folders::toggleDeleteMark(folderFilePath(), config_.folderKind(), message_.offset, config_);
    drawHeaderPanel();
}

void App::keepCommand() {
    // Unlike Delete, Keep does nothing and says nothing when there is no message or the folder is
    // the OUTBOX.
    if (counts_.messages <= 0 || config_.folderKind() == FolderKind::Outbox) return;
    folders::toggleKeepMark(folderFilePath(), config_.folderKind(), message_.offset, config_);
    drawHeaderPanel();
}

void App::deleteOutboxMessage() {
    auto path = folders::outboxFilePath(startDirectory_, bbsId());
    if (!path) return;
    // In the OUTBOX the pick list is the total list, in file order.
    if (folders::deleteOutboxMessage(*path, pickPosition()) == folders::DeleteResult::Failed) {
        message("\r\nCould not rewrite\r\n" + *path, Icon::Stop);
        return;
    }
    // The lists describe the file as it was before the deletion, so they are rebuilt before a
    // message is loaded; if that was the last one, nothing is loaded.
    rebuildLists();
    if (counts_.pick > 0) loadMessage();
}

} // namespace ks::shell
