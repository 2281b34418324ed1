#pragma once
// A dialog resource: the template of a dialog, the five lines its Help
// button shows and the page of the user guide that describes it, kept
// together as one named resource.

#include "model/help.h"
#include "platform/dialog.h"

namespace ks::model {

struct DialogResource {
    platform::DialogTemplate dialog;
    HelpLines help;
    // The guide page (a file name beside the guide's index.html, e.g.
    // "router.html"); empty opens the guide's contents.
    std::string helpPage = {};

    // Runs the dialog modally; the ID it ended with.
    int run(platform::Ui& ui, platform::DialogLogic& logic) const {
        return ui.runDialog(dialog, logic);
    }
    // The small help dialog with this dialog's lines.
    void showHelp(platform::Ui& ui, platform::HelpViewer& viewer) const {
        model::showHelp(ui, viewer, help, helpPage);
    }
};

} // namespace ks::model
