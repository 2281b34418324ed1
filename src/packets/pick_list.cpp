/*
 * Builds the visible message list and a parallel list of offsets from the index lines, and decides
 * what happens around it. A mode is turned into an ordered set of line numbers, and that one set
 * fills both targets, so entry i of the texts belongs to entry i of the offsets. Counting comes
 * before the guards that read the counts. Offsets, not positions, lead from a picked entry back to
 * its index line and from a conference run to its first message. The stepping functions change no
 * list; they return a decision for the caller to carry out.
 */
#include "packets/pick_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/text.h"
#include "model/application.h"
#include "packets/capitals.h"

namespace ks::packets {

namespace {

using core::StringList;

constexpr std::size_t kListTextWidth = 250;
constexpr std::string_view kToAll = " ALL ";
constexpr std::string_view kToAllMixed = " All ";

struct ModeInfo {
    std::string_view name;
    int menuItem;
};
// Indexed by the numeric value of PickMode, so the rows must stay in the order of the enum; a new
// mode needs its row at the same place.
constexpr std::array<ModeInfo, 9> kModes{{{"TOTAL", 420},
                                          {"PERS", 421},
                                          {"ALL", 422},
                                          {"OTHER", 423},
                                          {"CONF", 424},
                                          {"SRCH", 426},
                                          {"UNREAD", 428},
                                          {"SUBJ", 429},
                                          {"THREAD", 440}}};

const ModeInfo& info(PickMode mode) {
    // No range check here: a mode that comes from a stored byte has to pass through
    // pickModeFromByte first.
    return kModes[static_cast<std::size_t>(mode)];
}

// The text from the first '>', or nothing when the line has none.
std::optional<std::string_view> addressed(std::string_view line) {
    // The result is a view into the line, valid only as long as the line's text. The '>' itself
    // stays in it.
    auto arrow = line.find('>');
    if (arrow == std::string_view::npos) return std::nullopt;
    return line.substr(arrow);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The first place from `at` whose character is c, or (capitals) whose capital
// is c; the text's size when there is none. Eight characters at a time.
template <bool Capitals>
std::size_t findCharacter(std::string_view text, std::size_t at, unsigned char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    // The multiplication copies c into all eight bytes, so one XOR compares eight characters at
    // once.
    const std::uint64_t wanted = c * kOnes;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if constexpr (Capitals) word = capitalsOf(word);
        const std::uint64_t x = word ^ wanted; // a zero byte where c is
        // Nonzero exactly when some byte of x is zero. Only this yes or no is used, not which bit
        // is set, so byte order does not matter; the loop below then finds the exact place.
        if (((x - kOnes) & ~x & (0x80 * kOnes)) != 0) break;
    }
    // Handles both the block that stopped the loop above and a tail of fewer than eight
    // characters. A start at or past the end falls through to the size.
    for (; at < text.size(); ++at)
        if ((Capitals ? capitalOf(text[at]) : static_cast<unsigned char>(text[at])) == c) return at;
    return text.size();
}

// Whether text holds `capitals` (a text in capitals) in any letter case, as
// Count compares the addressee with the user name: only a place whose first
// character fits is compared on.
bool containsInCapitals(std::string_view text, std::string_view capitals) {
    // Must come before the subtraction below, which is unsigned and would wrap for a text shorter
    // than the name.
    if (capitals.size() > text.size()) return false;
    // An empty name fits everywhere, as it does with find in countMail; front() below needs at
    // least one character.
    if (capitals.empty()) return true;
    // Number of possible starting places: a text of 10 and a name of 4 give 7, places 0 to 6, so
    // at + i reaches 9 at most and stays inside the text.
    const std::size_t places = text.size() - capitals.size() + 1;
    const std::string_view firstPlaces = text.substr(0, places);
    const auto first = static_cast<unsigned char>(capitals.front());
    for (std::size_t at = findCharacter<true>(firstPlaces, 0, first); at < places;
         at = findCharacter<true>(firstPlaces, at + 1, first)) {
        std::size_t i = 1;
        while (i < capitals.size() &&
               capitalOf(text[at + i]) == static_cast<unsigned char>(capitals[i]))
            ++i;
        if (i == capitals.size()) return true;
    }
    return false;
}

// Whether the text holds " ALL " or " All ": only an 'A' is looked at more
// closely.
bool toAll(std::string_view text) {
    static_assert(kToAll.size() == 5 && kToAllMixed.size() == 5);
    // Here `at` is the place of the 'A', not of the space before it. Starting at 1 makes at - 1
    // valid, and at + 4 <= size makes at + 3 valid. An 'A' too near the end stops the search,
    // since any later one is nearer still.
    for (std::size_t at = findCharacter<false>(text, 1, 'A'); at + 4 <= text.size();
         at = findCharacter<false>(text, at + 1, 'A')) {
        if (text[at - 1] != ' ' || text[at + 3] != ' ') continue;
        const std::string_view rest = text.substr(at + 1, 2);
        // Compares only the two letters after the 'A', "LL" or "ll"; a mix such as " AlL " is not
        // taken.
        if (rest == kToAll.substr(2, 2) || rest == kToAllMixed.substr(2, 2)) return true;
    }
    return false;
}

// Whether the mode takes index line k (modes 0 to 4 and 6).
bool takes(PickMode mode, std::string_view line, int k, std::string_view user, int first,
           int last) {
    switch (mode) {
    case PickMode::Total:
        return true;
    case PickMode::Personal: {
        auto text = addressed(line);
        return text && containsInCapitals(*text, user);
    }
    case PickMode::All: {
        auto text = addressed(line);
        return text && toAll(*text);
    }
    case PickMode::Other: {
        auto text = addressed(line);
        // A line without '>' is taken by none of Personal, All and Other.
        return text && !containsInCapitals(*text, user) && !toAll(*text);
    }
    case PickMode::Conference:
        return first <= k && k <= last;
    case PickMode::Unread:
        return !line.empty() && line.front() == '*';
    default:
        return false;
    }
}

// The entry of an offset, or (orNext) the first entry above it.
int offsetPosition(const core::OffsetList& offsets, std::uint64_t offset, bool orNext) {
    const int count = static_cast<int>(offsets.size());
    // Tested before the search, so a missing offset gives kNone even with orNext.
    if (offset == core::kNoOffset) return StringList::kNone;
    const auto bound = std::lower_bound(offsets.begin(), offsets.end(), offset);
    const int at = static_cast<int>(bound - offsets.begin());
    if (at < count && *bound == offset) return at;
    // Not in order (an index file edited by hand): look at every entry.
    auto it = std::find(offsets.begin(), offsets.end(), offset);
    if (it != offsets.end()) return static_cast<int>(it - offsets.begin());
    // With offsets 100, 200, 300, a search for 250 gives 2 with orNext and kNone without. Above
    // the last entry, orNext gives the count, one past the end.
    return orNext ? at : StringList::kNone;
}

// The pick list of the given index lines, in their order.
void gather(const std::vector<int>& order, PickSources sources, PickTargets targets) {
    // Both targets are filled from the same order; changing one alone would pair entries with the
    // wrong messages.
    targets.pickList.assignPicked(sources.indexLines, order);
    targets.pickOffsets = core::pickedOffsets(sources.messageOffsets, order);
}

std::string withoutMarker(std::string_view entry) {
    std::string text = core::cut(entry, kListTextWidth);
    // The min keeps substr from throwing when the text is shorter than the two marker characters.
    return text.substr(std::min<std::size_t>(2, text.size()));
}

} // namespace

PickMode pickModeFromByte(std::uint8_t value) {
    // Keeps the table lookup in info() within bounds: 8 is still Thread, 9 becomes Total.
    return value < kModes.size() ? static_cast<PickMode>(value) : PickMode::Total;
}

std::string_view pickModeName(PickMode mode) {
    return info(mode).name;
}

int pickModeMenuItem(PickMode mode) {
    return info(mode).menuItem;
}

std::string matchName(const model::ConfigRecord& config) {
    // Names are matched as substrings, so trailing blanks left on would have to occur in the index
    // line too.
    return core::rightTrim(config.packetInfo(model::kUserName));
}

void countMail(const StringList& indexLines, std::string_view userName, IndexCounts& counts) {
    const std::string user = core::toUpper(userName);
    // Kept outside the loop so that its storage is reused from line to line.
    std::string capitals;
    counts.personal = counts.toAll = 0;
    for (std::string_view line : indexLines) {
        auto text = addressed(line);
        if (!text) continue;
        capitals.assign(*text);
        for (char& c : capitals)
            c = core::toUpperAscii(c);
        // Personal wins over to-all, so a line that is both is counted once. checkPickCommand
        // relies on this when it subtracts both counts from the messages.
        if (contains(capitals, user))
            ++counts.personal;
        else if (contains(capitals, kToAll))
            ++counts.toAll;
    }
}

int assignPickOrder(const std::vector<int>& order, PickSources sources, PickTargets targets) {
    gather(order, sources, targets);
    return targets.pickList.count();
}

int buildPickList(PickMode mode, PickSources sources, PickTargets targets,
                  std::string_view userName, int first, int last) {
    if (mode == PickMode::Total) {
        targets.pickList.assign(sources.indexLines);
        targets.pickOffsets = sources.messageOffsets;
    } else if (mode == PickMode::Search) {
        // The results themselves, each with the offset of the line found for it.
        targets.pickList.assign(sources.searchResults);
        targets.pickOffsets = core::pickedOffsets(
            sources.messageOffsets, searchSelection(sources.searchResults, sources.indexLines));
    } else if (mode == PickMode::Subject) {
        gather(subjectSelection(sources.indexLines, sources.messageOffsets), sources, targets);
    } else {
        // containsInCapitals changes only the text's letters, so the name must already be in
        // capitals. Thread also lands in this branch; takes() refuses every line for it and the
        // list comes out empty, as its entries come from buildThreadPickList.
        const std::string user = core::toUpper(userName);
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(sources.indexLines.count()));
        for (int k = 0; k < sources.indexLines.count(); ++k)
            if (takes(mode, sources.indexLines.get(k), k, user, first, last)) order.push_back(k);
        gather(order, sources, targets);
    }
    return targets.pickList.count();
}

std::string threadLineText(std::string_view indexLine, const folders::ThreadLine& line) {
    const bool marked = indexLine.size() >= 2 && indexLine[1] == ' ' &&
                        (indexLine[0] == '*' || indexLine[0] == '+' || indexLine[0] == '-');
    const std::size_t marker = marked ? 2 : 0;
    // The marker stays in front of the indent because afterLoadUpdate looks for '*' as the first
    // character and removes two. At depth 1 with no unread replies, "* Hello" becomes "*   Hello";
    // at depth 0 with unread replies, "* + Hello".
    std::string text(indexLine.substr(0, marker));
    if (line.unreadReplies) text += "+ ";
    // The depth must not be negative: the cast would make it an enormous count.
    text.append(static_cast<std::size_t>(2 * line.depth), ' ');
    text += indexLine.substr(marker);
    return text;
}

int buildThreadPickList(std::span<const folders::ThreadLine> lines, PickSources sources,
                        PickTargets targets) {
    // Taken in at once, so the list box hears of one change, not of each line.
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    targets.pickOffsets.clear();
    targets.pickOffsets.reserve(lines.size());
    for (const auto& line : lines) {
        // A skipped line adds neither text nor offset, which keeps the two lists in step. The
        // check is against the index lines only, so messageOffsets needs an entry for each of
        // them.
        if (line.message < 0 || line.message >= sources.indexLines.count()) continue;
        texts.push_back(threadLineText(sources.indexLines.get(line.message), line));
        targets.pickOffsets.push_back(
            sources.messageOffsets[static_cast<std::size_t>(line.message)]);
    }
    targets.pickList.assign(texts);
    return targets.pickList.count();
}

RefreshResult refreshPickList(PickMode mode, int position, PickSources sources, PickTargets targets,
                              std::string_view userName, IndexCounts& counts) {
    countMail(sources.indexLines, userName, counts);
    counts.pick = buildPickList(mode, sources, targets, userName);
    // The fallback changes the returned mode, which the caller must take over, or its mode would
    // no longer describe the list.
    if (counts.pick == 0 && mode != PickMode::Total) {
        mode = PickMode::Total;
        counts.pick = buildPickList(mode, sources, targets, userName);
    }
    // Position 7 in a list of 5 becomes 1, while position 5 stays.
    if (counts.pick < position) position = 1;
    return {mode, position};
}

PickCheck checkPickCommand(PickMode mode, const IndexCounts& counts) {
    const PickCheck noMessages{false, model::kNoMessagesText};
    switch (mode) {
    case PickMode::Total:
        return counts.messages > 0 ? PickCheck{} : noMessages;
    case PickMode::Personal:
        return counts.personal > 0 ? PickCheck{} : PickCheck{false, kNoPersonalMessagesText};
    case PickMode::All:
        return counts.toAll > 0 ? PickCheck{} : noMessages;
    case PickMode::Other:
        // With 10 messages, 4 personal and 6 to all, nothing is left and the command is refused.
        return counts.messages - counts.personal - counts.toAll > 0 ? PickCheck{} : noMessages;
    default:
        return {};
    }
}

PickCheck checkBuiltPickList(PickMode mode, int pickCount) {
    if (pickCount > 0) return {};
    if (mode == PickMode::Unread) return {false, model::kNoMessagesText};
    // Stops without a text to show, unlike Unread.
    if (mode == PickMode::Subject) return {false, {}};
    return {};
}

int findOffset(const core::OffsetList& messageOffsets, std::uint64_t offset) {
    return offsetPosition(messageOffsets, offset, false);
}

PickRange conferenceRange(const core::OffsetList& runOffsets,
                          const core::OffsetList& messageOffsets, int run) {
    const auto runs = static_cast<int>(runOffsets.size());
    auto runOffset = [&](int r) {
        // A run number outside the list becomes kNoOffset, which offsetPosition turns into kNone.
        return r >= 0 && r < runs ? runOffsets[static_cast<std::size_t>(r)] : core::kNoOffset;
    };
    PickRange range;
    // With message offsets 100, 200, 400 and runs starting at 100 and 300, run 0 covers 0 to 1 and
    // run 1 starts at 2, the entry of 400. A run whose messages are all gone gets a last below its
    // first, so no line is taken.
    range.first = offsetPosition(messageOffsets, runOffset(run), true);
    if (run + 1 < runs)
        range.last = offsetPosition(messageOffsets, runOffset(run + 1), true) - 1;
    else
        range.last = static_cast<int>(messageOffsets.size());
    return range;
}

AfterLoadResult afterLoadUpdate(AfterLoadLists lists, int position, std::string_view conferenceName,
                                std::uint64_t messageOffset) {
    // Positions count from 1, list entries from 0.
    const int at = position - 1;
    lists.pickList.select(at);
    const std::string_view entry = lists.pickList.get(at);
    if (!entry.empty() && entry.front() == '*') {
        lists.pickList.replace(at, withoutMarker(entry));
        // The file itself was marked by mark read; the index line follows it.
        const auto picked = static_cast<std::size_t>(at);
        // The pick list may be a subset or in another order, so the index line is found through
        // the offset and not through `at`.
        int line = picked < lists.pickOffsets.size()
                       ? findOffset(lists.messageOffsets, lists.pickOffsets[picked])
                       : StringList::kNone;
        const std::string_view indexLine = lists.indexLines.get(line);
        if (!indexLine.empty() && indexLine.front() == '*')
            lists.indexLines.replace(line, withoutMarker(indexLine));
    }
    // "Chat - 1 : " is the run of conference 1, not of 1000; a name cut
    // short still finds its run by its beginning.
    int run = conferenceName.empty() ? StringList::kNone
                                     : lists.runs.findPrefix(std::string(conferenceName) + " : ");
    if (run == StringList::kNone) run = lists.runs.findPrefix(conferenceName);
    if (run != StringList::kNone) {
        lists.runs.select(run);
        return {};
    }
    // An empty name never creates a run.
    if (conferenceName.empty()) return {};
    // The new run starts with a count of 1. Text and offset are appended together because
    // conferenceRange looks up a run's offset by its number in the list.
    run = lists.runs.append(std::string(conferenceName) + " : 1");
    lists.runOffsets.push_back(messageOffset);
    lists.runs.select(run);
    return {true};
}

StepDecision nextMessage(PickMode mode, int position, int pickCount, int toAllCount, int run,
                         int runCount) {
    StepDecision d;
    if (pickCount <= 0) return d;
    if (position < pickCount) {
        d.step = Step::Move;
        // A position below 1 counts as being before the first entry, so the step leads to 1.
        d.position = std::max(position, 0) + 1;
        return d;
    }
    switch (mode) {
    case PickMode::Personal:
        d.step = Step::SwitchMode;
        // At the end, Personal leads to All and then to Other; All is passed over when its count
        // is zero.
        d.mode = toAllCount > 0 ? PickMode::All : PickMode::Other;
        return d;
    case PickMode::All:
        d.step = Step::SwitchMode;
        d.mode = PickMode::Other;
        return d;
    case PickMode::Conference:
        d.step = Step::ChooseRun;
        d.run = run + 1;
        // Past the last run: round to the first, with the end-of-list sound.
        if (d.run >= runCount) {
            d.run = 0;
            d.sound = kEndOfListSound;
        }
        return d;
    default:
        // The position keeps its default of 1, so these modes, Other among them, start again at
        // the top of the same list.
        d.step = Step::Move;
        d.sound = kEndOfListSound;
        return d;
    }
}

StepDecision previousMessage(PickMode mode, int position, int run) {
    StepDecision d;
    // Set first so that a Stay decision reports the unchanged position.
    d.position = position;
    if (position > 1) {
        d.step = Step::Move;
        d.position = position - 1;
        return d;
    }
    // Played at the top of the list in every mode, even when a previous run is then chosen.
    d.sound = kEndOfListSound;
    // Before the first run there is no run to go to: stay.
    if (mode == PickMode::Conference && run > 0) {
        d.step = Step::ChooseRun;
        d.run = run - 1;
        // The earlier run is entered at its first message, not its last.
        d.position = 1;
    }
    return d;
}

} // namespace ks::packets
