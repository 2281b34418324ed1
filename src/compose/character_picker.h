#pragma once
// The character picker "Character Picker" (resource ASCII): the 256 codes of
// the PC character set in a grid of 22 x 12 cells; up to 19 clicked
// characters go into the message text box at the caret when it closes.

#include <string>

#include "model/dialog_resource.h"
#include "model/module.h"
#include "model/session.h"
#include "platform/dialog.h"

namespace ks::compose {

namespace picker {
constexpr int kGrid = 100, kSampleFrame = 101, kBackup = 105, kClear = 106, kHelp = 205;
constexpr int kTimer = 1;
constexpr int kSound = 12;
constexpr int kColumns = 22, kRows = 12, kCell = 20, kMargin = 6;
constexpr std::size_t kLimit = 19;
// The sample line, in the dialog's pixels.
constexpr int kSampleX = 80, kSampleY = 290;
} // namespace picker

inline constexpr const char* kPickerLimit = "Limit is 19 characters.";

const model::DialogResource& characterPickerDialog();

// Where the character of a code is drawn in the grid (and, in the dialog's
// pixels, where a click finds it).
platform::Point glyphPosition(int code);
// The code under a click in the dialog's pixels; -1 outside the 256 cells.
int codeAt(int x, int y);

class CharacterPicker : public model::ResourceDialog {
  public:
    CharacterPicker(platform::Ui& ui, platform::HelpViewer& helpViewer);

    const std::string& chosen() const { return chosen_; }

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;
    void onMouse(platform::DialogHost& host, int id, const platform::MouseEvent& event) override;
    void onClose(platform::DialogHost& host, int result) override;

  private:
    void backspace(platform::DialogHost& host);
    void clear(platform::DialogHost& host);
    void help(platform::DialogHost& host);

    platform::Ui& ui_;
    std::string chosen_;
};

// Character Picker (251): the sound, the dialog, then its characters in place
// of the text box's selection (at the caret when nothing is selected).
void characterPickerCommand(model::Session& session);

// Binds command 251.
class CharacterPickerModule final : public model::Module {
  public:
    explicit CharacterPickerModule(model::Session& session);
};

} // namespace ks::compose
