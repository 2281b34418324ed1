#pragma once
// Modal questions and the system's common dialogs. Texts are CP437 bytes;
// "\r\n" in a message is a line break.

#include <optional>
#include <string>

#include "platform/font_record.h"

namespace ks::platform {

class DialogLogic;
struct DialogTemplate;

enum class Icon { None, Stop, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No the button Enter presses, for a
// question whose Yes throws something away. YesNoCancel: Enter presses Yes.
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Only Yes, or OK where OK/Cancel was asked, counts as agreement.
inline bool agreed(Answer a) {
    return a == Answer::Yes || a == Answer::Ok;
}

class Ui {
  public:
    virtual ~Ui() = default;

    // A modal message box. An empty caption means the system's default caption.
    // Closed without a button (Escape, the close box) it answers No, or
    // Cancel where there is a Cancel button.
    virtual Answer message(const std::string& text, const std::string& caption, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // One-line input; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::string>
    input(const std::string& caption, const std::string& prompt, const std::string& initial) = 0;
    // File dialogs, started from an initial path or pattern such as "/home/ks/*.txt";
    // they return the chosen path or nullopt.
    [[nodiscard]] virtual std::optional<std::string> openFile(const std::string& caption,
                                                              const std::string& initialPath) = 0;
    [[nodiscard]] virtual std::optional<std::string> saveFile(const std::string& caption,
                                                              const std::string& initialPath) = 0;
    [[nodiscard]] virtual std::optional<FontRecord> chooseFont(const FontRecord& current) = 0;
    // Runs a dialog from its template modally; returns the ID it ended with
    // (1 OK, 2 Cancel, or the dialog's own).
    virtual int runDialog(const DialogTemplate& dialogTemplate, DialogLogic& logic) = 0;
};

} // namespace ks::platform
