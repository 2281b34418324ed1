#pragma once
// The colour dialog "Setup Colors" (resource COLORS): the four message
// colours picked from swatches of the sixteen palette colours.

#include <functional>

#include "display/display_state.h"
#include "model/config.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "platform/dialog.h"
#include "platform/ui.h"

namespace ks::display {

namespace colors {
constexpr int kBackground = 108, kMessage = 109, kQuote = 110, kTags = 111; // radio buttons
constexpr int kSectionFrame = 101, kPickFrame = 222;
constexpr int kSwatches = 223; // the area over the "Pick Colors" frame the swatches are painted in
constexpr int kDefault = 529, kHelp = 205;
constexpr int kTimer = 1;
constexpr int kColorsSound = 13;
} // namespace colors

const model::DialogResource& colorsDialog();

// Shows the help dialog with a dialog's help lines.
using ShowHelp = std::function<void(const model::HelpLines&)>;

class ColorsDialog : public platform::DialogLogic {
  public:
    // Help goes through showHelp, which may be empty.
    ColorsDialog(model::ConfigRecord& config, DisplayState& state, platform::Ui& ui,
                 ShowHelp showHelp);

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;
    void onMouse(platform::DialogHost& host, int id, const platform::MouseEvent& event) override;
    void onClose(platform::DialogHost& host, int result) override;

    int section() const { return section_; }

  private:
    void drawSwatches(platform::DialogHost& host) { host.repaint(colors::kSwatches); }
    void restoreDefaults(platform::DialogHost& host);
    void help(platform::DialogHost& host);
    void keep() { storeColours(config_, state_.colours); }

    model::ConfigRecord& config_;
    DisplayState& state_;
    platform::Ui& ui_;
    ShowHelp showHelp_;
    int section_ = kMessageSection;
};

// Draws the swatches and the cross on the working colour c, in the
// coordinates of the "Pick Colors" frame.
void drawSwatches(platform::Canvas& canvas, int c);

// Colors (command 707) without its sound: runs the dialog; true when it
// ended with OK (the caller then loads the current message again when the
// quick index holds messages). Cancel keeps the picked working colours for
// the run but not the stored ones.
[[nodiscard]] bool runColorsDialog(platform::Ui& ui, model::ConfigRecord& config,
                                   DisplayState& state, ShowHelp showHelp);

} // namespace ks::display
