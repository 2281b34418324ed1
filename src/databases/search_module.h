#pragma once
// Search (command 425, Ctrl+Q, the Query button 649) and Results (command
// 426, Ctrl+Y, the Results button 510): the criteria kept for the run, the
// search of the current folder or of every folder, and the search-results
// pick list.

#include "core/string_list.h"
#include "databases/search.h"
#include "databases/search_all.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/folder_module.h"

namespace ks::databases {

constexpr int kSearchSound = 15, kResultsSound = 16;

class SearchModule final : public model::Module {
  public:
    SearchModule(model::Session& session, packets::FolderModule& folder);

    void search();
    // The results as pick list "SRCH", or "No messages found.".
    void showResults();
    const SearchCriteria& criteria() const { return criteria_; }

  private:
    [[nodiscard]] bool bodySearch();
    void searchAllFolders();
    void openHit(const FolderHit& hit);
    void followReadMarker();

    model::Session& session_;
    packets::FolderModule& folder_;
    SearchCriteria criteria_;
    core::StringList bodyTexts_{true};
};

} // namespace ks::databases
