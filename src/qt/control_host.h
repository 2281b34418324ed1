#pragma once
// The controls of a template on a Qt widget, reached by ID: the DialogHost of
// every dialog and of the main window. Each control's signals become the
// logic's notices; list and combo widgets mirror a core StringList owned here
// and never sort by themselves (list and combo boxes read it through a model,
// without a copy). An unknown ID is logged with qWarning.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/string_list.h"
#include "platform/dialog.h"

class QAbstractButton;
class QButtonGroup;
class QMouseEvent;
class QPainter;
class QTimer;

namespace ks::qt {

class StringListModel;

class ControlHost : public platform::DialogHost {
  public:
    // name: the template's name, for the log.
    ControlHost(QWidget& surface, platform::DialogLogic& logic, std::string name);
    ~ControlHost() override;
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Creates the controls on the surface at their rects, in template order
    // (which is also the tab order).
    void build(const std::vector<platform::ControlTemplate>& controls);
    bool has(int id) const { return controls_.count(id) != 0; }
    // The widget of a control, or nullptr.
    QWidget* widget(int id) const;
    // The button Enter presses: the DefaultButton or kDefault one, else ID 1; 0 when none.
    int defaultButton() const { return defaultButton_; }
    // Clicks the default button when it is enabled and shown; false otherwise.
    bool pressDefaultButton();
    // A notice to the logic, as the control would send it.
    void command(int id, platform::Notice notice);
    // The surface's own painting and mouse clicks reach the logic as control 0.
    void paintSurface(QPainter& painter);
    void mouseOnSurface(const QMouseEvent& event);
    // Makes the widget of a button control in place of a plain push button
    // (the main window's picture buttons); returning nullptr keeps the plain one.
    using ButtonFactory =
        std::function<QAbstractButton*(const platform::ControlTemplate&, QWidget& surface)>;
    void setButtonFactory(ButtonFactory factory) { buttonFactory_ = std::move(factory); }
    // What end() does; by default nothing.
    void setEndHandler(std::function<void(int)> handler) { endHandler_ = std::move(handler); }
    // From now on nothing reaches the logic and the timers stop (the window is closing).
    void silence();

    void setText(int id, const std::string& text) override;
    std::string text(int id) const override;
    void setChecked(int id, bool checked) override;
    bool checked(int id) const override;
    void setEnabled(int id, bool enabled) override;
    bool enabled(int id) const override;
    void setVisible(int id, bool visible) override;
    bool visible(int id) const override;
    void setFocus(int id) override;
    core::StringList& list(int id) override;
    void setRowChecked(int id, int row, bool checked) override;
    bool rowChecked(int id, int row) const override;
    void move(int id, int x, int y, int w, int h, bool repaint = true) override;
    platform::Rect rect(int id) const override;
    void repaint(int id = 0) override;
    void setCaption(const std::string& caption) override;
    void startTimer(int timerId, int milliseconds) override;
    void stopTimer(int timerId) override;
    void end(int result) override;

  private:
    struct Control {
        platform::ControlTemplate tpl; // its rect follows move()
        QWidget* widget = nullptr;
        std::unique_ptr<core::StringList> list;
        StringListModel* model = nullptr; // a list or combo box's rows, owned by its widget
        QButtonGroup* group = nullptr;
        std::string text; // controls that show no text keep it here
    };

    Control* find(int id, const char* what) const;
    QWidget* createWidget(Control& c);
    QWidget* createButton(Control& c);
    QWidget* createEdit(Control& c);
    QWidget* createList(Control& c);
    QWidget* createCombo(Control& c);
    QWidget* createCanvas(Control& c);
    void place(Control& c);
    void mirror(Control& c, core::StringList::Change change, int index);
    void userSelected(Control& c, int index);
    void joinRadioGroup(Control& c, bool newGroup);
    void check(Control& c, bool checked);
    void setBuddies(const std::vector<platform::ControlTemplate>& controls,
                    std::size_t firstWidget);

    QWidget& surface_;
    platform::DialogLogic& logic_;
    std::string name_;
    std::map<int, Control> controls_;
    std::list<Control> anonymous_;           // ID -1: made, never addressed
    std::vector<QPointer<QWidget>> widgets_; // every widget made, addressed or not
    std::vector<std::unique_ptr<QButtonGroup>> groups_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
    std::function<void(int)> endHandler_;
    ButtonFactory buttonFactory_;
    int defaultButton_ = 0;
    bool silenced_ = false;
    core::StringList dummyList_;
};

} // namespace ks::qt
