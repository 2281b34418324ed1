// The packet workflow as the main window uses it: the packet left in WORK at
// start-up, opening and closing packets, the timer tick, the exit question,
// packet information and the packet's text files.

#include "folders/folder_files.h"
#include "core/files.h"
#include "display/layout.h"
#include "display/view.h"
#include "formats/bbs_info.h"
#include "packets/bluewave_convert.h"
#include "packets/packet_info.h"
#include "packets/progress_dialog.h"
#include "packets/reply_export.h"
#include "packets/text_files.h"
#include "shell/app.h"

namespace ks::shell {

using namespace model;

// What the workflow asks of the main window, answered by the application.
class App::PacketHooks : public packets::PacketOps {
public:
    // Keeps only a reference to the application. The callers here build one on the stack for the
    // length of a single workflow call.
    explicit PacketHooks(App& app) : app_(app) {}

    void playSound(int slot) override { app_.playSound(slot); }
    // Works on a view made for this call from the application's display state.
    void stopSlideShow() override {
        auto v = app_.displayView();
        display::stopSlideShow(v);
    }
    // Reads from the WORK directory and hands over the config and the conference lists to be
    // filled.
    bool readControlFile() override {
        return formats::readControlFile(app_.config_.path(kWorkPath), app_.config_,
                                        {app_.lists_.confNumbers, app_.lists_.confNames});
    }
    // Goes through the command table, so it runs the handler that bindPacketCommands installs,
    // which shows nothing when the packet has no welcome text.
    void showWelcome() override { app_.commands_.dispatch(cmd::kWelcome); }
    // Takes the packet id from the config, so the packet's details must be there before this is
    // called.
    void adoptPacketBbsId() override {
        app_.setBbsId(formats::bbsIdFromPacketId(app_.config_.packetInfo(kPacketId)));
    }
    std::string bbsId() const override { return app_.bbsId(); }
    void routePacket() override {}
    // A failed save is told to the user here; the workflow gets no result back.
    void saveBbsInformation() override {
        auto saved = formats::saveBbsInformation(app_.startDirectory_, app_.config_.path(kWorkPath),
                                                 app_.bbsId(), app_.config_);
        if (!saved) app_.message("\r\n" + saved.message(), platform::Icon::Stop);
    }
    void rebuildLists() override { app_.rebuildLists(); }
    void selectCurrentFolder() override { app_.selectCurrentFolder(); }
    void showPersonalMail() override { app_.pickCommand(packets::PickMode::Personal); }
    void setTitle(const std::string& title) override { app_.services_.window.setCaption(title); }
    void nextMessage() override { app_.nextMessage(); }
    void repaintWindow() override { app_.services_.window.repaint(); }
    void clearQuickIndex() override { packets::clearQuickIndex(app_.indexLists(), app_.counts_); }
    // Kind and file name are set together because folderFilePath works from both. The lists are
    // not rebuilt here, so they still describe the earlier folder until rebuildLists runs.
    void makeInboxCurrent() override {
        app_.config_.setFolderKind(FolderKind::Inbox);
        app_.config_.setText(cfg::kFolderFileName, folders::kInboxFileName);
    }
    void showWindow() override {
        app_.services_.window.showWindow();
        app_.services_.window.repaint();
    }
    void clearLineMarks() override { app_.display_.lineMarks.reset(); }
    void blankBody() override { formats::blankMessageBuffer(app_.message_); }
    void seedRandom() override {}
    void readSoundMap() override {}
    // Works on a copy of the id and makes it current only after a successful read. On failure the
    // current id and the file names derived from it stay as they were.
    bool readBbsInformation() override {
        std::string id = app_.bbsId();
        if (!formats::readBbsInformation(app_.startDirectory_, id, app_.config_,
                                         {app_.lists_.confNumbers, app_.lists_.confNames}))
            return false;
        app_.setBbsId(id);
        return true;
    }
    // A selection that starts and ends at the text's length is empty and sits at the end, so
    // replacing it appends without touching earlier text. busy_ is raised while the box changes.
    void appendText(const std::string& text) override {
        auto& box = app_.services_.editBox;
        app_.busy_ = true;
        box.setSelection(box.length(), box.length());
        box.replaceSelection(text);
        app_.busy_ = false;
    }
    void refreshView() override { app_.refreshView(); }
    // Judges by the folder's file name, not by its kind, so makeInboxCurrent has to set the name
    // for this to be true.
    bool currentFolderIsInbox() override {
        return app_.config_.text(cfg::kFolderFileName) == folders::kInboxFileName;
    }
    // As with the inbox, kind and file name change together, and loading the folder is left to a
    // later call.
    void makeDefaultDatabaseCurrent() override {
        app_.config_.setFolderKind(FolderKind::Database);
        app_.config_.setText(cfg::kFolderFileName, folders::databaseFileName(folders::kDefaultDatabaseName));
    }
    bool loadIndexFileAndPickList() override { return app_.loadIndexFileAndPickList(); }
    void saveIndexFile() override { app_.saveIndexFile(); }
    void fillFolderList() override { app_.fillFolderList(); }
    void loadDataFiles() override { app_.readDataFiles(); }
    void openReplyExport() override { app_.replyExport(); }
    void convertBlueWave(const std::string& bbsId) override { app_.convertBlueWave(bbsId); }
    int pickPosition() const override { return app_.pickPosition(); }
    void setPickPosition(int position) override { app_.setPickPosition(position); }
    int messageCount() const override { return app_.counts_.messages; }
    // Only the Unread pick mode counts; Personal and the other modes give false.
    bool unreadMode() const override { return app_.pickMode() == packets::PickMode::Unread; }
    void loadMessage() override { app_.loadMessage(); }

private:
    App& app_;
};

// What the reply export asks of the main window.
class App::ReplyHooks : public packets::ReplyExportOps {
public:
    explicit ReplyHooks(App& app) : app_(app) {}
    // Unlike the packet workflow's readBbsInformation, this makes the id current first, so it
    // stays selected whatever the read returns.
    void selectBbs(const std::string& bbsId) override {
        app_.setBbsId(bbsId);
        std::string id = bbsId;
        formats::readBbsInformation(app_.startDirectory_, id, app_.config_,
                                    {app_.lists_.confNumbers, app_.lists_.confNames});
    }
    void eraseWork() override { packets::eraseWork(packets::packetDirs(app_.config_, app_.startDirectory_)); }

private:
    App& app_;
};

packets::ReplyExportContext App::replyContext() {
    return {services_.ui, services_.helpViewer, services_.programs, services_.aliases, config_,
            {lists_.confNumbers, lists_.confNames}, startDirectory_};
}

// The hooks and the context live on this stack frame, so the export must be finished with both
// when runReplyExport returns.
void App::replyExport() {
    ReplyHooks ops(*this);
    auto ctx = replyContext();
    packets::runReplyExport(ctx, ops);
}

// Runs one conversion task in two stages: under the progress dialog, then in the loop below for
// whatever steps remain. The result is read only after step() has returned false, and the BBS id
// changes only when the status is Converted.
void App::convertBlueWave(const std::string& bbsId) {
    packets::BlueWaveConversion task(config_.path(kWorkPath), startDirectory_, bbsId, config_, services_.ui);
    packets::ProgressDialog dialog(task, packets::blueWaveProgressTexts());
    services_.ui.runDialog(packets::progressTemplate(), dialog);
    // Whatever ended the dialog, the conversion is completed.
    while (task.step()) {
    }
    if (task.result().status == packets::ConversionResult::Status::Converted) setBbsId(task.result().bbsId);
}

packets::WorkflowContext App::packetContext() const {
    return {services_.ui, services_.helpViewer, services_.programs, services_.aliases, services_.clock, config_,
            startDirectory_};
}

// The last field is true when the folder has no messages. The values are copied, so packetTick
// works on the state as it was when the tick began.
packets::SlideShowState App::slideShowState() const {
    return {display_.slideShowOn, display_.slideShowSeconds, counts_.messages == 0};
}

void App::readDataFiles() { loadFont(display_.font, startDirectory_); }

// Like the other workflow entry points, this makes new hooks and a new context for the call, while
// workflow_ carries the state from one call to the next.
void App::startupPacketCheck() {
    PacketHooks ops(*this);
    packets::startupPacketCheck(workflow_, packetContext(), ops);
}

void App::processPacket() {
    PacketHooks ops(*this);
    packets::processPacket(workflow_, packetContext(), ops);
}

void App::exitQuestion() {
    PacketHooks ops(*this);
    packets::exitQuestion(workflow_, packetContext(), ops);
}

void App::packetTick() {
    PacketHooks ops(*this);
    packets::packetTick(workflow_, packetContext(), ops, slideShowState());
}

// Shows a file of the WORK directory in the text box. Only the file name is taken from path; the
// directory is always the configured WORK path, so a file elsewhere cannot be shown this way. The
// caller chooses with refresh whether the view is reset and redrawn afterwards.
void App::showPacketText(const std::string& path, bool refresh) {
    // For "/work/NEWS" the last slash is at 5 and the name starts at 6. Without a slash,
    // find_last_of gives npos, and adding 1 wraps it to 0, so the whole string is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (!display::showTextFile(config_.path(kWorkPath), name, services_.editBox, display_, busy_)) {
        message("\r\nCannot read\r\n" + path, platform::Icon::Stop);
        return;
    }
    // The reset comes before the refresh so that the new text is not drawn with the previous
    // text's view state.
    if (refresh) {
        auto v = displayView();
        display::resetTextView(v);
        refreshView();
    }
}

// A packet without a goodbye text is normal, so nothing is shown or reported.
void App::showGoodbye() {
    if (auto p = packets::findPacketText(config_.path(kWorkPath), packets::PacketText::Goodbye))
        showPacketText(*p, true);
}

// Installs the handlers for the packet commands. They capture this, so the application must
// outlive its command table. Hooks and contexts are made inside the handlers, at the time a
// command runs, so they reflect the state at that moment rather than at binding.
void App::bindPacketCommands() {
    commands_.bind(cmd::kOpenPacket, [this] {
        PacketHooks ops(*this);
        packets::openPacketCommand(workflow_, packetContext(), ops);
    });
    // The button dispatches the menu command instead of calling the workflow, so both take the
    // same path.
    commands_.bindButton(ctl::kButtonQwk, [this] { commands_.dispatch(cmd::kOpenPacket); });
    commands_.bind(cmd::kClosePacket, [this] {
        PacketHooks ops(*this);
        packets::closePacket(workflow_, packetContext(), ops);
    });
    commands_.bind(cmd::kSaveRep, [this] { replyExport(); });
    // Shares its hooks and context with the reply export, so it can select a BBS and erase WORK in
    // the same way.
    commands_.bind(cmd::kUserTelecom, [this] {
        ReplyHooks ops(*this);
        auto ctx = replyContext();
        packets::userTelecom(ctx, ops);
    });
    commands_.bind(cmd::kPacketInfo, [this] {
        playSound(packets::kPacketInfoSound);
        packets::showPacketInfo(services_.ui, config_);
    });
    struct TextCommand {
        int id;
        packets::PacketText which;
    };
    // The four text commands differ only in the text they look for, so one more needs just another
    // row here.
    static const TextCommand kTexts[] = {{cmd::kWelcome, packets::PacketText::Welcome},
                                         {cmd::kNews, packets::PacketText::News},
                                         {cmd::kNewFiles, packets::PacketText::NewFiles},
                                         {cmd::kGoodbye, packets::PacketText::Goodbye}};
    for (const auto& t : kTexts) {
        // Copied so that each handler holds its own value after the loop variable is gone.
        auto which = t.which;
        commands_.bind(t.id, [this, which] {
            if (auto p = packets::findPacketText(config_.path(kWorkPath), which)) showPacketText(*p, true);
        });
    }
    // The sound plays before the choice is offered. When no bulletin is chosen the text box is
    // left alone, and a chosen one is shown without the reset and refresh that the other texts
    // get.
    commands_.bind(cmd::kBulletins, [this] {
        playSound(packets::kBulletinsSound);
        if (auto p = packets::chooseBulletin(services_.ui, services_.helpViewer, config_.path(kWorkPath),
                                             {lists_.confNumbers, lists_.confNames}))
            showPacketText(*p, false);
    });
}

} // namespace ks::shell
