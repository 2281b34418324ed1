#pragma once
// The main window as the logic sees it: a dialog host for its child controls
// (edit box 601, combo boxes 539, 532, 584, scroll bar 831, the picture
// buttons) plus what only a top-level window has.

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ks::platform {

// An item of a menu at the pointer; ID 0 is a separator.
struct PopupItem {
    int id = 0;
    std::string text;
    bool enabled = true;
};

class MainWindowHost : public DialogHost {
  public:
    // Screen and window-system facts.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The sizing-border factor the window system reports.
    virtual int borderSize() const = 0;

    // Outer window rectangle in screen pixels.
    virtual Rect windowRect() const = 0;
    virtual void setWindowRect(const Rect& rect) = 0;
    [[nodiscard]] virtual bool isMinimized() const = 0;
    [[nodiscard]] virtual bool isMaximized() const = 0;
    // Back from minimised or maximised to a normal window.
    virtual void restore() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // Closes the window for good: the shutdown runs.
    virtual void closeWindow() = 0;

    virtual void checkMenuItem(int id, bool checked) = 0;
    virtual void enableMenuItem(int id, bool enabled) = 0;
    // Drops down the list of a combo box (List Box commands).
    virtual void dropDown(int comboId) = 0;
    // Scroll bar 831.
    virtual void setScrollRange(int id, int minimum, int maximum) = 0;
    virtual void setScrollPos(int id, int position) = 0;
    virtual int scrollPos(int id) const = 0;

    // Text on the clipboard: CP437 bytes with CR LF line ends, placed there
    // as Unicode text.
    virtual void copyText(const std::string& text) = 0;
    // A menu at the client point (x, y); the ID of the chosen item, or 0 when
    // none was chosen.
    [[nodiscard]] virtual int popupMenu(const std::vector<PopupItem>& items, int x, int y) = 0;
    // The find bar under the message, shown with a text (CP437), and focused
    // when the user asked for it; what is typed there comes back to the
    // application as find steps.
    virtual void openFindBar(const std::string& text, bool focus) = 0;
    // A new message is on display: screen readers are told.
    virtual void messageShown() {}
};

} // namespace ks::platform
