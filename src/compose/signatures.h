#pragma once
// Signatures: a *.SIG file of the start directory appended to the message
// text box, its %DATE and %TIME filled in, and the "Signature Manager"
// (resource SIGNATURE) that picks the file, writes one in its own box, and
// starts the desktop's editor on it.

#include <string>

#include "compose/host.h"
#include "model/config.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/edit_box.h"
#include "platform/ui.h"

namespace ks::compose {

inline constexpr std::string_view kSignaturePattern = "*.SIG";
inline constexpr const char* kSignatureNotFound = "Signature file not found!";
inline constexpr const char* kEditorFailed = "\r\nUser editor failed.";

// Append signature: a line break at the end of the box, then every line of
// the signature file with its line break, placeholders expanded. False, after
// the stop-icon message, when the file is missing; the box is then unchanged.
[[nodiscard]] bool appendSignature(platform::EditBox& box, const std::string& startDirectory,
                                   const model::ConfigRecord& config, platform::Ui& ui,
                                   const platform::DateTime& now);
// The same under the busy flag, the painted text repainted in the Color Text
// view: command 419, and the manager's Append.
[[nodiscard]] bool signatureCommand(Host& host);

namespace sig {
constexpr int kList = 110, kEnable = 103, kConferenceSpecific = 104;
constexpr int kEdit = 593, kUpdate = 106, kAppend = 519, kHelp = 205;
// The manager's own editing: the text of the signature chosen, New and Save.
constexpr int kText = 111, kNew = 107, kSave = 108;
constexpr std::size_t kMaxName = 14;
} // namespace sig

const model::DialogResource& signatureDialog();

class SignatureManager : public model::ResourceDialog {
  public:
    explicit SignatureManager(Host& main);

    void onInit(platform::DialogHost& host) override;

  private:
    void chooseFile(platform::DialogHost& host);
    [[nodiscard]] bool append(platform::DialogHost& host);
    [[nodiscard]] bool accept(platform::DialogHost& host);
    void update(platform::DialogHost& host);
    void takeSelection(platform::DialogHost& host);
    void edit(platform::DialogHost& host);
    // The text of the selected file into the box; the file it shows.
    void showSelected(platform::DialogHost& host);
    // New: a name asked for, the empty file made, listed and shown.
    void newSignature(platform::DialogHost& host);
    // The box written to the file it shows (a name asked for when none);
    // false when that failed or was cancelled, after saying so.
    [[nodiscard]] bool save(platform::DialogHost& host);
    // Typed text is never dropped by leaving it: saved first when changed.
    [[nodiscard]] bool savePending(platform::DialogHost& host) { return !changed_ || save(host); }

    Host& main_;
    std::string shown_; // the file name the box shows, "" for none
    bool changed_ = false;
};

// Command 708: the sound, then the manager.
void signatureSetupCommand(Host& main);

} // namespace ks::compose
