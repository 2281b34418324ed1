#include "packets/folder_module.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/files.h"
#include "core/text.h"
#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "folders/index_file.h"
#include "folders/marks.h"
#include "folders/outbox.h"
#include "folders/thread_links.h"
#include "formats/kludges.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "packets/pick_list_setup.h"
#include "packets/progress_dialog.h"

namespace ks::packets {

using namespace model;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The scan as a task of the progress dialog. A slice runs for about a
// sixtieth of a second, so the dialog repaints smoothly without a repaint
// per handful of messages (which made a large packet take many seconds);
// the counters it shows still change every tenth message.
class ScanTask : public ProgressTask {
  public:
    // Both references must outlive the task. The twit count is held by reference because it is
    // still 0 here and is set later, when the scan's twit filter runs.
    ScanTask(QuickIndexScan& scan, const int& twitsSkipped)
        : scan_(scan), twitsSkipped_(twitsSkipped) {}
    // Returns true while records remain. The clock is read after each batch, so every call does at
    // least one batch of 250 records, and a slice overruns its 16 ms by no more than the batch in
    // hand. A scan that ends inside a batch goes straight to finish() without another clock read.
    bool step() override {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(16);
        while (scan_.step(kRecordsBetweenClockReads))
            if (Clock::now() >= end) return true;
        // Finished while the dialog is open, so it shows the twits skipped.
        scan_.finish();
        return false;
    }
    std::uint64_t done() const override { return scan_.shown().position; }
    std::uint64_t total() const override { return scan_.shown().fileSize; }
    long firstCount() const override { return scan_.shown().messages; }
    // Adds the two kinds of skipped messages: with 3 skipped by the scan and 5 removed by the twit
    // filter the dialog shows 8. Until the filter has run the sum is the scan's own count.
    long secondCount() const override { return scan_.shown().skipped + twitsSkipped_; }

  private:
    // A larger batch reads the clock less often but lets a slice run further past its time limit.
    static constexpr int kRecordsBetweenClockReads = 250;
    QuickIndexScan& scan_;
    const int& twitsSkipped_;
};

} // namespace

FolderModule::FolderModule(model::Session& session, MessageDisplay& view, formats::BbsState& bbs)
    : session_(session), view_(view), bbs_(bbs) {
    folderFileName_.set(folders::kInboxFileName);
    bindCommands();
}

int FolderModule::pickPosition() const {
    return position_;
}

void FolderModule::setPickPosition(int position) {
    position_ = position;
}

// The folder, pick-list mode and position and the message of the last run,
// read with the configuration record (a damaged position below 1 starts at
// the first message). The mode keeps its stored byte until it changes.
void FolderModule::started() {
    const auto& config = session_.config;
    position_ = std::max<int>(1, config.i16(cfg::kPickListPosition));
    mode_ = static_cast<PickMode>(config.byte(cfg::kPickListMode));
    folderKind_ = config.folderKind();
    formats::takeStoredText(config, cfg::kFolderFileName, folderFileName_);
    formats::takeStoredFields(config, message_.fields);
}

// The record holds 16 bits: a position past 32,767 is stored as 32,767.
void FolderModule::beforeSave() {
    auto& config = session_.config;
    constexpr int kStoredMax = std::numeric_limits<std::int16_t>::max();
    config.setI16(cfg::kPickListPosition,
                  static_cast<std::int16_t>(std::clamp(position_, 1, kStoredMax)));
    config.setByte(cfg::kPickListMode, static_cast<std::uint8_t>(mode_));
    config.setFolderKind(folderKind_);
    formats::storeText(folderFileName_, cfg::kFolderFileName, config);
    formats::storeFields(message_.fields, config);
}

void FolderModule::clearQuickIndex() {
    threadsBuilt_ = false;
    packets::clearQuickIndex(indexLists(), counts_);
}

void FolderModule::setFolder(FolderKind kind, std::string_view fileName) {
    folderKind_ = kind;
    folderFileName_.set(fileName);
}

void FolderModule::makeInboxCurrent() {
    setFolder(FolderKind::Inbox, folders::kInboxFileName);
}

bool FolderModule::inboxIsCurrent() const {
    return folderFileName() == folders::kInboxFileName;
}

void FolderModule::makeDefaultDatabaseCurrent() {
    makeDatabaseCurrent(folders::databaseFileName(folders::kDefaultDatabaseName));
}

void FolderModule::makeDatabaseCurrent(const std::string& fileName) {
    setFolder(FolderKind::Database, fileName);
}

// At shutdown, after the configuration record is written.
void FolderModule::afterSave() {
    // Skipped when no read mark was written since the last folder switch, as switchFolder saves
    // and resets the flag itself.
    if (readMarksWritten_) saveIndexFile();
}

QuickIndexLists FolderModule::indexLists() {
    auto& w = session_.window();
    return {session_.lists.indexLines, session_.lists.messageOffsets, w.list(ctl::kConferenceCombo),
            session_.lists.runOffsets, session_.lists.users,          session_.lists.subjects};
}

PickSources FolderModule::pickSources() {
    return {session_.lists.indexLines, session_.lists.messageOffsets, session_.lists.searchResults};
}

PickTargets FolderModule::pickTargets() {
    return {session_.window().list(ctl::kPickCombo), session_.lists.pickOffsets};
}

PickMode FolderModule::pickMode() const {
    return pickModeFromByte(static_cast<std::uint8_t>(mode_));
}

void FolderModule::setPickMode(PickMode mode) {
    mode_ = mode;
}

void FolderModule::buildQuickIndex() {
    threadsBuilt_ = false;
    view_.forgetAnnouncedConference();
    // The combo box takes the conference runs in once, when the scan is done.
    core::StringList::Batch runs(session_.window().list(ctl::kConferenceCombo));
    ScanHooks hooks;
    hooks.playSound = [this](int slot) { session_.playSound(slot); };
    int twitsSkipped = 0;
    if (twitFilter_)
        hooks.twitFilter = [this, &twitsSkipped](QuickIndexLists lists, IndexCounts& counts) {
            twitsSkipped = twitFilter_(lists.indexLines, lists.messageOffsets, counts);
        };
    QuickIndexScan scan(indexLists(), counts_,
                        {session_.lists.confNumbers, session_.lists.confNames}, session_.config,
                        hooks);
    // Only a packet comes with HEADERS.DAT, beside its MESSAGES.DAT.
    threadKeys_.clear();
    longHeaders_ = folderKind_ == model::FolderKind::Inbox
                       ? formats::readHeadersDat(session_.config.path(kWorkPath), &threadKeys_)
                       : formats::LongHeaders{};
    scan.useLongHeaders(&longHeaders_);
    if (scan.start(folderFilePath(), folderKind_)) {
        ScanTask task(scan, twitsSkipped);
        ProgressDialog dialog(task, {std::string(kScanCaption), std::string(kProcessedLabel),
                                     std::string(kSkippedLabel), kProgressBarColour});
        session_.ui().runDialog(progressTemplate(), dialog);
        // Whatever ended the dialog, the index is completed.
        while (scan.step(1000)) {
        }
    }
    scan.finish();
}

void FolderModule::rebuildLists() {
    buildQuickIndex();
    refreshPickList();
}

// countMail comes first because checkPickCommand decides from counts_. If either command would go
// ahead, its own pick list replaces the old one and building one here would be wasted. For
// example, when Personal is refused but Total may go, nothing is built. When both are refused, the
// list is built here, since no command will follow to replace the offsets of the old index.
void FolderModule::rebuildListsFor(PickMode next, PickMode otherwise) {
    buildQuickIndex();
    countMail(session_.lists.indexLines, matchName(session_.config), counts_);
    if (!checkPickCommand(next, counts_).go && !checkPickCommand(otherwise, counts_).go)
        refreshPickList();
}

void FolderModule::refreshPickList() {
    // The Thread list is built here, from the tree the pick-list rules do not know.
    if (pickMode() == PickMode::Thread) {
        countMail(session_.lists.indexLines, matchName(session_.config), counts_);
        buildPick(PickMode::Thread);
        if (counts_.pick > 0) {
            if (counts_.pick < pickPosition()) setPickPosition(1);
            setCheckMarks();
            return;
        }
    }
    auto result = packets::refreshPickList(pickMode(), pickPosition(), pickSources(), pickTargets(),
                                           matchName(session_.config), counts_);
    setPickMode(result.mode);
    setPickPosition(result.position);
    setCheckMarks();
}

void FolderModule::setCheckMarks() {
    for (int m = 0; m <= static_cast<int>(PickMode::Thread); ++m) {
        auto mode = static_cast<PickMode>(m);
        session_.window().checkMenuItem(pickModeMenuItem(mode), mode == pickMode());
    }
}

void FolderModule::pickCommand(PickMode mode) {
    auto guard = checkPickCommand(mode, counts_);
    if (!guard.go) {
        if (!guard.message.empty()) session_.message(std::string(guard.message), Icon::Information);
        return;
    }
    if (mode == PickMode::Subject) {
        if (!buildSubjectPick()) return;
    } else {
        buildPick(mode);
    }
    setPickMode(mode);
    setCheckMarks();
    setPickPosition(1);
    auto built = checkBuiltPickList(mode, counts_.pick);
    if (!built.go) {
        if (!built.message.empty()) session_.message(std::string(built.message), Icon::Information);
        return;
    }
    loadMessage();
}

// Builds the pick list of one conference run, counted from 0. A run outside the list, such as the
// -1 of no selection, changes nothing.
void FolderModule::chooseConference(int run, bool keepPosition) {
    auto& runs = session_.window().list(ctl::kConferenceCombo);
    if (run < 0 || run >= runs.count()) return;
    runs.select(run);
    auto range = conferenceRange(session_.lists.runOffsets, session_.lists.messageOffsets, run);
    setPickMode(PickMode::Conference);
    buildPick(PickMode::Conference, range.first, range.last);
    setCheckMarks();
    // A kept position must still lie in the new list: position 12 stays in a list of 20 messages
    // but becomes 1 in a list of 8. An empty list also gives 1, and the next line then loads
    // nothing.
    if (!keepPosition || counts_.pick < pickPosition()) setPickPosition(1);
    if (counts_.pick > 0) loadMessage();
}

// List indexes count from 0 and pick positions from 1, so entry 4 becomes position 5, which
// loadMessage turns back into offset entry 4.
void FolderModule::chooseMessage(int index) {
    if (index < 0) return;
    setPickPosition(index + 1);
    loadMessage();
}

int FolderModule::currentRun() {
    return session_.window().list(ctl::kConferenceCombo).selected();
}

void FolderModule::buildPick(PickMode mode, int first, int last) {
    if (mode == PickMode::Thread) {
        const auto& tree = threads();
        // Read marks change as the user reads; the order follows them.
        const auto& lines = session_.lists.indexLines;
        for (int k = 0; k < lines.count() && k < static_cast<int>(threadLinks_.size()); ++k)
            threadLinks_[static_cast<std::size_t>(k)].unread = lines.get(k).starts_with('*');
        counts_.pick = buildThreadPickList(tree.lines(threadLinks_), pickSources(), pickTargets());
        return;
    }
    counts_.pick =
        buildPickList(mode, pickSources(), pickTargets(), matchName(session_.config), first, last);
}

// A long list is grouped in the progress dialog; false when cancelled there,
// the pick list as it was.
bool FolderModule::buildSubjectPick() {
    const auto& lines = session_.lists.indexLines;
    if (lines.count() < kSubjectProgressLines) {
        buildPick(PickMode::Subject);
        return true;
    }
    SubjectPick task(lines, session_.lists.messageOffsets);
    ProgressDialog dialog(task, subjectPickTexts());
    session_.ui().runDialog(progressTemplate(), dialog);
    if (task.cancelled()) return false;
    counts_.pick = assignPickOrder(task.order(), pickSources(), pickTargets());
    return true;
}

bool FolderModule::loadIndexFileAndPickList() {
    if (folderKind_ != FolderKind::Database || !loadCurrentIndexFile()) return false;
    buildPick(pickMode());
    if (counts_.pick == 0) {
        setPickMode(PickMode::Total);
        buildPick(PickMode::Total);
    }
    setCheckMarks();
    return true;
}

void FolderModule::nextMessage() {
    auto& runs = session_.window().list(ctl::kConferenceCombo);
    // The free function decides from plain numbers and changes nothing; the switch below carries
    // its decision out.
    auto d = packets::nextMessage(pickMode(), pickPosition(), counts_.pick, counts_.toAll,
                                  currentRun(), runs.count());
    // A negative slot means that the step has no sound.
    if (d.sound >= 0) session_.playSound(d.sound);
    switch (d.step) {
    case Step::Move:
        setPickPosition(d.position);
        loadMessage();
        break;
    case Step::SwitchMode:
        setPickMode(d.mode);
        buildPick(d.mode);
        setPickPosition(1);
        if (counts_.pick > 0) loadMessage();
        break;
    case Step::ChooseRun:
        setPickPosition(1);
        chooseConference(d.run);
        break;
    case Step::Stay:
        break;
    }
}

// Going back into another run starts at that run's first message. Any decision other than Move or
// ChooseRun has no effect here beyond its sound.
void FolderModule::previousMessage() {
    auto d = packets::previousMessage(pickMode(), pickPosition(), currentRun());
    if (d.sound >= 0) session_.playSound(d.sound);
    if (d.step == Step::Move) {
        setPickPosition(d.position);
        loadMessage();
    } else if (d.step == Step::ChooseRun) {
        setPickPosition(1);
        chooseConference(d.run);
    }
}

void FolderModule::afterLoadUpdate() {
    auto& w = session_.window();
    auto result = packets::afterLoadUpdate(
        {w.list(ctl::kPickCombo), session_.lists.pickOffsets, session_.lists.indexLines,
         session_.lists.messageOffsets, w.list(ctl::kConferenceCombo), session_.lists.runOffsets},
        pickPosition(), message_.conferenceName, message_.offset);
    // The conference runs are part of the index file, so a run added while browsing is saved at
    // once.
    if (result.runAdded) saveIndexFile();
}

void FolderModule::markRead() {
    const char status = message_.fields.statusChar();
    if (status == '\0') return;
    auto result = folders::markRead(folderFilePath(), folderKind_, message_.offset, status);
    if (result == folders::MarkResult::Written) readMarksWritten_ = true;
    // No header where the index says: the index file is stale, and the next
    // opening of the folder rebuilds it from the folder file.
    // (One that stays is refused there by the fit check.)
    if (result == folders::MarkResult::OutOfRange)
        (void)folders::discardIndexFileOf(session_.startDirectory, folderFileName());
}

void FolderModule::fillFolderList() {
    auto& folders = session_.window().list(ctl::kFolderCombo);
    folders.clear();
    // No database yet is a new user's normal state; the database manager and
    // Pack say "No .DB files found." where the list is asked for.
    (void)folders::loadDatabaseList(session_.startDirectory, folders);
    folders.add(std::string(folders::kInboxName));
    folders.add(std::string(folders::kOutboxName));
    selectCurrentFolder();
}

void FolderModule::selectCurrentFolder() {
    auto& folders = session_.window().list(ctl::kFolderCombo);
    std::string name = folderFileName();
    int found = folders.findPrefix(name.substr(0, 3));
    if (found != core::StringList::kNone) folders.select(found);
    if (name.find(".DAT") != std::string::npos)
        folders.select(folders.findExact(folders::kInboxName));
    else if (name.find(".MSG") != std::string::npos)
        folders.select(folders.findExact(folders::kOutboxName));
}

bool FolderModule::loadCurrentIndexFile() {
    auto& runs = session_.window().list(ctl::kConferenceCombo);
    core::StringList::Batch once(runs);
    const std::string folderFile = folderFileName();
    threadsBuilt_ = false;
    if (!folders::loadIndexFile(session_.startDirectory, folderFile, counts_,
                                {runs, session_.lists.runOffsets, session_.lists.indexLines,
                                 session_.lists.messageOffsets}))
        return false;
    if (folders::indexFitsFolder(folderFilePath(), session_.lists.messageOffsets)) return true;
    // An index of another state of the folder: away with it, and rebuild
    // (one that stays is refused again next time).
    (void)folders::discardIndexFileOf(session_.startDirectory, folderFile);
    clearQuickIndex();
    return false;
}

void FolderModule::switchFolder() {
    auto& folders = session_.window().list(ctl::kFolderCombo);
    if (folders.empty()) return;
    std::string entry = core::cut(folders.get(folders.selected()), 250);
    if (readMarksWritten_) {
        saveIndexFile();
        readMarksWritten_ = false;
    }
    auto folder = folders::folderForEntry(entry, bbs_.outboxFileName());
    setFolder(folder.kind, folder.fileName);
    if (folder.kind == FolderKind::Outbox) {
        setPickMode(PickMode::Total);
        setCheckMarks();
    }
    clearQuickIndex();
    view_.clearMessageArea();
    setPickPosition(1);
    if (pickMode() == PickMode::Conference) setPickMode(PickMode::Total);

    if (!loadIndexFileAndPickList()) {
        rebuildLists();
        saveIndexFile();
    }
    if (counts_.messages < pickPosition()) setPickPosition(1);
    if (counts_.messages > 0)
        loadMessage();
    else
        session_.message(kNoMessagesText, Icon::Information);
}

void FolderModule::saveIndexFile() {
    auto& runs = session_.window().list(ctl::kConferenceCombo);
    auto saved = folders::saveIndexFile(session_.startDirectory, folderFileName(), counts_,
                                        {runs, session_.lists.runOffsets, session_.lists.indexLines,
                                         session_.lists.messageOffsets});
    if (saved && !*saved) session_.message("\r\n" + saved->message(), Icon::Stop);
}

void FolderModule::bindCommands() {
    auto& commands_ = session_.commands;
    struct ModeCommand {
        int id;
        PickMode mode;
    };
    static const ModeCommand kModes[] = {
        {cmd::kPickTotal, PickMode::Total},   {cmd::kPickPersonal, PickMode::Personal},
        {cmd::kPickAll, PickMode::All},       {cmd::kPickOther, PickMode::Other},
        {cmd::kPickUnread, PickMode::Unread}, {cmd::kPickSubject, PickMode::Subject},
        {cmd::kPickThread, PickMode::Thread},
    };
    for (const auto& m : kModes) {
        PickMode mode = m.mode;
        commands_.bind(m.id, [this, mode] { pickCommand(mode); });
    }
    // Custom List: its dialog has no settings behind it, and the item stays grayed.
    commands_.bind(cmd::kPickCustom, [this] {
        platform::DialogLogic setup;
        session_.ui().runDialog(pickListSetupTemplate(), setup);
    });
    // Ctrl+C: the conference pick list of the run chosen in the conference list.
    commands_.bind(cmd::kPickConference, [this] {
        int run = currentRun();
        chooseConference(run < 0 ? 0 : run);
    });
    using folders::ThreadTree;
    commands_.bind(cmd::kGotoParent, [this] { threadMove(&ThreadTree::parent); });
    commands_.bind(cmd::kGotoFirstReply, [this] { threadMove(&ThreadTree::firstReply); });
    commands_.bind(cmd::kNextInThread, [this] { threadMove(&ThreadTree::nextInThread); });
    commands_.bind(cmd::kPreviousInThread, [this] { threadMove(&ThreadTree::previousInThread); });
    commands_.bind(cmd::kNext, [this] { nextMessage(); });
    commands_.bindButton(ctl::kButtonNext, [this] { nextMessage(); });
    commands_.bind(cmd::kPrevious, [this] { previousMessage(); });
    commands_.bindButton(ctl::kButtonLast, [this] { previousMessage(); });
    commands_.bind(cmd::kDelete, [this] { deleteCommand(); });
    commands_.bindButton(ctl::kButtonTrash, [this] { deleteCommand(); });
    commands_.bind(cmd::kKeep, [this] { keepCommand(); });
    commands_.bindSelection(ctl::kFolderCombo, [this](int) { switchFolder(); });
    commands_.bindSelection(ctl::kConferenceCombo, [this](int index) { chooseConference(index); });
    commands_.bindSelection(ctl::kPickCombo, [this](int index) { chooseMessage(index); });
}

const folders::ThreadTree& FolderModule::threads() {
    const auto& offsets = session_.lists.messageOffsets;
    if (threadsBuilt_ && threadLinks_.size() == offsets.size()) return threadTree_;
    threadLinks_ = folders::readThreadLinks(folderFilePath(), offsets, &threadKeys_, &longHeaders_);
    threadTree_ = folders::ThreadTree(threadLinks_);
    threadsBuilt_ = true;
    return threadTree_;
}

// Built for the header panel only in a folder small enough to link in a
// blink (about 20 ms); a bigger one shows the place once a thread command
// has built the tree, so the first message of a big folder is not held up.
folders::ReplyPlace FolderModule::replyPlace() {
    constexpr std::size_t kLinkedOnShow = 20000;
    if (counts_.messages <= 0) return {};
    if (!threadsBuilt_ && session_.lists.messageOffsets.size() > kLinkedOnShow) return {};
    const int at = findOffset(session_.lists.messageOffsets, message_.offset);
    return at == core::StringList::kNone ? folders::ReplyPlace{} : threads().replyPlace(at);
}

// A move the tree has no message for stays, with the end-of-list sound.
void FolderModule::threadMove(int (folders::ThreadTree::*move)(int) const) {
    if (counts_.messages <= 0) return;
    const int at = findOffset(session_.lists.messageOffsets, message_.offset);
    const int target = at == core::StringList::kNone ? folders::kNoMessage : (threads().*move)(at);
    if (target == folders::kNoMessage) {
        session_.playSound(kEndOfListSound);
        return;
    }
    goToIndexLine(target);
}

// To the message in the current pick list, or, where that list lacks it, in
// the Thread list.
void FolderModule::goToIndexLine(int line) {
    const std::uint64_t offset = session_.lists.messageOffsets[static_cast<std::size_t>(line)];
    const auto& picked = session_.lists.pickOffsets;
    auto found = std::find(picked.begin(), picked.end(), offset);
    if (found == picked.end()) {
        setPickMode(PickMode::Thread);
        buildPick(PickMode::Thread);
        setCheckMarks();
        found = std::find(picked.begin(), picked.end(), offset);
        if (found == picked.end()) return;
    }
    setPickPosition(static_cast<int>(found - picked.begin()) + 1);
    loadMessage();
}

std::string FolderModule::folderFilePath() const {
    return folders::folderFilePath(folderKind_, folderFileName(), session_.startDirectory,
                                   session_.config.path(kWorkPath));
}

void FolderModule::checkBbsTag(const formats::HeaderBlock& header) {
    std::string current = bbs_.bbsId();
    if (current.empty()) return;
    // In a packet's own INBOX the BBS is the packet's, whatever a message says.
    if (folderKind_ == FolderKind::Inbox) return;
    auto tag = formats::bbsTagOf(header);
    if (!tag || *tag == current) return;
    // Only to a BBS whose information file is there; a tag names no new one.
    (void)bbs_.switchBbs(*tag);
}

void FolderModule::loadMessage() {
    for (auto& listener : loading_)
        listener();
    session_.editBox().hide();
    std::string file = folderFilePath();
    if (!core::fileExists(file)) return;
    int position = pickPosition();
    // An empty pick list has no message to show, rather than an offset to
    // fail on.
    const auto& offsets = session_.lists.pickOffsets;
    if (position < 1 || static_cast<std::size_t>(position) > offsets.size()) return;
    formats::HeaderBlock header{};
    switch (formats::readMessageAt(file, offsets[static_cast<std::size_t>(position) - 1], header,
                                   message_)) {
    case formats::LoadError::None:
        break;
    case formats::LoadError::SeekDecodeError:
        session_.message("\r\nSeek decode error.", Icon::Stop);
        return;
    case formats::LoadError::SeekPastEof:
        session_.message("\r\nSeek past EOF.", Icon::Stop);
        return;
    case formats::LoadError::NoFile:
        return;
    case formats::LoadError::ReadFailed:
        session_.message("\r\nCannot read\r\n" + file, Icon::Stop);
        return;
    }
    formats::decodeHeader(header, message_.fields);
    // HEADERS.DAT's texts, else the QWKE lines', else UTF-8 header fields
    // converted, as the index line has them.
    auto dat = longHeaders_.find(message_.offset);
    message_.whole = formats::wholeFields(dat == longHeaders_.end() ? nullptr : &dat->second,
                                          message_.bodyText(), header);
    checkBbsTag(header);
    // An unknown conference keeps the name shown for the previous message.
    if (auto name = formats::lookUpConferenceName(
            message_.conference, {session_.lists.confNumbers, session_.lists.confNames}))
        message_.conferenceName = *name;
    view_.showMessage(message_);
    afterLoadUpdate();
    markRead();
    view_.announceMessage(message_.conference);
    for (auto& listener : shown_)
        listener();
}

namespace {
constexpr int kSoundTrashButton = 10;
}

void FolderModule::deleteCommand() {
    session_.playSound(kSoundTrashButton);
    if (counts_.messages <= 0) {
        session_.message(kNoMessagesText, Icon::Information);
        return;
    }
    if (folderKind_ == FolderKind::Outbox) {
        if (session_.message("\r\nDelete Outbox message?", Icon::Question, Buttons::YesNo) ==
            Answer::Yes)
            deleteOutboxMessage();
        return;
    }
    tellMarkFailure(folders::toggleDeleteMark(folderFilePath(), folderKind_, message_.offset,
                                              message_.fields.password));
    view_.repaintHeader();
}

void FolderModule::keepCommand() {
    if (counts_.messages <= 0 || folderKind_ == FolderKind::Outbox) return;
    tellMarkFailure(folders::toggleKeepMark(folderFilePath(), folderKind_, message_.offset,
                                            message_.fields.password));
    view_.repaintHeader();
}

void FolderModule::tellMarkFailure(folders::MarkResult result) {
    if (result == folders::MarkResult::Failed || result == folders::MarkResult::NoFile)
        session_.message("\r\nCannot write the mark to\r\n" + folderFilePath(), Icon::Stop);
}

void FolderModule::deleteOutboxMessage() {
    auto path = folders::outboxFilePath(session_.startDirectory, bbs_.bbsId());
    if (!path) return;
    // In the OUTBOX the pick list is the total list, in file order.
    if (folders::deleteOutboxMessage(*path, pickPosition()) == folders::DeleteResult::Failed) {
        session_.message("\r\nCould not rewrite\r\n" + *path, Icon::Stop);
        return;
    }
    // Removing a message moves those behind it to other offsets, so the index and pick list must
    // be rebuilt before anything is loaded by offset. After the last message is deleted the pick
    // list is empty and no load follows.
    rebuildLists();
    if (counts_.pick > 0) loadMessage();
}

} // namespace ks::packets
