#pragma once
// A dialog resource: the template of a dialog, the five lines its Help
// button shows and the page of the user guide that describes it, kept
// together as one named resource; and the logic of a dialog made from one.

#include "model/help.h"
#include "platform/dialog.h"

namespace ks::model {

struct Session;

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

// The logic of a dialog made from a resource: besides OK and Cancel, its
// table has Help showing the resource's help lines, unless the dialog puts a
// row of its own for it (and calls showHelp() there).
class ResourceDialog : public platform::DialogLogic {
  public:
    ResourceDialog(const DialogResource& resource, platform::Ui& ui, platform::HelpViewer& viewer);
    ResourceDialog(const DialogResource& resource, Session& session);

    const DialogResource& resource() const { return resource_; }
    // Runs this dialog modally; the ID it ended with.
    int run() { return resource_.run(ui_, *this); }

  protected:
    void showHelp() const { resource_.showHelp(ui_, viewer_); }

  private:
    const DialogResource& resource_;
    platform::Ui& ui_;
    platform::HelpViewer& viewer_;
};

} // namespace ks::model
