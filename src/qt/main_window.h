#pragma once
// The main window: the menu, the client area with its children at the places
// the logic gives them, the accelerators and the window timers. It only hands
// events to the application and carries out what the application asks of a
// MainWindowHost; its children are reached through the same ControlHost as
// every dialog's.

#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "model/command_table.h"
#include "platform/main_window_host.h"
#include "qt/control_host.h"
#include "shell/app.h"

class QPlainTextEdit;
class QScrollBar;
class QAction;
class QWheelEvent;

namespace ks::qt {

class ClientArea;
class FindBar;

// Forwards the children's notices, timers, paint and clicks to the application.
class AppRelay : public platform::DialogLogic {
  public:
    void attach(shell::App* app) { app_ = app; }
    void onCommand(platform::DialogHost&, int id, platform::Notice notice) override;
    void onTimer(platform::DialogHost&, int timerId) override;
    void onPaint(platform::DialogHost&, int id, platform::Canvas& canvas) override;
    void onMouse(platform::DialogHost&, int id, const platform::MouseEvent& event) override;

  private:
    shell::App* app_ = nullptr;
};

class MainWindow : public QMainWindow, public platform::MainWindowHost {
    Q_OBJECT
  public:
    MainWindow();
    ~MainWindow() override;

    // The application this window reports to; set once, before start-up.
    void attach(shell::App& app);
    QPlainTextEdit* editWidget() const;
    QWidget* control(int id) const { return host_->widget(id); }
    QWidget* clientArea() const;
    QAction* menuAction(int id) const;
    FindBar* findBar() const { return findBar_; }

    // DialogHost: the children, through the control host.
    void setText(int id, const std::string& text) override { host_->setText(id, text); }
    std::string text(int id) const override { return host_->text(id); }
    void setChecked(int id, bool checked) override { host_->setChecked(id, checked); }
    bool checked(int id) const override { return host_->checked(id); }
    void setEnabled(int id, bool enabled) override { host_->setEnabled(id, enabled); }
    bool enabled(int id) const override { return host_->enabled(id); }
    void setVisible(int id, bool visible) override { host_->setVisible(id, visible); }
    bool visible(int id) const override { return host_->visible(id); }
    void setFocus(int id) override { host_->setFocus(id); }
    core::StringList& list(int id) override { return host_->list(id); }
    void setRowChecked(int id, int row, bool checked) override {
        host_->setRowChecked(id, row, checked);
    }
    bool rowChecked(int id, int row) const override { return host_->rowChecked(id, row); }
    void move(int id, int x, int y, int w, int h, bool repaint = true) override {
        host_->move(id, x, y, w, h, repaint);
    }
    platform::Rect rect(int id) const override { return host_->rect(id); }
    void repaint(int id = 0) override { host_->repaint(id); }
    void setCaption(const std::string& caption) override;
    void startTimer(int timerId, int milliseconds) override {
        host_->startTimer(timerId, milliseconds);
    }
    void stopTimer(int timerId) override { host_->stopTimer(timerId); }
    void end(int) override { closeWindow(); }

    // MainWindowHost
    int screenWidth() const override;
    int screenHeight() const override;
    int borderSize() const override { return kBorder; }
    platform::Rect windowRect() const override;
    void setWindowRect(const platform::Rect& rect) override;
    bool isMinimized() const override { return QMainWindow::isMinimized(); }
    bool isMaximized() const override { return QMainWindow::isMaximized(); }
    void restore() override;
    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    void closeWindow() override;
    // The run ends from outside (--quit-after, --screenshot): the window
    // closes without questions; a draft is kept in DRAFT.TXT by the shutdown.
    void endWithoutQuestions() {
        ending_ = true;
        close();
    }
    void checkMenuItem(int id, bool checked) override;
    void enableMenuItem(int id, bool enabled) override;
    void dropDown(int comboId) override;
    void setScrollRange(int id, int minimum, int maximum) override;
    void setScrollPos(int id, int position) override;
    int scrollPos(int id) const override;
    void copyText(const std::string& text) override;
    int popupMenu(const std::vector<platform::PopupItem>& items, int x, int y) override;
    void openFindBar(const std::string& text, bool focus) override;
    void messageShown() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The text box and the lists handle their own keys and wheel.
    bool takesOwnKeys(const QWidget* widget) const;
    // The wheel over the painted text scrolls it; true when it did.
    bool wheelOverText(QObject* watched, const QWheelEvent& wheel);
    // Files dragged onto this window: taken when they are local files, and
    // handed to the application once the drop is over.
    bool dropOnWindow(QObject* watched, QEvent* event);

  private:
    // The window-border factor of the stored outer size formula.
    static constexpr int kBorder = 1;

    void buildMenu();
    void addMenuItems(QMenu* menu, const std::vector<model::MenuItem>& items);
    void refreshMenuState(QMenu* menu);
    void createChildren();
    QScrollBar* scrollBar(int id) const;
    void command(int id);
    int menuBarHeight() const;

    shell::App* app_ = nullptr;
    int wheelDelta_ = 0; // what a touchpad turned short of a notch
    bool ending_ = false;
    AppRelay relay_;
    ClientArea* client_ = nullptr;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<ControlHost> host_;
    std::multimap<int, QAction*> actions_;
};

} // namespace ks::qt
