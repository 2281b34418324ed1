#pragma once
// File | Export Folder...: the dialog, then the export of the folder it
// names in the progress dialog, and what came of it.

#include "exports/export_dialog.h"
#include "model/module.h"
#include "model/session.h"

namespace ks::exports {

// "\r\n12 messages exported to /home/ks/mail.mbox."
std::string exportedText(long messages, const std::string& destination);

class ExportModule final : public model::Module {
  public:
    explicit ExportModule(model::Session& session);

    void exportFolder();
    // The export a request asks for, in the progress dialog.
    void run(const ExportRequest& request);

  private:
    ExportSource sourceFor(const folders::Folder& folder, const std::string& path) const;

    model::Session& session_;
};

} // namespace ks::exports
