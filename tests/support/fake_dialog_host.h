#pragma once
// A DialogHost for tests: it holds the state of every control of a template,
// lets a test act as the user (press, type, choose, fire a timer) and records
// what the logic did. Reaching an ID the template does not have fails the
// test with the ID and the template's name.

#include <map>
#include <memory>
#include <string>

#include "core/string_list.h"
#include "platform/dialog.h"
#include "platform/recording_canvas.h"
#include "platform/row_ticks.h"

namespace ks::test {

class FakeDialogHost : public platform::DialogHost {
  public:
    struct Control {
        platform::ControlTemplate tpl;
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        platform::Rect rect;
        int radioGroup = -1;                       // radio buttons: index of the group
        std::unique_ptr<core::StringList> list;    // list and combo controls
        std::unique_ptr<platform::RowTicks> ticks; // kCheckRows list boxes
    };

    FakeDialogHost(const platform::DialogTemplate& dialogTemplate, platform::DialogLogic& logic);

    // onInit, as the dialog runs it before it shows.
    void init();

    // The user's actions. Each fails the test when the control is missing,
    // disabled or hidden, or when the dialog has already ended.
    // A click: check boxes toggle and radio buttons check themselves first.
    void press(int id);
    void notify(int id, platform::Notice notice);
    // Typing into an edit field or combo edit (cut to its maximum length), then EditChange.
    void type(int id, const std::string& text);
    // Choosing an entry of a list or combo (kNone clears), then SelChange.
    void choose(int id, int index);
    // Toggling the tick of a row of a kCheckRows list box: the row is
    // chosen first when it is not the selected one, then Clicked.
    void tick(int id, int row);
    void mouse(int id, const platform::MouseEvent& event);
    // Fails when the timer is not running.
    void fireTimer(int timerId);
    // Paints a Canvas control (or the dialog for 0) through the logic.
    platform::RecordingCanvas paint(int id = 0);

    // What the logic did.
    bool ended() const { return ended_; }
    int result() const { return result_; }
    bool timerRunning(int timerId) const { return timers_.count(timerId) != 0; }
    int timerInterval(int timerId) const;
    const std::map<int, int>& timers() const { return timers_; }
    int focused() const { return focused_; }
    const std::string& caption() const { return caption_; }
    int repaintRequests(int id = 0) const;
    const platform::DialogTemplate& dialogTemplate() const { return template_; }
    // A control's whole state; fails on an unknown ID.
    const Control& control(int id) const;
    bool has(int id) const { return controls_.count(id) != 0; }

    // DialogHost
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
    Control& find(int id, const char* what);
    const Control& find(int id, const char* what) const;
    // A user action on the control: it must exist, be enabled and shown.
    Control* actOn(int id, const char* what);
    bool isList(const Control& c) const;
    platform::RowTicks* ticksOf(int id, const char* what) const;
    void checkRadio(Control& c);

    platform::DialogTemplate template_;
    platform::DialogLogic& logic_;
    std::map<int, Control> controls_;
    mutable Control dummy_;
    std::map<int, int> timers_;
    std::map<int, int> repaints_;
    std::string caption_;
    int focused_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace ks::test
