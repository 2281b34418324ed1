#pragma once
// The Ui on Qt: message boxes, the input, file and font dialogs, and dialogs
// built from templates. All of them are modal; logic tests use a fake Ui.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui.h"

namespace ks::qt {

// An initial path such as "/home/ks/qwk/*.QWK": the directory to start
// in, the name filter when the last part holds wildcards, else the name to
// offer. Paths are the system's bytes.
struct DialogStart {
    QString directory;
    QString nameFilter; // "Files (*.QWK *.qwk)" or empty
    QString fileName;
};
DialogStart splitInitialPath(const std::string& initialPath);

// The caption of a message box: its own, or the application's name when empty.
QString messageCaption(const std::string& caption);

class QtUi : public platform::Ui {
  public:
    // Dialogs open over parent (the main window, once there is one).
    explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    platform::Answer message(const std::string& text, const std::string& caption,
                             platform::Icon icon,
                             platform::Buttons buttons = platform::Buttons::Ok) override;
    [[nodiscard]] std::optional<std::string> input(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& initial) override;
    [[nodiscard]] std::optional<std::string> openFile(const std::string& caption,
                                                      const std::string& initialPath) override;
    [[nodiscard]] std::optional<std::string> saveFile(const std::string& caption,
                                                      const std::string& initialPath) override;
    [[nodiscard]] std::optional<platform::FontRecord>
    chooseFont(const platform::FontRecord& current) override;
    int runDialog(const platform::DialogTemplate& dialogTemplate,
                  platform::DialogLogic& logic) override;

  private:
    QPointer<QWidget> parent_;
};

} // namespace ks::qt
