/*
 * Loads and saves the twit names, filters scanned index lines by them, and runs the dialog that
 * edits them. The dialog and the filter share the names through TWITS.ASC alone: the dialog fills
 * its list from the file and rewrites it on Continue, and the filter callback reads it again on
 * each run, so an edit takes effect at the next scan. Moves between the two lists change the
 * session's user list at once, before Continue is pressed.
 */
#include "databases/twits.h"

#include "core/files.h"

namespace ks::databases {

namespace {

using namespace twits;
using platform::ControlKind;
using platform::Icon;

platform::DialogTemplate buildTwitsTemplate() {
    platform::DialogTemplate t{"TWITS", "Setup Twits", 470, 300};
    t.controls = {
        {-1, ControlKind::Static, "User List", {10, 8, 210, 18}},
        {-1, ControlKind::Static, "Twit List", {250, 8, 210, 18}},
        {kUserList, ControlKind::ListBox, "", {10, 28, 210, 190}, platform::kSorted},
        {kTwitList, ControlKind::ListBox, "", {250, 28, 210, 190}, platform::kSorted},
        {kEnable, ControlKind::CheckBox, "Enable Twit List", {10, 226, 200, 22}},
        {platform::kOkId,
         ControlKind::DefaultButton,
         "Continue",
         {10, 254, 90, 36},
         platform::kDefault},
        {kAdd, ControlKind::Button, "Add", {140, 254, 90, 36}},
        {kErase, ControlKind::Button, "Erase", {240, 254, 90, 36}},
        platform::helpButton({370, 254, 90, 36}),
    };
    return t;
}

std::string twitsPath(const std::string& startDirectory) {
    return core::joinPath(startDirectory, kTwitsFile);
}

// The entry before a removed one is selected, or the first.
void removeSelected(core::StringList& list, int index) {
    list.remove(index);
    if (!list.empty()) list.select(index > 0 ? index - 1 : 0);
}

} // namespace

std::vector<std::string> readTwitNames(const std::string& startDirectory) {
    std::vector<std::string> names;
    core::LineReader reader(twitsPath(startDirectory));
    while (auto line = reader.next())
        if (!line->empty()) names.push_back(std::move(*line));
    return names;
}

core::SaveResult writeTwitNames(const core::StringList& names, const std::string& startDirectory) {
    std::vector<std::string> lines;
    for (std::string_view name : names)
        if (!name.empty()) lines.emplace_back(name);
    return core::writeLines(twitsPath(startDirectory), lines);
}

// Blank names are dropped first, so every name left has at least one character, and a name past
// the size test has the two that the key needs. The key is the first byte times 256 plus the
// second: "Al" gives 65 * 256 + 108 = 16748, always below the 65536 entries of the tables.
TwitMatcher::TwitMatcher(const std::vector<std::string>& names) : single_(256), pairs_(1 << 16) {
    for (const auto& name : names)
        if (name.find_first_not_of(' ') != std::string::npos) names_.push_back(name);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        if (name.size() == 1) {
            single_[static_cast<unsigned char>(name[0])] = true;
            continue;
        }
        const std::size_t key = pair(name[0], name[1]);
        pairs_[key] = true;
        // The large table of lists is made only when a name of two or more characters turns up;
        // until then no bit of pairs_ is set.
        if (byPair_.empty()) byPair_.resize(1 << 16);
        byPair_[key].push_back(static_cast<int>(i));
    }
}

bool TwitMatcher::isTwitLine(std::string_view line) const {
    if (names_.empty()) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (single_[static_cast<unsigned char>(line[i])]) return true;
        // The last character starts no pair, so only a one-character name can match there.
        if (i + 1 == line.size()) break;
        const std::size_t key = pair(line[i], line[i + 1]);
        // This test must come before byPair_ is indexed: that table stays empty when all names are
        // single characters, and a set bit proves it has been sized.
        if (!pairs_[key]) continue;
        for (int n : byPair_[key])
            if (line.substr(i).starts_with(names_[static_cast<std::size_t>(n)])) return true;
    }
    return false;
}

// Builds the whole matcher for a single line; for many lines make one TwitMatcher and reuse it, as
// filterTwits does.
bool isTwitLine(std::string_view indexLine, const std::vector<std::string>& names) {
    return TwitMatcher(names).isTwitLine(indexLine);
}

// Line i and offset i belong to the same message, so both lists are cut down by the same kept
// positions. With five lines and twits at 1 and 3, kept is {0, 2, 4}, removed is 2 and the message
// count falls by 2. When nothing matches, all three arguments stay untouched.
int filterTwits(core::StringList& indexLines, core::OffsetList& messageOffsets,
                formats::IndexCounts& counts, const std::vector<std::string>& names) {
    const TwitMatcher matcher(names);
    if (indexLines.empty() || matcher.empty()) return 0;
    // The kept lines are copied into new lists at once: removing one line at
    // a time moves every line after it.
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(indexLines.count()));
    for (int i = 0; i < indexLines.count(); ++i)
        if (!matcher.isTwitLine(indexLines.get(i))) kept.push_back(i);
    const int removed = indexLines.count() - static_cast<int>(kept.size());
    if (removed == 0) return 0;
    // The new list takes over the sorted setting of the old one, which it replaces.
    core::StringList lines(indexLines.sorted());
    lines.assignPicked(indexLines, kept);
    indexLines.assign(std::move(lines));
    messageOffsets = core::pickedOffsets(messageOffsets, kept);
    counts.messages -= removed;
    return removed;
}

const model::DialogResource& twitsDialog() {
    // Built on the first call and shared by later ones; the dialog's constructor and its run both
    // use this one resource.
    static const model::DialogResource r{
        buildTwitsTemplate(),
        {
            "Use this dialog to add or remove users from the twit list.",
            "Messages which have a twit list name in the From: or To: fields",
            "are skipped when opening a packet or database.",
            "The number skipped is shown in the 'Parusing Messages' dialog.",
            "Excessive use of this feature indicates an attitude problem. <g>",
        },
        "twits.html"};
    return r;
}

TwitsDialog::TwitsDialog(model::Session& session)
    : ResourceDialog(twitsDialog(), session), session_(session) {
    on(kAdd, Clicked, &TwitsDialog::add);
    on(kErase, Clicked, &TwitsDialog::erase);
    on(platform::kOkId, Clicked, &TwitsDialog::accept);
}

void TwitsDialog::onInit(platform::DialogHost& host) {
    auto& users = host.list(kUserList);
    users.clear();
    // The box gets its own copy of the names, so a position in the box is no position in the
    // session's list; add and erase look names up there by text.
    for (std::string_view name : session_.lists.users)
        users.add(name);
    if (!users.empty()) users.select(0);
    auto& twitList = host.list(kTwitList);
    twitList.clear();
    for (const auto& name : readTwitNames(session_.startDirectory))
        twitList.add(name);
    if (!twitList.empty()) twitList.select(0);
    host.setChecked(kEnable, session_.config.flag(model::cfg::kTwitListEnabled));
}

void TwitsDialog::add(platform::DialogHost& host) {
    auto& users = host.list(kUserList);
    const int index = users.selected();
    if (index < 0 || index >= users.count()) return;
    // The name is copied before the entry is removed, because it is still needed for the session's
    // list and the twit list.
    const std::string name(users.get(index));
    removeSelected(users, index);
    auto& known = session_.lists.users;
    known.remove(known.findPrefix(name));
    auto& twitList = host.list(kTwitList);
    twitList.select(twitList.add(name));
}

void TwitsDialog::erase(platform::DialogHost& host) {
    auto& twitList = host.list(kTwitList);
    const int index = twitList.selected();
    if (index < 0 || index >= twitList.count()) return;
    const std::string name(twitList.get(index));
    removeSelected(twitList, index);
    auto& known = session_.lists.users;
    // The session's list and the box are checked separately, and a name already found by prefix is
    // not added twice. In the box, either the entry found or the new one ends up selected.
    if (known.findPrefix(name) == core::StringList::kNone) known.add(name);
    auto& users = host.list(kUserList);
    int at = users.findPrefix(name);
    if (at == core::StringList::kNone) at = users.add(name);
    users.select(at);
}

// The enable flag is set before the file is written and stays set if the write fails. A failed
// write shows a message, and the dialog still closes.
void TwitsDialog::accept(platform::DialogHost& host) {
    session_.config.setFlag(model::cfg::kTwitListEnabled, host.checked(kEnable));
    if (auto saved = writeTwitNames(host.list(kTwitList), session_.startDirectory); !saved)
        session_.message("\r\n" + saved.message(), Icon::Stop);
    host.end(platform::kOkId);
}

TwitsModule::TwitsModule(model::Session& session, packets::FolderModule& folder)
    : session_(session) {
    // This handler and the filter below capture this, so the module must live as long as either
    // can be called.
    session_.commands.bind(model::cmd::kTwits, [this] {
        session_.playSound(kTwitsSound);
        TwitsDialog logic(session_);
        twitsDialog().run(session_.ui(), logic);
    });
    // TWITS.ASC is read once per scan: the same names for every line.
    folder.setTwitFilter([this](core::StringList& indexLines, core::OffsetList& messageOffsets,
                                formats::IndexCounts& counts) {
        return filterTwits(indexLines, messageOffsets, counts,
                           readTwitNames(session_.startDirectory));
    });
}

} // namespace ks::databases
