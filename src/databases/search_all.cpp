/*
 * Searches the folder files one after another for a single set of criteria and lists what was
 * found. searchFolders turns the folder list into paths, AllFoldersSearch walks those files in
 * slices through stepRecords, and test decides on each record and stores the hits. The running
 * figures gather in now_, while the progress dialog reads shown_. AllFoldersDialog then shows the
 * hits in the order they were stored and gives back an index into them, so that order must not
 * change in between.
 */
#include "databases/search_all.h"

#include "core/files.h"
#include "core/text.h"
#include "databases/twits.h"
#include "packets/quick_index.h"

namespace ks::databases {

using platform::ControlKind;

std::vector<SearchFolder> searchFolders(const core::StringList& folderList,
                                        const std::string& startDirectory,
                                        const std::string& workDirectory) {
    std::vector<SearchFolder> out;
    for (std::string_view entry : folderList) {
        auto folder = folders::folderForEntry(entry, "");
        if (folder.kind == model::FolderKind::Outbox) continue;
        std::string path =
            folders::folderFilePath(folder.kind, folder.fileName, startDirectory, workDirectory);
        // An entry without a file is dropped here, so the size total and the walk get only paths
        // that existed at this moment.
        if (!core::fileExists(path)) continue;
        SearchFolder f{std::string(entry), std::move(path), folder.kind};
        // The INBOX first: it is the folder read most.
        if (folder.kind == model::FolderKind::Inbox)
            out.insert(out.begin(), std::move(f));
        else
            out.push_back(std::move(f));
    }
    return out;
}

// Only the displayed text is trimmed; the hit keeps the raw entry, because openHit looks it up
// with findExact.
std::string hitText(const FolderHit& hit) {
    return core::rightTrim(hit.folder) + " | " + hit.line;
}

AllFoldersSearch::AllFoldersSearch(std::vector<SearchFolder> folders,
                                   const SearchCriteria& criteria,
                                   std::vector<std::string> twitNames)
    : folders_(std::move(folders)), criteria_(criteria), matcher_(criteria.body),
      twits_(twitNames) {
    // The total is fixed before the first record is read. Files of 300000 and 200000 bytes give
    // 500000, and a size that cannot be read counts as 0.
    for (const auto& f : folders_)
        now_.size += core::fileSize(f.path).value_or(0);
    showAll();
}

void AllFoldersSearch::test(const folders::FolderReader& record) {
    ++now_.searched;
    // The index line is written on the stack, and only when a test reads it
    // or the message is a hit.
    char text[packets::kMaxIndexLine];
    // writeIndexLine returns the end of what it wrote, hence the subtraction. The view points into
    // the local buffer, so a hit must copy it.
    auto lineOf = [&record, &text] {
        return std::string_view(
            text, static_cast<std::size_t>(packets::writeIndexLine(record.header(), text) - text));
    };
    // A body search without twit names needs no line for the decision, so lines are then written
    // for hits alone.
    const bool lineTested = !twits_.empty() || !criteria_.useBody;
    std::string_view line = lineTested ? lineOf() : std::string_view();
    if (!twits_.empty() && twits_.isTwitLine(line)) return;
    const auto body = record.body();
    // With the body box ticked the field criteria are not consulted.
    const bool hit = criteria_.useBody
                         ? matcher_.matches(std::string_view(body.data(), body.size()))
                         : fieldMatch(line, criteria_);
    if (!hit) return;
    if (!lineTested) line = lineOf();
    hits_.push_back({folders_[current_].entry, record.offset(), std::string(line)});
    ++now_.found;
}

// Only sound records use up the allowance; opening or finishing a folder is free. With folders of
// 3 and 2 records and an allowance of 4, the first call reads 3 and 1 and returns true, and the
// second reads the last record and returns false.
bool AllFoldersSearch::stepRecords(int records) {
    if (cancelled_) return false;
    for (int i = 0; i < records;) {
        if (!walking_) {
            // A call after the end arrives here again and returns false, so callers may loop until
            // then.
            if (current_ >= folders_.size()) {
                showAll();
                return false;
            }
            walk_.open(folders_[current_].path);
            walking_ = true;
        }
        if (walk_.next()) {
            test(walk_.record());
            ++i;
            now_.position = before_ + walk_.position();
            showEveryTenth();
            continue;
        }
        // The whole file size is added, since a walk can stop short of the end of its file.
        before_ += core::fileSize(folders_[current_].path).value_or(0);
        now_.position = before_;
        walking_ = false;
        ++current_;
    }
    return true;
}

namespace {

platform::DialogTemplate buildAllFoldersTemplate() {
    platform::DialogTemplate t{"SRCHALL", "Search Results", 600, 330};
    t.controls = {
        {allFolders::kList, ControlKind::ListBox, "", {10, 10, 580, 260}, platform::kNotify},
        {platform::kOkId,
         ControlKind::DefaultButton,
         "Open",
         {10, 284, 90, 36},
         platform::kDefault},
        platform::cancelButton({255, 284, 90, 36}),
        platform::helpButton({500, 284, 90, 36}),
    };
    return t;
}

} // namespace

const model::DialogResource& allFoldersDialog() {
    static const model::DialogResource r{
        buildAllFoldersTemplate(),
        {
            "These are the messages of every folder that the search found,",
            "each line beginning with the folder that holds it.",
            "Choose one and press Open (or double-click it) to open",
            "that folder at that message.",
            "The search results of the current folder stay as they were.",
        },
        "search-all-folders.html"};
    return r;
}

AllFoldersDialog::AllFoldersDialog(model::Session& session, const std::vector<FolderHit>& hits)
    : ResourceDialog(allFoldersDialog(), session), session_(session), hits_(hits) {
    on(platform::kOkId, Clicked, &AllFoldersDialog::open);
    on(allFolders::kList, DoubleClicked, &AllFoldersDialog::open);
}

void AllFoldersDialog::onInit(platform::DialogHost& host) {
    // In the order found: folder by folder, each in file order.
    auto& list = host.list(allFolders::kList);
    std::vector<std::string> texts;
    texts.reserve(hits_.size());
    for (const auto& hit : hits_)
        texts.push_back(hitText(hit));
    list.assign(texts);
    if (!list.empty()) list.select(0);
    host.setFocus(allFolders::kList);
}

void AllFoldersDialog::open(platform::DialogHost& host) {
    const int index = host.list(allFolders::kList).selected();
    // Without a selection the press is ignored and the dialog stays open.
    if (index < 0 || index >= static_cast<int>(hits_.size())) return;
    chosen_ = index;
    host.end(platform::kOkId);
}

} // namespace ks::databases
