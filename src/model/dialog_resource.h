#pragma once
// A dialog resource: the template of a dialog and the five lines its Help
// button shows, kept together as one named resource.

#include "model/help.h"
#include "platform/dialog.h"

namespace ks::model {

struct DialogResource {
    platform::DialogTemplate dialog;
    HelpLines help;

    // Runs the dialog modally; the ID it ended with.
    int run(platform::Ui& ui, platform::DialogLogic& logic) const {
        return ui.runDialog(dialog, logic);
    }
    // The small help dialog with this dialog's lines.
    void showHelp(platform::Ui& ui, platform::HelpViewer& viewer) const {
        model::showHelp(ui, viewer, help);
    }
};

} // namespace ks::model
