// The folders, the quick index and the pick lists as the main window uses
// them: building the index in the progress dialog, the pick-list commands,
// stepping through messages, the folder and conference lists.

#include <chrono>

#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "folders/index_file.h"
#include "folders/marks.h"
#include "core/files.h"
#include "core/text.h"
#include "display/announce.h"
#include "packets/pick_list_setup.h"
#include "packets/progress_dialog.h"
#include "shell/app.h"

#include "model/application.h"

#include <chrono>

namespace ks::shell {

using namespace model;

using packets::PickMode;
using platform::Icon;

namespace {

// The scan as a task of the progress dialog. A slice runs for about a
// sixtieth of a second, so the dialog repaints smoothly without a repaint
// per handful of messages (which made a large packet take many seconds);
// the counters it shows still change every tenth message.
class ScanTask : public packets::ProgressTask {
public:
    // Keeps a reference to the scan owned by buildQuickIndex, which goes on using the same object
    // after the dialog has closed.
    explicit ScanTask(packets::QuickIndexScan& scan) : scan_(scan) {}
    // Returns true when the time slice is used up and the scan has more to do, and false once the
    // scan itself reports its end.
    bool step() override {
        using Clock = std::chrono::steady_clock;
        // The steady clock is used because a change of the system time cannot move it, so a slice
        // is neither cut short nor stretched by one.
        const auto end = Clock::now() + std::chrono::milliseconds(16);
        // The clock is read only between batches, so a slice can overrun by up to one batch. If a
        // batch takes 5 ms, the checks fall at 5, 10, 15 and 20 ms, and the slice ends after the
        // fourth batch.
        while (scan_.step(kRecordsBetweenClockReads))
            if (Clock::now() >= end) return true;
        return false;
    }
    // Progress is the position in the file against the file size, not a number of messages; the
    // message counts go to the two counters below.
    std::uint64_t done() const override { return scan_.shown().position; }
    std::uint64_t total() const override { return scan_.shown().fileSize; }
    long firstCount() const override { return scan_.shown().messages; }
    long secondCount() const override { return scan_.shown().skipped; }

private:
    // A larger value reads the clock less often but lets a slice run further past its 16 ms.
    static constexpr int kRecordsBetweenClockReads = 250;
    packets::QuickIndexScan& scan_;
};

} // namespace

// The members are filled by position. Users and subjects are both string lists, so swapping them
// would still compile and would put names where subjects belong.
packets::QuickIndexLists App::indexLists() {
    auto& w = services_.window;
    return {lists_.indexLines, lists_.messageOffsets, w.list(ctl::kConferenceCombo),
            lists_.runOffsets, lists_.users, lists_.subjects};
}

packets::PickSources App::pickSources() { return {lists_.indexLines, lists_.messageOffsets, lists_.searchResults}; }

packets::PickTargets App::pickTargets() { return {services_.window.list(ctl::kPickCombo), lists_.pickOffsets}; }

// The mode has no variable of its own; it is read from the configuration byte each time, so a
// change through setPickMode is seen at once.
PickMode App::pickMode() const { return packets::pickModeFromByte(config_.byte(cfg::kPickListMode)); }

// Stores the mode only. The pick list and the menu check marks keep their old state until
// buildPick and setCheckMarks are called.
void App::setPickMode(PickMode mode) { config_.setByte(cfg::kPickListMode, static_cast<std::uint8_t>(mode)); }

void App::buildQuickIndex() {
    display::forgetAnnouncedConference(display_);
    packets::ScanHooks hooks;
    hooks.playSound = [this](int slot) { playSound(slot); };
    packets::QuickIndexScan scan(indexLists(), counts_, {lists_.confNumbers, lists_.confNames}, config_, hooks);
    // If the scan cannot start, no dialog is shown, but finish() below still runs.
    if (scan.start(folderFilePath(), config_.folderKind())) {
        ScanTask task(scan);
        packets::ProgressDialog dialog(task, {std::string(packets::kScanCaption), std::string(packets::kProcessedLabel),
                                              std::string(packets::kSkippedLabel), packets::kProgressBarColour});
        services_.ui.runDialog(packets::progressTemplate(), dialog);
        // Whatever ended the dialog, the index is completed.
        while (scan.step(1000)) {
        }
    }
    scan.finish();
}

// The index comes first because the pick list is made from its lines and offsets. Nothing is
// written to disk here; switchFolder calls saveIndexFile afterwards.
void App::rebuildLists() {
    buildQuickIndex();
    refreshPickList();
}

void App::refreshPickList() {
    // The rebuild may settle on another mode or position than the ones passed in, so both are
    // written back. The mode must be stored before setCheckMarks, which reads it from the
    // configuration.
    auto result = packets::refreshPickList(pickMode(), pickPosition(), pickSources(), pickTargets(),
                                           packets::matchName(config_), counts_);
    setPickMode(result.mode);
    setPickPosition(result.position);
    setCheckMarks();
}

void App::setCheckMarks() {
    // Visits the mode values 0 to 7 and sets or clears each item, so the mark of the former mode
    // goes away. A mode with a higher value would need a larger bound here.
    for (int m = 0; m <= 7; ++m) {
        auto mode = static_cast<PickMode>(m);
        services_.window.checkMenuItem(packets::pickModeMenuItem(mode), mode == pickMode());
    }
}

void App::pickCommand(PickMode mode) {
    // A refusal at this point leaves the pick list, mode and position as they were. The guard's
    // message may be empty, and then the command ends without a word.
    auto guard = packets::checkPickCommand(mode, counts_);
    if (!guard.go) {
        if (!guard.message.empty()) message(std::string(guard.message), Icon::Information);
        return;
    }
    buildPick(mode);
    // Count compares in capitals and the selection does not, so a user name
    // in another letter case passes the guard and selects nothing: show the
    // Total list rather than an empty one.
    if (counts_.pick == 0 && mode == PickMode::Personal) {
        mode = PickMode::Total;
        buildPick(mode);
    }
    // Stored only now, because the fallback above may have replaced the requested mode with Total.
    setPickMode(mode);
    setCheckMarks();
    // Positions count from 1. The old position belonged to the previous list, so it is reset
    // before the check below can return.
    setPickPosition(1);
    // If this check refuses, the new mode, its check mark and the newly built list stay in force;
    // only the loading of a message is left out.
    auto built = packets::checkBuiltPickList(mode, counts_.pick);
    if (!built.go) {
        if (!built.message.empty()) message(std::string(built.message), Icon::Information);
        return;
    }
    loadMessage();
}

// Shows the messages of one run, given as a row of the conference list counted from 0. A row
// outside the list is ignored before anything has changed.
void App::chooseConference(int run, bool keepPosition) {
    auto& runs = services_.window.list(ctl::kConferenceCombo);
    if (run < 0 || run >= runs.count()) return;
    runs.select(run);
    // Turns the run into the first and last message it covers; buildPick needs these limits to
    // pick that run alone.
    auto range = packets::conferenceRange(lists_.runOffsets, lists_.messageOffsets, run);
    setPickMode(PickMode::Conference);
    buildPick(PickMode::Conference, range.first, range.last);
    setCheckMarks();
    // A kept position must still fit the new list. Position 9 stays in a list of 12 messages but
    // becomes 1 in a list of 5.
    if (!keepPosition || counts_.pick < pickPosition()) setPickPosition(1);
    if (counts_.pick > 0) loadMessage();
}

// Takes a row counted from 0 and stores a position counted from 1, so row 0 becomes position 1. A
// negative row means no selection and is ignored.
void App::chooseMessage(int index) {
    if (index < 0) return;
    setPickPosition(index + 1);
    loadMessage();
}

int App::currentRun() { return services_.window.list(ctl::kConferenceCombo).selected(); }

// Fills the pick list and puts its length in counts_.pick, which callers test right afterwards.
// The stored mode, the position and the check marks are left to the caller.
void App::buildPick(PickMode mode, int first, int last) {
    counts_.pick = packets::buildPickList(mode, pickSources(), pickTargets(), packets::matchName(config_), first, last);
}

// False tells the caller to scan the folder instead. Only a database folder can be served from an
// index file; for the other kinds the first test fails and no file is read.
bool App::loadIndexFileAndPickList() {
    if (config_.folderKind() != FolderKind::Database || !loadCurrentIndexFile()) return false;
    buildPick(pickMode());
    // The stored mode may select nothing in this folder, for instance Unread where every message
    // has been read, so Total takes its place. The result is true even if Total is empty too.
    if (counts_.pick == 0) {
        setPickMode(PickMode::Total);
        buildPick(PickMode::Total);
    }
    setCheckMarks();
    return true;
}

void App::nextMessage() {
    auto& runs = services_.window.list(ctl::kConferenceCombo);
    // packets::nextMessage only decides, from the mode, position, counts and runs; the switch
    // below carries the decision out. A negative sound means silence.
    auto d = packets::nextMessage(pickMode(), pickPosition(), counts_.pick, counts_.toAll, currentRun(),
                                  runs.count());
    if (d.sound >= 0) playSound(d.sound);
    switch (d.step) {
    case packets::Step::Move:
        setPickPosition(d.position);
        loadMessage();
        break;
    case packets::Step::SwitchMode:
        setPickMode(d.mode);
        buildPick(d.mode);
        setPickPosition(1);
        // The list of the new mode can be empty, and then there is no message at position 1 to
        // load.
        if (counts_.pick > 0) loadMessage();
        break;
    case packets::Step::ChooseRun:
        setPickPosition(1);
        chooseConference(d.run);
        break;
    case packets::Step::Stay:
        break;
    }
}

void App::previousMessage() {
    auto d = packets::previousMessage(pickMode(), pickPosition(), currentRun());
    if (d.sound >= 0) playSound(d.sound);
    // Only Move and ChooseRun act here; any other step leaves the message as it is. Going back
    // into another run opens that run at position 1, its first message, not its last.
    if (d.step == packets::Step::Move) {
        setPickPosition(d.position);
        loadMessage();
    } else if (d.step == packets::Step::ChooseRun) {
        setPickPosition(1);
        chooseConference(d.run);
    }
}

void App::afterLoadUpdate() {
    auto& w = services_.window;
    auto result = packets::afterLoadUpdate({w.list(ctl::kPickCombo), lists_.pickOffsets, lists_.indexLines,
                                            lists_.messageOffsets, w.list(ctl::kConferenceCombo), lists_.runOffsets},
                                           pickPosition(), message_.conferenceName, message_.offset);
    // Loading a message can add a run to the conference list. The index file is written again only
    // in that case, not after every message.
    if (result.runAdded) saveIndexFile();
}

void App::markRead() {
    std::string status = config_.text(cfg::kMsgStatus);
    // The mark written to the folder file is the first character of this text, so an empty text
    // leaves nothing to write.
    if (status.empty()) return;
    // The offset is used in the current folder's file, so message_ must come from that folder. A
    // written mark only raises the flag here; switchFolder saves the index when the folder is
    // left.
    if (folders::markRead(folderFilePath(), config_.folderKind(), message_.offset, status[0]) ==
        folders::MarkResult::Written)
        readMarksWritten_ = true;
}

void App::fillFolderList() {
    auto& folders = services_.window.list(ctl::kFolderCombo);
    folders.clear();
    if (folders::loadDatabaseList(startDirectory_, folders) == folders::LoadListResult::NoDbFiles)
        message(std::string(folders::kNoDbFilesText), Icon::Exclamation);
    // The two fixed entries follow the databases and are added even when no database files were
    // found. The selection comes last because it searches the finished list.
    folders.add(std::string(folders::kInboxName));
    folders.add(std::string(folders::kOutboxName));
    selectCurrentFolder();
}

void App::selectCurrentFolder() {
    auto& folders = services_.window.list(ctl::kFolderCombo);
    std::string name = config_.text(cfg::kFolderFileName);
    // The first three characters of the file name are enough to find a database entry. The tests
    // below come later on purpose: a name with .DAT or .MSG, in capitals, selects the Inbox or the
    // Outbox even if a database shares those three characters.
    int found = folders.findPrefix(name.substr(0, 3));
    if (found != core::StringList::kNone) folders.select(found);
    if (name.find(".DAT") != std::string::npos)
        folders.select(folders.findExact(folders::kInboxName));
    else if (name.find(".MSG") != std::string::npos)
        folders.select(folders.findExact(folders::kOutboxName));
}

// Fills the runs, their offsets, the index lines, the message offsets and the counts together.
// saveIndexFile passes the same four lists in the same order, and the two must stay in step.
bool App::loadCurrentIndexFile() {
    auto& runs = services_.window.list(ctl::kConferenceCombo);
    return folders::loadIndexFile(startDirectory_, config_.text(cfg::kFolderFileName), counts_,
                                {runs, lists_.runOffsets, lists_.indexLines, lists_.messageOffsets});
}

void App::clearMessageArea() {
    // Composition code reads this flag through ComposeHost::busy, so the change of text made here
    // can be told from the user's typing. It is lowered again before the view is refreshed.
    busy_ = true;
    services_.editBox.setText("");
    busy_ = false;
    refreshView();
}

void App::switchFolder() {
    auto& folders = services_.window.list(ctl::kFolderCombo);
    if (folders.empty()) return;
    std::string entry = core::cut(folders.get(folders.selected()), 250);
    // This must happen before the configuration gets the new file name. saveIndexFile takes its
    // target from that name, so a later call would store the old folder's index under the new
    // folder.
    if (readMarksWritten_) {
        saveIndexFile();
        readMarksWritten_ = false;
    }
    auto folder = folders::folderForEntry(entry, outboxFile_);
    config_.setFolderKind(folder.kind);
    config_.setText(cfg::kFolderFileName, folder.fileName);
    if (folder.kind == FolderKind::Outbox) {
        setPickMode(PickMode::Total);
        setCheckMarks();
    }
    // The old index can go only now, after it has been saved if read marks were written.
    packets::clearQuickIndex(indexLists(), counts_);
    clearMessageArea();
    setPickPosition(1);
    // A conference pick list belongs to a run of the folder just left, so the mode falls back to
    // Total before the new list is built.
    if (pickMode() == PickMode::Conference) setPickMode(PickMode::Total);

    // Inbox and Outbox get false here each time, so they are scanned anew on every switch. A
    // database is scanned only if its index file cannot be loaded.
    if (!loadIndexFileAndPickList()) {
        rebuildLists();
        saveIndexFile();
    }
    if (counts_.messages < pickPosition()) setPickPosition(1);
    if (counts_.messages > 0)
        loadMessage();
    else
        message(kNoMessagesText, Icon::Information);
}

void App::saveIndexFile() {
    auto& runs = services_.window.list(ctl::kConferenceCombo);
    auto saved = folders::saveIndexFile(startDirectory_, config_.text(cfg::kFolderFileName), counts_,
                                        {runs, lists_.runOffsets, lists_.indexLines, lists_.messageOffsets});
    // The result has two levels: no value passes silently, while a value that tests false is a
    // failed save whose text is shown to the user.
    if (saved && !*saved) message("\r\n" + saved->message(), Icon::Stop);
}

void App::bindFolderCommands() {
    struct ModeCommand {
        int id;
        PickMode mode;
    };
    static const ModeCommand kModes[] = {
        {cmd::kPickTotal, PickMode::Total},   {cmd::kPickPersonal, PickMode::Personal},
        {cmd::kPickAll, PickMode::All},       {cmd::kPickOther, PickMode::Other},
        {cmd::kPickUnread, PickMode::Unread}, {cmd::kPickSubject, PickMode::Subject},
    };
    for (const auto& m : kModes) {
        // Each closure captures its own copy of the mode, so a command keeps the mode of its table
        // row after the loop has moved on.
        PickMode mode = m.mode;
        commands_.bind(m.id, [this, mode] { pickCommand(mode); });
    }
    // Custom List: its dialog has no settings behind it, and the item stays grayed.
    commands_.bind(cmd::kPickCustom, [this] {
        platform::DialogLogic setup;
        services_.ui.runDialog(packets::pickListSetupTemplate(), setup);
    });
    // Ctrl+C: the conference pick list of the run chosen in the conference list.
    commands_.bind(cmd::kPickConference, [this] {
        // With no run selected the first one is taken. If the list is empty, chooseConference
        // rejects row 0 because 0 is not below a count of 0.
        int run = currentRun();
        chooseConference(run < 0 ? 0 : run);
    });
    commands_.bind(cmd::kNext, [this] { nextMessage(); });
    commands_.bindButton(ctl::kButtonNext, [this] { nextMessage(); });
    commands_.bind(cmd::kPrevious, [this] { previousMessage(); });
    // Despite its name, kButtonLast steps back one message, like the Previous command. The jump
    // made by cmd::kLast is bound in bindDisplayCommands.
    commands_.bindButton(ctl::kButtonLast, [this] { previousMessage(); });
    commands_.bind(cmd::kDelete, [this] { deleteCommand(); });
    commands_.bindButton(ctl::kButtonTrash, [this] { deleteCommand(); });
    commands_.bind(cmd::kKeep, [this] { keepCommand(); });
}

} // namespace ks::shell
