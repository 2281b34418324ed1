/*
 * Backs the folder and message-view interfaces with a few plain fields, so code that needs those
 * roles can be called with no packet and no screen. The setters store a value that the matching
 * getter hands back, while loading, moving and rebuilding leave the fields alone:
 * setPickPosition(5) followed by loadMessage() changes pickPosition() but not message(). The
 * fields are protected, so a derived class can prepare the message, the counts or the pick mode
 * before the code under test asks for them.
 */
#pragma once
// Quiet stand-ins for the role interfaces of the modules: every step does
// nothing and every question has a plain answer. A test derives from them
// and overrides what it watches.

#include <string>

#include "formats/current_message.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"

namespace ks::test {

class StubFolder : public packets::CurrentFolder {
  public:
    formats::CurrentMessage& message() override { return message_; }
    const formats::IndexCounts& counts() const override { return counts_; }
    int pickPosition() const override { return position_; }
    void setPickPosition(int position) override { position_ = position; }
    packets::PickMode pickMode() const override { return mode_; }
    void loadMessage() override {}
    void blankBody() override {}
    void nextMessage() override {}
    // The mode passed in is dropped, so pickMode() stays at Total until a derived class sets
    // mode_.
    void pickCommand(packets::PickMode) override {}
    void rebuildLists() override {}
    void clearQuickIndex() override {}
    void fillFolderList() override {}
    void selectCurrentFolder() override {}
    void makeInboxCurrent() override {}
    bool inboxIsCurrent() const override { return false; }
    void makeDefaultDatabaseCurrent() override {}
    // This folder switch is remembered: after makeDatabaseCurrent("A.DAT") the kind is Database
    // and the file name "A.DAT", and makeInboxCurrent() does not set them back.
    void makeDatabaseCurrent(const std::string& fileName) override {
        kind_ = model::FolderKind::Database;
        fileName_ = fileName;
    }
    model::FolderKind folderKind() const override { return kind_; }
    std::string folderFileName() const override { return fileName_; }
    [[nodiscard]] bool loadIndexFileAndPickList() override { return false; }
    void saveIndexFile() override {}

  protected:
    formats::CurrentMessage message_;
    formats::IndexCounts counts_;
    int position_ = 1;
    packets::PickMode mode_ = packets::PickMode::Total;
    model::FolderKind kind_ = model::FolderKind::Inbox;
    std::string fileName_ = "MESSAGES.DAT";
};

class StubView : public packets::MessageView {
  public:
    void showMessage(formats::CurrentMessage&) override {}
    void announceMessage(int) override {}
    void forgetAnnouncedConference() override {}
    // Reports success without looking at the path, so the caller goes on as if the file were on
    // show.
    [[nodiscard]] bool showTextFile(const std::string&, const std::string&) override {
        return true;
    }
    void appendText(const std::string&) override {}
    void clearMessageArea() override {}
    void refreshView() override {}
    void resetTextView() override {}
    void repaintHeader() override {}
    void showHeaderNotice(const std::string& text) override { notice = text; }
    bool lineMarked(int) const override { return false; }
    void clearLineMarks() override {}
    bool slideShowOn() const override { return slideShow_; }
    void setSlideShowOn(bool on) override { slideShow_ = on; }
    int slideShowSeconds() const override { return 15; }
    void stopSlideShow() override {}

    std::string notice; // the header notice last shown

  protected:
    bool slideShow_ = false;
};

} // namespace ks::test
