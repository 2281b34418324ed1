#pragma once
// The database manager: the "Setup Database" dialog (resource DATABASE)
// listing the databases, creating, renaming, deleting and opening them, and
// appending the message on display to the selected one.

#include <functional>
#include <string>

#include "formats/current_bbs.h"
#include "model/dialog_resource.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::databases {

namespace manager {
constexpr int kList = 735, kNew = 525, kOpen = 526, kRename = 527, kDelete = 528, kAdd = 522,
              kHelp = 205;
constexpr int kManagerSound = 14;
inline constexpr std::string_view kRenamedText = "\r\nDatabase renamed!";
inline constexpr std::string_view kNoneToRenameText = "\r\nThere are no folders to rename!";
inline constexpr std::string_view kRenameTakenText = "\r\nFirst 8 letters must be unique.";
inline constexpr std::string_view kEmptyDatabaseText = "\r\nNo messages in database.";
inline constexpr std::string_view kAppendedCaption = "Message appended to : ";
} // namespace manager

const model::DialogResource& databaseDialog();

class DatabaseManagerDialog : public model::ResourceDialog {
  public:
    // `notice` shows a line in the header panel; none: the caption alone.
    DatabaseManagerDialog(model::Session& session, packets::CurrentFolder& folder,
                          formats::CurrentBbs& bbs,
                          std::function<void(const std::string&)> notice = {});

    void onInit(platform::DialogHost& host) override;

    // Open ended the dialog: the main window shows the new current folder.
    bool opened() const { return opened_; }

  private:
    void create(platform::DialogHost& host);
    void open(platform::DialogHost& host);
    void rename(platform::DialogHost& host);
    void remove(platform::DialogHost& host);
    void add(platform::DialogHost& host);

    model::Session& session_;
    packets::CurrentFolder& folder_;
    formats::CurrentBbs& bbs_;
    std::function<void(const std::string&)> notice_;
    bool opened_ = false;
};

} // namespace ks::databases
