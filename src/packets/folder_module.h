#pragma once
// The current folder of the main window: the quick index and its pick
// lists, Load message, stepping through messages, the folder and conference
// lists, read, Delete and Keep marks, and the OUTBOX deletion. It binds the
// pick-list, Next, Previous, Delete and Keep commands and the choices of the
// three combo boxes.

#include <functional>
#include <string>
#include <vector>

#include "folders/marks.h"
#include "folders/thread_tree.h"
#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"
#include "packets/quick_index.h"

namespace ks::packets {

class FolderModule final : public model::Module, public CurrentFolder {
  public:
    FolderModule(model::Session& session, MessageDisplay& view, formats::BbsState& bbs);

    // CurrentFolder.
    formats::CurrentMessage& message() override { return message_; }
    const formats::IndexCounts& counts() const override { return counts_; }
    int pickPosition() const override;
    void setPickPosition(int position) override;
    PickMode pickMode() const override;
    void loadMessage() override;
    void blankBody() override { formats::blankMessageBuffer(message_); }
    void nextMessage() override;
    void pickCommand(PickMode mode) override;
    void rebuildLists() override;
    void rebuildListsFor(PickMode next, PickMode otherwise) override;
    void clearQuickIndex() override;
    void fillFolderList() override;
    void selectCurrentFolder() override;
    void makeInboxCurrent() override;
    bool inboxIsCurrent() const override;
    void makeDefaultDatabaseCurrent() override;
    void makeDatabaseCurrent(const std::string& fileName) override;
    model::FolderKind folderKind() const override { return folderKind_; }
    std::string folderFileName() const override { return folderFileName_.text(); }
    [[nodiscard]] bool loadIndexFileAndPickList() override;
    void saveIndexFile() override;
    folders::ReplyPlace replyPlace() override;
    // The thread keys HEADERS.DAT gives for the INBOX's messages, by offset.
    const formats::ThreadKeysByOffset& threadKeys() const { return threadKeys_; }

    // Module.
    void started() override;
    void beforeSave() override;
    void afterSave() override;

    void setPickMode(PickMode mode);
    void previousMessage();
    void switchFolder();
    void chooseConference(int run, bool keepPosition = true);
    void chooseMessage(int index);
    void deleteCommand();
    void keepCommand();
    // A delete or keep mark that did not reach the file.
    void tellMarkFailure(folders::MarkResult result);
    // The file of the current folder: a database in the start directory,
    // MESSAGES.DAT in WORK for the INBOX, or the outbox file in OUTBOX.
    std::string folderFilePath() const;

    // Told at the start of every Load message and after a message is shown.
    void onMessageLoading(std::function<void()> listener) {
        loading_.push_back(std::move(listener));
    }
    void onMessageShown(std::function<void()> listener) { shown_.push_back(std::move(listener)); }
    // The twit filter, run at the end of every scan while the twit list is
    // enabled; it returns how many messages it removed, which the progress
    // dialog counts as skipped.
    using TwitFilter = std::function<int(core::StringList& indexLines,
                                         core::OffsetList& messageOffsets, IndexCounts& counts)>;
    void setTwitFilter(TwitFilter filter) { twitFilter_ = std::move(filter); }

  private:
    void bindCommands();
    QuickIndexLists indexLists();
    PickSources pickSources();
    PickTargets pickTargets();
    void setFolder(model::FolderKind kind, std::string_view fileName);
    void buildQuickIndex();
    void refreshPickList();
    void setCheckMarks();
    void buildPick(PickMode mode, int first = 0, int last = 0);
    [[nodiscard]] bool buildSubjectPick();
    [[nodiscard]] bool loadCurrentIndexFile();
    int currentRun();
    void afterLoadUpdate();
    void markRead();
    void checkBbsTag(const formats::HeaderBlock& header);
    void deleteOutboxMessage();
    // The conversations of the folder, built from its messages when first
    // asked for after the quick index changed.
    const folders::ThreadTree& threads();
    void threadMove(int (folders::ThreadTree::*move)(int) const);
    void goToIndexLine(int line);

    model::Session& session_;
    MessageDisplay& view_;
    formats::BbsState& bbs_;
    formats::IndexCounts counts_;
    formats::CurrentMessage message_;
    bool readMarksWritten_ = false;
    // HEADERS.DAT of the open packet, while the INBOX is the folder.
    formats::LongHeaders longHeaders_;
    // Its Message-ID, In-Reply-To and WhenWritten, for threads.
    formats::ThreadKeysByOffset threadKeys_;
    // The folder, the pick-list mode and position; the record keeps a copy
    // of them between runs (the position in 16 bits).
    model::FolderKind folderKind_ = model::FolderKind::Inbox;
    formats::FieldText<model::cfg::kFolderFileName.width> folderFileName_;
    PickMode mode_ = PickMode::Total;
    int position_ = 1;
    std::vector<std::function<void()>> loading_, shown_;
    TwitFilter twitFilter_;
    // What each index line's message says about its thread, and the tree.
    std::vector<folders::ThreadLinks> threadLinks_;
    folders::ThreadTree threadTree_;
    bool threadsBuilt_ = false;
};

} // namespace ks::packets
