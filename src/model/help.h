#pragma once
// The small help dialog every dialog's "Help" button shows: five lines chosen
// by the caller, OK, and a button that opens the user guide in the help
// viewer at the caller's page.

#include <array>
#include <string>

#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::model {

using HelpLines = std::array<std::string, 5>;

// The user guide's contents page; the other pages sit beside it.
inline constexpr const char* kHelpFile = "index.html";

const platform::DialogTemplate& helpTemplate();
// The lines of the Help menu's Index for new users.
const HelpLines& indexHelpLines();

class HelpDialog : public platform::DialogLogic {
  public:
    // page: the guide page the viewer opens at; empty for the contents.
    HelpDialog(HelpLines lines, platform::HelpViewer& viewer, std::string page = {});
    void onInit(platform::DialogHost& host) override;

  private:
    void openGuide();
    void slideOk(platform::DialogHost& host);

    HelpLines lines_;
    platform::HelpViewer& viewer_;
    std::string page_;
};

// Sets the help lines and runs the help dialog modally; its "Help" button
// opens the guide at page (empty: the contents).
void showHelp(platform::Ui& ui, platform::HelpViewer& viewer, const HelpLines& lines,
              const std::string& page = {});

// The About dialog: "Kestrelon v2.10", a picture and OK.
const platform::DialogTemplate& aboutTemplate();
class AboutDialog : public platform::DialogLogic {
  public:
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;
};

} // namespace ks::model
