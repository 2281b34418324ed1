#pragma once
// The application: owns the long-lived state of the main window (the
// configuration record, the hidden lists, each module's run-time state) and
// runs start-up, the size layout, commands and shutdown. The window itself is
// reached only through the platform interfaces.

#include <array>
#include <string>

#include "compose/host.h"
#include "core/string_list.h"
#include "display/display_state.h"
#include "display/view.h"
#include "formats/current_message.h"
#include "packets/packet_workflow.h"
#include "packets/reply_export.h"
#include "packets/pick_list.h"
#include "packets/quick_index.h"
#include "platform/clock.h"
#include "platform/edit_box.h"
#include "platform/help_viewer.h"
#include "platform/instance_lock.h"
#include "platform/main_window_host.h"
#include "platform/programs.h"
#include "platform/ui.h"
#include "model/commands.h"
#include "model/config.h"

namespace ks::shell {

struct Services {
    platform::Ui& ui;
    platform::MainWindowHost& window;
    platform::EditBox& editBox;
    platform::Programs& programs;
    platform::Clock& clock;
    platform::InstanceLock& lock;
    platform::HelpViewer& helpViewer;
    platform::AliasTable aliases;
};

// The hidden lists of the main window: plain string lists, never widgets.
// (The visible combo boxes 539, 532 and 584 belong to the window host.)
struct HiddenLists {
    core::StringList indexLines{true};     // 534
    core::StringList pickOffsets{true};    // 585
    core::StringList confNames{true};      // 530
    core::StringList confNumbers{true};    // 531
    core::StringList runOffsets{true};     // 533
    core::StringList messageOffsets{true}; // 535
    core::StringList users{true};          // 536
    core::StringList subjects{true};       // 537
    core::StringList dictionary{true};     // 541
    core::StringList soundMap{true};       // 542
    core::StringList routes{true};         // 543
    core::StringList searchResults{true};  // 544
};


class App {
public:
    App(Services services, std::string startDirectory);

    // Main window construction, before the window is shown: the default
    // window rectangle for this screen.
    void construct();
    // The start-up sequence. False when the program must end at once (a
    // second copy, or a start directory the paths cannot hold); the window
    // is then closed without any of the shutdown's saving.
    bool startup(bool firstInstance);
    // The shutdown sequence of the main window's destruction.
    void shutdown();
    bool shutDown() const { return shutDown_; }

    // Window events.
    enum class SizeKind { Restored, Maximized, Minimized };
    void onSize(SizeKind kind, int clientWidth, int clientHeight);
    void onMove(int left, int top);
    void onTimer(int timerId);
    // A notice of a child control (buttons, combo boxes, the text box).
    void onCommand(int id, platform::Notice notice = platform::Notice::Clicked);
    // A menu item or an accelerator key.
    void onMenuCommand(int id);
    void onMouse(const platform::MouseEvent& event);
    void onPaint(platform::Canvas& canvas);
    // Changes of the message text box.
    void onEditChange();
    // The scroll bar's actions.
    void onScroll(display::ScrollAction action, int position);

    // Exit with confirmation (button 511 and command 105).
    void exitWithConfirmation();

    // Menu state: whether an item can be chosen now.
    bool commandAvailable(int id) const;

    model::ConfigRecord& config() { return config_; }
    const model::ConfigRecord& config() const { return config_; }
    const std::string& startDirectory() const { return startDirectory_; }
    HiddenLists& lists() { return lists_; }
    model::CommandMap& commands() { return commands_; }
    Services& services() { return services_; }
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    bool busy() const { return busy_; }
    const display::DisplayState& displayState() const { return display_; }
    void setBusy(bool busy) { busy_ = busy; }

    // Message boxes captioned with the application title.
    platform::Answer message(const std::string& text, platform::Icon icon,
                             platform::Buttons buttons = platform::Buttons::Ok);

    // Load message: the message at the current pick-list position, read from
    // the current folder and handed to the display.
    void loadMessage();
    // The file of the current folder: a database in the start directory,
    // MESSAGES.DAT in WORK for the INBOX, or the outbox file in OUTBOX.
    std::string folderFilePath() const;
    const formats::CurrentMessage& currentMessage() const { return message_; }
    std::string bbsId() const { return config_.text(model::cfg::kBbsId); }
    // A new BBS ID and the names derived from it.
    void setBbsId(const std::string& bbsId);
    const std::string& outboxFileName() const { return outboxFile_; }
    const std::string& infoFileName() const { return infoFile_; }
    bool compositionStarted() const { return compositionStarted_; }

    // The quick index and the pick lists of the current folder.
    packets::QuickIndexLists indexLists();
    packets::PickSources pickSources();
    packets::PickTargets pickTargets();
    const formats::IndexCounts& counts() const { return counts_; }
    packets::PickMode pickMode() const;
    void setPickMode(packets::PickMode mode);
    int pickPosition() const { return config_.i16(model::cfg::kPickListPosition); }
    void setPickPosition(int position) { config_.setI16(model::cfg::kPickListPosition, static_cast<std::int16_t>(position)); }
    void buildQuickIndex();
    void rebuildLists();
    void refreshPickList();
    void setCheckMarks();
    void pickCommand(packets::PickMode mode);
    void chooseConference(int run, bool keepPosition = true);
    void chooseMessage(int index);
    void nextMessage();
    void previousMessage();
    void fillFolderList();
    void selectCurrentFolder();
    void switchFolder();
    void saveIndexFile();
    // Process packet: the packet unpacked in WORK opened as the INBOX.
    void processPacket();
    const packets::PacketWorkflow& workflow() const { return workflow_; }
    // Delete and Keep marks (and the OUTBOX deletion).
    void deleteCommand();
    void keepCommand();

    // Text box file exchange (Import Text, Export Text and the user editor).
    bool loadTextFile(const std::string& path);
    bool saveTextBox(const std::string& path);

private:
    void bindCommands();
    void bindEditCommands();
    void bindTextFileCommands();
    void bindRunCommands();
    void bindComboCommands();
    void onComboNotice(int id, platform::Notice notice);
    void importText();
    void exportText();
    void userEditor();
    void runProgram(const std::string& commandLine);
    std::string textFilePattern() const;
    void reportUnmadeDirectories();
    void checkBbsTag(const formats::HeaderBlock& header);

    // Operations other modules fill in; until then they do nothing.
    void startupPacketCheck();
    class PacketHooks;
    friend class PacketHooks;
    class ReplyHooks;
    friend class ReplyHooks;
    packets::ReplyExportContext replyContext();
    void replyExport();
    void convertBlueWave(const std::string& bbsId);
    packets::WorkflowContext packetContext() const;
    packets::SlideShowState slideShowState() const;
    void showPacketText(const std::string& path, bool refresh);
    void bindPacketCommands();
    void readDataFiles();
    void showGoodbye();
    void saveUserList() {}
    void exitQuestion();
    void packetTick();
    void refreshView();
    void playSound(int slot) { (void)slot; }
    void layOutBody();
    void resetTextView();
    void drawHeaderPanel();
    display::View displayView();
    void bindDisplayCommands();
    void goResult(display::Go result);
    void afterLoadUpdate();
    void markRead();
    void bindFolderCommands();
    bool loadCurrentIndexFile();
    void clearMessageArea();
    void deleteOutboxMessage();
    int currentRun();
    // Build pick list for a mode into the pick list and its offsets.
    void buildPick(packets::PickMode mode, int first = 0, int last = 0);
    // The current database's index file and the pick list built from it
    // (Total when the mode selects nothing); false when no index file loaded.
    bool loadIndexFileAndPickList();
    void announceMessage();
    void autoSteal();
    class ComposeHost;
    friend class ComposeHost;
    void bindComposeCommands();

    Services services_;
    std::string startDirectory_;
    model::ConfigRecord config_;
    HiddenLists lists_;
    model::CommandMap commands_;
    display::DisplayState display_;

    int clientWidth_ = 0, clientHeight_ = 0;
    int prevClientWidth_ = 0, prevClientHeight_ = 0;
    bool secondCopy_ = false;
    bool startedUp_ = false;
    bool shutDown_ = false;
    bool busy_ = false;
    bool compositionStarted_ = false;
    bool readMarksWritten_ = false;
    formats::IndexCounts counts_;
    packets::PacketWorkflow workflow_;
    compose::TypingState typing_;
    compose::TaglineState taglines_;
    formats::CurrentMessage message_;
    std::string outboxFile_, infoFile_;
};

} // namespace ks::shell
