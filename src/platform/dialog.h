#pragma once
// Dialogs: a template (controls by numeric ID), a logic class that reacts to
// events, and the host through which the logic reaches its controls. The Qt
// side builds any template with one generic builder; tests drive the logic
// through a FakeDialogHost.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/string_list.h"

namespace ks::platform {

class Canvas;

enum class ControlKind {
    Button, // push button
    DefaultButton,
    PictureButton, // picture push button with a caption drawn in it
    RadioButton,
    CheckBox,
    Static,    // static text
    Frame,     // shaded group frame, decoration
    Edit,      // one-line edit field
    MultiEdit, // multi-line edit field
    ListBox,
    ComboBox,  // drop-down list
    ComboEdit, // drop-down combo with an edit field
    ScrollBar,
    Canvas, // an area the logic paints (swatches, pictures)
};

// The IDs of the OK and Cancel buttons, and what a dialog ends with when
// they are pressed (Cancel also for Escape and the close box); every
// dialog's Help button has the same ID.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
inline constexpr int kHelpId = 205;

// Control flags.
enum : unsigned {
    kSorted = 1u << 0,
    kDisabled = 1u << 1,
    kHidden = 1u << 2,
    kChecked = 1u << 3,
    kGroupStart = 1u << 4, // first radio button of a group
    kDefault = 1u << 5,    // the button Enter presses
    kReadOnly = 1u << 6,
    kPassword = 1u << 7,
    kNotify = 1u << 8,
    kRightAlign = 1u << 9, // static text aligned to the right of its cell
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const Rect&) const = default;
};

struct ControlTemplate {
    int id = -1; // -1: a static text nobody addresses
    ControlKind kind = ControlKind::Static;
    std::string text;
    Rect rect; // dialog pixels
    unsigned flags = 0;
    int maxLength = 0; // edit fields: 0 means no limit
};

// The rows every dialog has: OK (the default button), Cancel and Help.
ControlTemplate okButton(Rect rect);
ControlTemplate cancelButton(Rect rect, std::string text = "Cancel");
ControlTemplate helpButton(Rect rect, std::string text = "Help");
// A list box, by default sorted and telling its double clicks; a sorted
// drop-down combo with an edit field of at most maxLength characters.
ControlTemplate listBox(int id, Rect rect, unsigned flags = kSorted | kNotify);
ControlTemplate comboEdit(int id, Rect rect, int maxLength);

struct DialogTemplate {
    std::string name; // resource name: PACKET, EXPORT, ...
    std::string caption;
    int width = 0, height = 0;
    std::vector<ControlTemplate> controls{}; // {} lets a template name none (clang warns otherwise)

    const ControlTemplate* find(int id) const;
};

// Notices of controls, as the logic sees them.
enum class Notice {
    Clicked,
    DoubleClicked,
    SelChange,
    DropDown,
    CloseUp,
    EditChange,
    SetFocus,
    KillFocus,
    Other,
};

struct MouseEvent {
    enum class Button { Left, Right } button = Button::Left;
    int x = 0, y = 0; // in the control's (or the dialog's) pixels
};

// How the logic reaches the controls of its dialog, by ID. Reaching an unknown
// ID is a programming error: the fake host fails the test, the Qt host logs it.
class DialogHost {
  public:
    virtual ~DialogHost() = default;

    virtual void setText(int id, const std::string& text) = 0;
    virtual std::string text(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    [[nodiscard]] virtual bool checked(int id) const = 0;
    virtual void setEnabled(int id, bool enabled) = 0;
    [[nodiscard]] virtual bool enabled(int id) const = 0;
    virtual void setVisible(int id, bool visible) = 0;
    [[nodiscard]] virtual bool visible(int id) const = 0;
    virtual void setFocus(int id) = 0;
    // The entries of a list or combo control; the widget mirrors it.
    virtual core::StringList& list(int id) = 0;
    virtual void move(int id, int x, int y, int w, int h, bool repaint = true) = 0;
    virtual Rect rect(int id) const = 0;
    // Asks for a repaint of a Canvas control (or the whole dialog for id 0).
    virtual void repaint(int id = 0) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Window timers owned by the dialog.
    virtual void startTimer(int timerId, int milliseconds) = 0;
    virtual void stopTimer(int timerId) = 0;
    // Ends the modal dialog with a result (1 OK, 2 Cancel, ...).
    virtual void end(int result) = 0;
};

// A dialog's logic. Its notices are handled by a table: a row names a control,
// a notice and what it does (`on(kNew, Clicked, &X::create)`), set up in the
// constructor. OK and Cancel end the dialog with their ID unless the dialog
// puts rows of its own for them.
class DialogLogic {
  public:
    // The logic's own name for its host, so a dialog file needs no using of it.
    using DialogHost = platform::DialogHost;
    using Action = std::function<void(DialogHost&)>;
    // Rows name their notice bare.
    using enum Notice;

    DialogLogic();
    virtual ~DialogLogic() = default;
    // The rows hold the dialog's address.
    DialogLogic(const DialogLogic&) = delete;
    DialogLogic& operator=(const DialogLogic&) = delete;

    virtual void onInit(DialogHost& host) { (void)host; }
    // A control notice: runs the table's row for it, if there is one.
    virtual void onCommand(DialogHost& host, int id, Notice notice);
    virtual void onTimer(DialogHost& host, int timerId) { (void)host, (void)timerId; }
    virtual void onPaint(DialogHost& host, int id, Canvas& canvas) {
        (void)host, (void)id, (void)canvas;
    }
    virtual void onMouse(DialogHost& host, int id, const MouseEvent& event) {
        (void)host, (void)id, (void)event;
    }
    // Called when the dialog closes, with the result it ends with.
    virtual void onClose(DialogHost& host, int result) { (void)host, (void)result; }

  protected:
    // A row; it replaces an earlier row for the same control and notice. A
    // member may take the host or nothing.
    void on(int id, Notice notice, Action action);
    template <class Self, class Member> void on(int id, Notice notice, Member Self::*member) {
        Self* self = static_cast<Self*>(this);
        on(id, notice, [self, member](DialogHost& host) { (void)call(self, member, host); });
    }
    // A button that runs member and then ends the dialog with the button's
    // ID; a member that returns false keeps the dialog open.
    template <class Self, class Member> void onEnd(int id, Member Self::*member) {
        Self* self = static_cast<Self*>(this);
        on(id, Notice::Clicked, [self, member, id](DialogHost& host) {
            if constexpr (std::is_same_v<decltype(call(self, member, host)), bool>) {
                if (!call(self, member, host)) return;
            } else {
                call(self, member, host);
            }
            host.end(id);
        });
    }
    // A button that ends the dialog with its ID.
    void onEnd(int id);
    // No row: the notice does nothing.
    void off(int id, Notice notice);

  private:
    template <class Self, class Member>
    static decltype(auto) call(Self* self, Member Self::*member, DialogHost& host) {
        if constexpr (std::is_invocable_v<Member Self::*, Self*, DialogHost&>)
            return std::invoke(member, self, host);
        else
            return std::invoke(member, self);
    }

    std::map<std::pair<int, Notice>, Action> rows_;
};

} // namespace ks::platform
