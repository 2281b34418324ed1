/*
 * Connects the search commands to the query dialog, the three kinds of search and the display of
 * their hits. search asks for the criteria and then runs the field search, the body search or the
 * search of all folders. Hits of the current folder go into the session's searchResults, which
 * showResults can present again later without searching. Hits of all folders live in the task and
 * last only until searchAllFolders returns.
 */
#include "databases/search_module.h"

#include <algorithm>

#include "databases/search_dialog.h"
#include "databases/twits.h"
#include "model/application.h"

namespace ks::databases {

using namespace model;
using platform::Icon;

// Menu command and button share one handler each. The handlers capture this module's address, so
// it must stay in place for as long as the session or the folder module can call them.
SearchModule::SearchModule(model::Session& session, packets::FolderModule& folder)
    : session_(session), folder_(folder) {
    auto& commands = session_.commands;
    commands.bind(cmd::kSearch, [this] { search(); });
    commands.bindButton(ctl::kButtonQuery, [this] { search(); });
    commands.bind(cmd::kResults, [this] { showResults(); });
    commands.bindButton(ctl::kButtonResults, [this] { showResults(); });
    folder_.onMessageShown([this] { followReadMarker(); });
}

// A result is found again among the index lines by its text, and a message
// that was read has lost its unread marker there: the result loses it too,
// or Results could no longer find the message.
void SearchModule::followReadMarker() {
    auto& results = session_.lists.searchResults;
    if (results.empty()) return;
    // Offsets and index lines run in parallel, so the position of the offset is also the number of
    // the line.
    const int line = packets::findOffset(session_.lists.messageOffsets, folder_.message().offset);
    const std::string_view indexLine = session_.lists.indexLines.get(line);
    if (line == core::StringList::kNone || indexLine.starts_with("* ")) return;
    // The result still has the text from before the message was read, so that text is rebuilt for
    // the comparison: the line ANN > BOB: HI is looked for with an asterisk and a space in front.
    const std::string unread = "* " + std::string(indexLine);
    for (int i = 0; i < results.count(); ++i)
        if (results.get(i) == unread) results.replace(i, indexLine);
}

void SearchModule::search() {
    session_.playSound(kSearchSound);
    // The prefilled texts are stored before the dialog runs, so they stay in the criteria even if
    // the user cancels.
    criteria_ = prefilledCriteria(criteria_, folder_.message().fields);
    SearchDialog logic(session_, criteria_, bodyTexts_);
    if (searchDialog().run(session_.ui(), logic) != platform::kOkId) return;
    // This branch comes before the results are cleared, so the current folder's last results
    // survive a search of all folders.
    if (criteria_.allFolders) {
        searchAllFolders();
        return;
    }
    auto& results = session_.lists.searchResults;
    results.clear();
    // A ticked body box decides alone; the field criteria are then not used.
    if (criteria_.useBody)
        bodySearch();
    else
        fieldSearch(session_.lists.indexLines, criteria_, results);
    showResults();
}

void SearchModule::bodySearch() {
    // The task appends to the session's results by reference, so search has to clear them first.
    BodySearch task(folder_.folderFilePath(), criteria_.body, session_.lists.indexLines,
                    session_.lists.messageOffsets, session_.lists.searchResults);
    packets::ProgressDialog dialog(task, {std::string(kSearchCaption), std::string(kSearchedLabel),
                                          std::string(kFoundLabel), packets::kProgressBarColour});
    session_.ui().runDialog(packets::progressTemplate(), dialog);
    // Whatever ended the dialog, the search is completed.
    while (task.stepRecords(1000)) {
    }
}

void SearchModule::showResults() {
    session_.playSound(kResultsSound);
    if (session_.lists.searchResults.empty()) {
        session_.message(kNoMessagesText, Icon::Information);
        return;
    }
    folder_.pickCommand(packets::PickMode::Search);
}

void SearchModule::searchAllFolders() {
    // With the twit list switched off no names are passed, and the task then skips its twit test.
    auto names = session_.config.flag(cfg::kTwitListEnabled)
                     ? readTwitNames(session_.startDirectory)
                     : std::vector<std::string>{};
    AllFoldersSearch task(searchFolders(session_.window().list(ctl::kFolderCombo),
                                        session_.startDirectory, session_.config.path(kWorkPath)),
                          criteria_, std::move(names));
    packets::ProgressDialog dialog(task, {std::string(kSearchCaption), std::string(kSearchedLabel),
                                          std::string(kFoundLabel), packets::kProgressBarColour});
    session_.ui().runDialog(packets::progressTemplate(), dialog);
    // If the dialog ended early, the remaining records are read here, 1000 at a time. A cancelled
    // task returns false at once, so the loop ends without reading on.
    while (task.stepRecords(1000)) {
    }
    session_.playSound(kResultsSound);
    if (task.hits().empty()) {
        session_.message(kNoMessagesText, Icon::Information);
        return;
    }
    // The dialog borrows the task's hits and returns an index into that same vector, so the task
    // must outlive it.
    AllFoldersDialog list(session_, task.hits());
    if (allFoldersDialog().run(session_.ui(), list) == platform::kOkId && list.chosen() >= 0)
        openHit(task.hits()[static_cast<std::size_t>(list.chosen())]);
}

// The folder switched to as if chosen in the folder list, its Total pick
// list built, and the message at the hit's offset shown.
void SearchModule::openHit(const FolderHit& hit) {
    auto& folders = session_.window().list(ctl::kFolderCombo);
    const int entry = folders.findExact(hit.folder);
    // An entry no longer in the folder list leaves the current folder as it is.
    if (entry == core::StringList::kNone) return;
    folders.select(entry);
    // The mode is set before the switch so that the offsets searched below are those of the Total
    // list.
    folder_.setPickMode(packets::PickMode::Total);
    folder_.switchFolder();
    const auto& offsets = session_.lists.pickOffsets;
    const auto at = std::find(offsets.begin(), offsets.end(), hit.offset);
    if (at == offsets.end()) return;
    // Pick positions count from 1: an offset found at index 4 gives position 5.
    folder_.setPickPosition(static_cast<int>(at - offsets.begin()) + 1);
    folder_.loadMessage();
}

} // namespace ks::databases
