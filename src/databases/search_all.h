#pragma once
// The search over every folder: the INBOX and each database of the folder
// list searched with the same criteria, each folder file read once in the
// progress dialog, and the hits listed in the "Search Results" dialog (our
// resource SRCHALL) with the folder each lies in; choosing one opens that
// folder at that message.

#include <cstdint>
#include <string>
#include <vector>

#include "core/string_list.h"
#include "databases/search.h"
#include "databases/twits.h"
#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::databases {

struct SearchFolder {
    std::string entry; // as the folder list shows it
    std::string path;
    model::FolderKind kind = model::FolderKind::Database;
};
// The INBOX (when a packet is open) and every database of the folder list,
// in list order.
std::vector<SearchFolder> searchFolders(const core::StringList& folderList,
                                        const std::string& startDirectory,
                                        const std::string& workDirectory);

struct FolderHit {
    std::string folder; // the folder list entry
    std::uint64_t offset = 0;
    std::string line; // the index line
};
// The line the results list shows: the folder's name, " | ", the index line.
std::string hitText(const FolderHit& hit);

// The search of every folder as a progress task: the field criteria tested
// on each message's index line, or the body text on its body, as the
// Message Body box says. Twit messages are left out while the filter is on.
class AllFoldersSearch : public packets::ProgressTask {
  public:
    AllFoldersSearch(std::vector<SearchFolder> folders, const SearchCriteria& criteria,
                     std::vector<std::string> twitNames);

    [[nodiscard]] bool stepRecords(int records);
    bool step() override;
    std::uint64_t done() const override { return shown_.position; }
    std::uint64_t total() const override { return shown_.size; }
    long firstCount() const override { return shown_.searched; }
    long secondCount() const override { return shown_.found; }
    // Stopped, the search lists no hits.
    bool canCancel() const override { return true; }
    void cancel() override { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    const std::vector<FolderHit>& hits() const { return hits_; }

  private:
    struct Figures {
        std::uint64_t position = 0, size = 0;
        long searched = 0, found = 0;
    };
    void test(const folders::FolderReader& record);

    std::vector<SearchFolder> folders_;
    std::size_t current_ = 0;
    FolderWalk walk_;
    bool walking_ = false;     // walk_ is on folders_[current_]
    std::uint64_t before_ = 0; // bytes of the folders done
    SearchCriteria criteria_;
    BodyMatcher matcher_;
    TwitMatcher twits_;
    std::vector<FolderHit> hits_;
    Figures now_, shown_;
    bool cancelled_ = false;
};

namespace allFolders {
constexpr int kList = 101, kHelp = 205;
}
const model::DialogResource& allFoldersDialog();

// The hits listed; OK (or a double click) ends with OK and the hit chosen.
class AllFoldersDialog : public model::ResourceDialog {
  public:
    AllFoldersDialog(model::Session& session, const std::vector<FolderHit>& hits);
    void onInit(platform::DialogHost& host) override;
    // The hit chosen, or -1.
    int chosen() const { return chosen_; }

  private:
    void open(platform::DialogHost& host);

    model::Session& session_;
    const std::vector<FolderHit>& hits_;
    int chosen_ = -1;
};

} // namespace ks::databases
