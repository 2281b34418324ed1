#pragma once
// The small help dialog every dialog's "Help" button shows: five lines chosen
// by the caller, OK, and a button that opens KS.HLP in the help viewer.

#include <array>
#include <string>

#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::model {

using HelpLines = std::array<std::string, 5>;

inline constexpr const char* kHelpFile = "KS.HLP";

const platform::DialogTemplate& helpTemplate();
// The lines of the Help menu's Index for new users.
const HelpLines& indexHelpLines();

class HelpDialog : public platform::DialogLogic {
  public:
    HelpDialog(HelpLines lines, platform::HelpViewer& viewer)
        : lines_(std::move(lines)), viewer_(viewer) {}
    void onInit(platform::DialogHost& host) override;
    void onCommand(platform::DialogHost& host, int id, platform::Notice notice) override;

  private:
    HelpLines lines_;
    platform::HelpViewer& viewer_;
};

// Sets the help lines and runs the help dialog modally.
void showHelp(platform::Ui& ui, platform::HelpViewer& viewer, const HelpLines& lines);

// The About dialog: "Kestrelon v2.10", a picture and OK.
const platform::DialogTemplate& aboutTemplate();
class AboutDialog : public platform::DialogLogic {
  public:
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;
};

} // namespace ks::model
