#pragma once
// The one dialog builder: any DialogTemplate becomes a QDialog of the
// template's size with its controls at their rects, run by its logic through
// a ControlHost. Enter presses the default button; Escape sends ID 2 when the
// dialog has it; the close box sends ID 2, as the PC's dialogs did.

#include <QDialog>

#include "platform/dialog.h"
#include "qt/control_host.h"

namespace ks::qt {

class QtDialog : public QDialog {
  public:
    QtDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogLogic& logic,
             QWidget* parent = nullptr);
    ~QtDialog() override;

    ControlHost& host() { return host_; }
    // The widget of a control, or nullptr.
    QWidget* control(int id) const { return host_.widget(id); }

    // Runs the logic's onInit once; run() does it when nobody did.
    void init();
    // Modal; returns the ID the dialog ended with.
    int run();
    bool closed() const { return closed_; }

    // Ends the dialog after the logic's onClose; the first end counts.
    void done(int result) override;
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    platform::DialogLogic& logic_;
    ControlHost host_;
    bool initialised_ = false;
    bool closed_ = false;
};

} // namespace ks::qt
