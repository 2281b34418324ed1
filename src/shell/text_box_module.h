#pragma once
// The message text box as a file and the clipboard: Cut, Copy, Paste and
// Select All, Copy Message, Import Text, Export Text and the user editor.

#include <string>

#include "model/module.h"
#include "model/session.h"
#include "packets/message_view.h"

namespace ks::shell {

class TextBoxModule final : public model::Module {
  public:
    TextBoxModule(model::Session& session, packets::MessageView& view);

    // The text box filled from a file of lines, and saved as one.
    [[nodiscard]] bool loadTextFile(const std::string& path);
    [[nodiscard]] bool saveTextBox(const std::string& path);
    // Import Text of a chosen file: the text box shows it, or the user is
    // told it cannot be read.
    void importFile(const std::string& path);

  private:
    void bindCommands();
    // Copy: the text box's selection while it shows one; otherwise the
    // message's marked lines, or all of it when none is marked.
    void copy();
    void importText();
    void exportText();
    void userEditor();
    std::string textFilePattern() const;

    model::Session& session_;
    packets::MessageView& view_;
};

// The Run menu: the desktop programs of its items, started without waiting;
// an item with none installed says so.
class RunMenuModule final : public model::Module {
  public:
    explicit RunMenuModule(model::Session& session);

  private:
    void runProgram(int item);
    model::Session& session_;
};

} // namespace ks::shell
