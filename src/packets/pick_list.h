#pragma once
// The pick lists: selections of the quick index's lines by the current
// pick-list mode, with the header offset of every entry, and the decisions
// around them (counts, refresh, command guards, conference ranges, the update
// after a message was read, the ends of the list). Pure functions over the
// lists; the caller owns the lists, the menu and the message boxes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "core/string_list.h"
#include "folders/thread_tree.h"
#include "model/config.h"
#include "packets/progress_dialog.h"
#include "packets/quick_index.h"

namespace ks::packets {

enum class PickMode : std::uint8_t {
    Total = 0,
    Personal = 1,
    All = 2,
    Other = 3,
    Conference = 4,
    Search = 5,
    Unread = 6,
    Subject = 7,
    Thread = 8,
};

// The stored mode byte; a value above 8 reads as Total.
PickMode pickModeFromByte(std::uint8_t value);
// "TOTAL", "PERS", "ALL", "OTHER", "CONF", "SRCH", "UNREAD", "SUBJ", "THREAD".
std::string_view pickModeName(PickMode mode);
// The mode's item of the Messages, Pick List menu (420 ... 429, 440), for
// the check marks.
int pickModeMenuItem(PickMode mode);

// The name personal mail is addressed to: packet information slot 6,
// right-trimmed.
std::string matchName(const model::ConfigRecord& config);

struct PickSources {
    const core::StringList& indexLines;
    const core::OffsetList& messageOffsets;
    const core::StringList& searchResults;
};

struct PickTargets {
    core::StringList& pickList;    // 584, the visible message list
    core::OffsetList& pickOffsets; // 585
};

// Count: personal and to-all counts of the index lines, compared in capitals
// on the text from the first '>'.
void countMail(const core::StringList& indexLines, std::string_view userName, IndexCounts& counts);

// Build pick list: the pick list and pick offsets replaced; returns the pick
// count. first and last bound the Conference mode (index lines first..last).
int buildPickList(PickMode mode, PickSources sources, PickTargets targets,
                  std::string_view userName, int first = 0, int last = 0);

// The Thread pick list of the tree's lines: each index line keeps its
// unread, kept or delete marker in front, then "+ " on a thread's first line
// with unread replies, then two spaces per level of depth. Returns the count.
int buildThreadPickList(std::span<const folders::ThreadLine> lines, PickSources sources,
                        PickTargets targets);
// The text of one Thread pick-list line.
std::string threadLineText(std::string_view indexLine, const folders::ThreadLine& line);

// The index lines the Subject mode takes, in pick-list order: lines grouped by
// subject, a line listed under every group whose subject it contains.
std::vector<int> subjectSelection(const core::StringList& indexLines,
                                  const core::OffsetList& messageOffsets);
// subjectSelection as a task of the progress dialog, for lists long enough
// to take a while; Cancel leaves the pick list as it was.
class SubjectGrouping;
class SubjectPick final : public ProgressTask {
  public:
    SubjectPick(const core::StringList& indexLines, const core::OffsetList& messageOffsets);
    ~SubjectPick() override;
    bool step() override;
    // Up to `lines` lines of its passes; false when they are done.
    [[nodiscard]] bool stepLines(int lines);
    std::uint64_t done() const override;
    std::uint64_t total() const override;
    // The messages, and the subject groups found so far.
    long firstCount() const override;
    long secondCount() const override;
    bool canCancel() const override { return true; }
    void cancel() override { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // The selection, finished here if the dialog ended first.
    [[nodiscard]] std::vector<int> order();

  private:
    std::unique_ptr<SubjectGrouping> grouping_;
    bool cancelled_ = false;
};
// From this many index lines the Subject pick list shows its progress.
inline constexpr int kSubjectProgressLines = 100000;
ProgressTexts subjectPickTexts();
// The pick list and pick offsets replaced by the index lines at `order`;
// returns the pick count.
int assignPickOrder(const std::vector<int>& order, PickSources sources, PickTargets targets);

// For each search result, the index line whose offset goes with it: the
// first line that begins with the result, searched from two lines after the
// previous result's line and wrapping round; a result that no line begins
// with keeps the previous one's (kNone before the first is found).
std::vector<int> searchSelection(const core::StringList& searchResults,
                                 const core::StringList& indexLines);

// Refresh pick list: Count, build for the mode (Conference takes only index
// line 0), falling back to Total when empty; the position becomes 1 when the
// pick count is below it. The caller sets the check marks for the mode.
struct RefreshResult {
    PickMode mode;
    int position;
};
[[nodiscard]] RefreshResult refreshPickList(PickMode mode, int position, PickSources sources,
                                            PickTargets targets, std::string_view userName,
                                            IndexCounts& counts);

// The guards of the pick-list commands.
inline constexpr std::string_view kNoPersonalMessagesText = "No personal messages.";
struct PickCheck {
    bool go = true;
    // The information message to show when not going on (may be empty):
    // kNoPersonalMessagesText or model::kNoMessagesText.
    std::string_view message;
};
// Before switching (Total, Personal, All, Other); the other modes always go on.
PickCheck checkPickCommand(PickMode mode, const IndexCounts& counts);
// After building (Unread, Subject): an empty list loads nothing; the mode stays.
PickCheck checkBuiltPickList(PickMode mode, int pickCount);

// Choose conference: the index lines of run `run`, from the message whose
// offset starts the run to the one before the next run's (the message count
// for the last run). When a run's first message is not indexed (the twit
// filter removed it), the next indexed message stands for it.
struct PickRange {
    int first = 0;
    int last = 0;
};
PickRange conferenceRange(const core::OffsetList& runOffsets,
                          const core::OffsetList& messageOffsets, int run);

// The position of an offset in the message offsets (kNone when absent), by
// binary search over the ascending offsets the scan and the index file give,
// so it costs no more as the folder grows.
int findOffset(const core::OffsetList& messageOffsets, std::uint64_t offset);

// After-load update, called by Load message: the unread marker of the loaded
// message removed from the pick list and the index lines, and its conference
// added to the runs when they lack it.
struct AfterLoadLists {
    core::StringList& pickList;
    const core::OffsetList& pickOffsets;
    core::StringList& indexLines;
    const core::OffsetList& messageOffsets;
    core::StringList& runs;
    core::OffsetList& runOffsets;
};
struct AfterLoadResult {
    bool runAdded = false; // the caller then saves the index file
};
AfterLoadResult afterLoadUpdate(AfterLoadLists lists, int position, std::string_view conferenceName,
                                std::uint64_t messageOffset);

// Next and previous message at the ends of the pick list.
inline constexpr int kEndOfListSound = 4;
enum class Step {
    Move,       // to `position` in the same list
    SwitchMode, // build `mode` (check marks unchanged), position 1, load
    ChooseRun,  // select conference run `run`, Choose conference with position 1
    Stay,       // nothing loaded
};
struct StepDecision {
    Step step = Step::Stay;
    int position = 1;
    PickMode mode = PickMode::Total;
    int run = 0;
    int sound = -1; // sound event to play first, -1 for none
};
StepDecision nextMessage(PickMode mode, int position, int pickCount, int toAllCount, int run,
                         int runCount);
StepDecision previousMessage(PickMode mode, int position, int run);

} // namespace ks::packets
