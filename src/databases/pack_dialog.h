#pragma once
// The "Pack Database" dialog (resource PACK): one database or all packed
// with the chosen options, each in the progress dialog, and a database
// deleted whole.

#include "databases/pack.h"
#include "model/dialog_resource.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::databases {

namespace pack {
constexpr int kList = 101, kRepair = 110, kDeleteRead = 111, kDeleteMarked = 112, kDeleteDays = 113,
              kDays = 120, kSort = 114, kSortBy = 116, kAll = 115, kPack = 222, kDelete = 528,
              kHelp = 205;
constexpr int kPackSound = 19;
} // namespace pack

const model::DialogResource& packDialog();

class PackDialog : public model::ResourceDialog {
  public:
    PackDialog(model::Session& session, packets::CurrentFolder& folder);

    void onInit(platform::DialogHost& host) override;

    // The current folder was packed (its quick index is rebuilt already).
    bool packedCurrent() const { return packedCurrent_; }

  private:
    void packSelected(platform::DialogHost& host);
    // False when the user cancelled it (the database as it was).
    [[nodiscard]] bool packOne(const std::string& name, const PackOptions& options);
    void remove(platform::DialogHost& host);
    int days(platform::DialogHost& host) const;
    void keepDays(platform::DialogHost& host);

    model::Session& session_;
    packets::CurrentFolder& folder_;
    bool packedCurrent_ = false;
    std::string packed_; // a line per database packed in this run
};

} // namespace ks::databases
