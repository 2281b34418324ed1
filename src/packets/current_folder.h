#pragma once
// The current folder as other modules see it, by role: the message shown and
// its place (ShownMessage), the quick index and pick-list steps
// (FolderLists), and which folder is current (FolderChoice). A module takes
// the role it uses; CurrentFolder is all three, for the packet workflow and
// the databases. FolderModule is the one implementation in the program;
// tests record the calls.

#include <string>

#include "folders/thread_tree.h"

#include "formats/current_message.h"
#include "formats/index_counts.h"
#include "packets/pick_list.h"

namespace ks::packets {

// The message on display, where it stands in the pick list, and the folder
// it is read from: what the display, composition and printing ask for.
class ShownMessage {
  public:
    virtual ~ShownMessage() = default;

    virtual formats::CurrentMessage& message() = 0;
    virtual const formats::IndexCounts& counts() const = 0;
    virtual int pickPosition() const = 0;
    virtual void setPickPosition(int position) = 0;
    virtual PickMode pickMode() const = 0;
    // Load message: the message at the pick-list position shown.
    virtual void loadMessage() = 0;
    // The current folder: its kind and folder file name.
    virtual model::FolderKind folderKind() const = 0;
    virtual std::string folderFileName() const = 0;
    // Where the message on display stands among its parent's replies;
    // count 0 when it answers none.
    virtual folders::ReplyPlace replyPlace() { return {}; }
};

// The quick index of the current folder and its pick lists.
class FolderLists {
  public:
    virtual ~FolderLists() = default;

    // The message buffer filled with spaces.
    virtual void blankBody() = 0;
    virtual void nextMessage() = 0;
    // The pick-list commands ("&Personal" reports "No personal messages.").
    virtual void pickCommand(PickMode mode) = 0;
    // The quick index of the current folder built anew, then its pick list.
    virtual void rebuildLists() = 0;
    // The same ahead of the pick command `next`, which the caller follows
    // with `otherwise` when `next` has nothing to pick: the pick list is left
    // to whichever of the two will build one, so it is built once.
    virtual void rebuildListsFor(PickMode next, PickMode otherwise) {
        (void)next;
        (void)otherwise;
        rebuildLists();
    }
    virtual void clearQuickIndex() = 0;
    // The current database's index file and the pick list built from it
    // (Total when the mode selects nothing); false when no index file loaded.
    [[nodiscard]] virtual bool loadIndexFileAndPickList() = 0;
    virtual void saveIndexFile() = 0;
};

// Which folder is current, and the folder list (539) that shows it.
class FolderChoice {
  public:
    virtual ~FolderChoice() = default;

    // The folder list filled from the database list, and the current folder
    // selected in it.
    virtual void fillFolderList() = 0;
    virtual void selectCurrentFolder() = 0;
    // Folder kind 1, folder file MESSAGES.DAT.
    virtual void makeInboxCurrent() = 0;
    virtual bool inboxIsCurrent() const = 0;
    virtual void makeDefaultDatabaseCurrent() = 0;
    virtual void makeDatabaseCurrent(const std::string& fileName) = 0;
};

class CurrentFolder : public ShownMessage, public FolderLists, public FolderChoice {};

} // namespace ks::packets
