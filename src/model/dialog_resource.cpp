#include "model/dialog_resource.h"

#include "model/session.h"

namespace ks::model {

ResourceDialog::ResourceDialog(const DialogResource& resource, platform::Ui& ui,
                               platform::HelpViewer& viewer)
    : resource_(resource), ui_(ui), viewer_(viewer) {
    on(platform::kHelpId, Clicked, &ResourceDialog::showHelp);
}

ResourceDialog::ResourceDialog(const DialogResource& resource, Session& session)
    : ResourceDialog(resource, session.ui(), session.services.helpViewer) {}

} // namespace ks::model
