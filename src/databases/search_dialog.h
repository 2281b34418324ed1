#pragma once
// The "Search Query" dialog (resource SEARCH): four criteria texts with a
// check box each, And or Or, and the stored "Search ALL" box. It opens with
// every box cleared and Or chosen; typing into a field ticks its box, and OK
// keeps what was entered.

#include <string>

#include "core/string_list.h"
#include "databases/search.h"
#include "formats/current_message.h"
#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::databases {

namespace search {
constexpr int kUseFrom = 101, kUseTo = 102, kUseSubject = 103, kUseBody = 104, kSearchAll = 105,
              kAnd = 106, kOr = 107, kFrom = 111, kTo = 112, kSubject = 113, kBody = 114,
              kHelp = 205;
// Our own: the search runs over the INBOX and every database.
constexpr int kAllFolders = 108;
constexpr int kFromLength = 25, kToLength = 79, kSubjectLength = 79, kBodyLength = 25;
} // namespace search

const model::DialogResource& searchDialog();

// The texts the dialog opens with: the sender, addressee and subject of the
// message on display (right-trimmed, cut to their lengths) and the body text
// of the last search; a field the message leaves empty keeps the last text.
SearchCriteria prefilledCriteria(const SearchCriteria& kept, const formats::HeaderFields& current);

class SearchDialog : public model::ResourceDialog {
  public:
    // The body list holds the body texts searched for before.
    SearchDialog(model::Session& session, SearchCriteria& criteria, core::StringList& bodyTexts);

    void onInit(platform::DialogHost& host) override;

  private:
    void accept(platform::DialogHost& host);
    void tickTyped(platform::DialogHost& host, int text, int box);
    void tickLeftTexts(platform::DialogHost& host);

    model::Session& session_;
    SearchCriteria& criteria_;
    core::StringList& bodyTexts_;
};

} // namespace ks::databases
