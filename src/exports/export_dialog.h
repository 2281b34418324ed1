#pragma once
// File | Export Folder... (resource EXPORTFOLDER): a folder (the INBOX of
// the open packet, the OUTBOX or a database), one conference or all, the
// pick list shown or every message, the format and the destination. OK
// runs the export in the progress dialog, with Cancel.

#include <optional>
#include <string>

#include "exports/export_run.h"
#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::exports {

namespace dlg {
constexpr int kFolder = 101, kConference = 102, kPickList = 103, kEverything = 104, kFormat = 105,
              kDestination = 106, kBrowse = 107, kHelp = 205;
} // namespace dlg

inline constexpr std::string_view kAllConferences = "All conferences";
inline constexpr std::string_view kNoDestinationText = "\r\nPlease give a destination.";

const model::DialogResource& exportFolderDialog();

// What the dialog asks for.
struct ExportRequest {
    std::string folderEntry; // as the folder list names it
    std::optional<int> conference;
    bool pickListOnly = false;
    ExportFormat format = ExportFormat::Mbox;
    std::string destination;
};

// "mbox", "Maildir", "HTML": the format list's entries, in order.
std::string formatName(ExportFormat format);
// The number of a conference list entry ("Main Board - 0" gives 0).
std::optional<int> conferenceOfEntry(std::string_view entry);

class ExportFolderDialog : public model::ResourceDialog {
  public:
    explicit ExportFolderDialog(model::Session& session);

    void onInit(platform::DialogHost& host) override;

    // Set when the dialog ended with OK.
    const std::optional<ExportRequest>& request() const { return request_; }

  private:
    [[nodiscard]] bool take(platform::DialogHost& host);
    void browse(platform::DialogHost& host);

    model::Session& session_;
    std::optional<ExportRequest> request_;
};

} // namespace ks::exports
