/*
 * Keeps the main window's state in plain members that a test can set beforehand and read
 * afterwards, with no real window behind them. The application logic drives it through the
 * MainWindowHost interface: calls about a child go through at() or child(), which check the ID,
 * while calls about the window store their argument or raise a flag. Nothing calls back into the
 * logic, so a test must trigger timers, menu commands and painting itself.
 */
#pragma once
// The main window for tests of the application logic: child state by ID,
// window rectangle, menu checks, timers. Unknown IDs fail the test.

#include <map>
#include <set>
#include <string>

#include "platform/main_window_host.h"

namespace ks::test {

class FakeMainWindow : public platform::MainWindowHost {
  public:
    FakeMainWindow();

    // Starts enabled and visible; the constructor takes just the rectangle from the layout, so
    // texts are empty until the logic sets them.
    struct Child {
        std::string text;
        bool enabled = true;
        bool visible = true;
        platform::Rect rect;
        int repaints = 0;
    };

    // Test settings.
    int screenW = 1024, screenH = 768, border = 1;
    // Set by the test to put the window in either state; restore() clears both.
    bool minimized = false, maximized = false;

    // What the logic did.
    const Child& child(int id) const;
    std::string caption;
    platform::Rect window;
    // shown follows the last show or hide call, while closed and restored stay true once set. A
    // test that expects a second restore must reset the flag first.
    bool shown = false, closed = false, restored = false;
    std::map<int, bool> menuChecks;
    std::map<int, int> timers; // id -> period
    std::vector<int> droppedDown;
    int windowRepaints = 0; // repaint(0): the header and the painted text

    // DialogHost
    void setText(int id, const std::string& text) override { at(id).text = text; }
    std::string text(int id) const override { return child(id).text; }
    void setChecked(int id, bool) override;
    bool checked(int id) const override;
    void setEnabled(int id, bool enabled) override { at(id).enabled = enabled; }
    bool enabled(int id) const override { return child(id).enabled; }
    void setVisible(int id, bool visible) override { at(id).visible = visible; }
    bool visible(int id) const override { return child(id).visible; }
    // Checks that the ID exists but does not record the focus.
    void setFocus(int id) override { (void)at(id); }
    core::StringList& list(int id) override;
    void setRowChecked(int id, int row, bool checked) override;
    bool rowChecked(int id, int row) const override;
    void move(int id, int x, int y, int w, int h, bool repaint = true) override;
    platform::Rect rect(int id) const override { return child(id).rect; }
    void repaint(int id = 0) override;
    void setCaption(const std::string& text) override { caption = text; }
    void startTimer(int timerId, int milliseconds) override { timers[timerId] = milliseconds; }
    void stopTimer(int timerId) override { timers.erase(timerId); }
    // Sets the same flag as closeWindow, so a test cannot tell the two apart; the result is
    // dropped.
    void end(int) override { closed = true; }

    // MainWindowHost
    int screenWidth() const override { return screenW; }
    int screenHeight() const override { return screenH; }
    int borderSize() const override { return border; }
    platform::Rect windowRect() const override { return window; }
    void setWindowRect(const platform::Rect& r) override { window = r; }
    bool isMinimized() const override { return minimized; }
    bool isMaximized() const override { return maximized; }
    void restore() override { restored = true, minimized = maximized = false; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    void closeWindow() override { closed = true; }
    void checkMenuItem(int id, bool checked) override { menuChecks[id] = checked; }
    // Accepted and forgotten: unlike check marks, the enabled state of menu items cannot be tested
    // here.
    void enableMenuItem(int, bool) override {}
    void dropDown(int comboId) override { droppedDown.push_back(comboId); }
    // The first argument is ignored, so there is one range and one position for the whole window.
    void setScrollRange(int, int minimum, int maximum) override {
        scrollMin = minimum, scrollMax = maximum;
    }
    // Stored as given, without fitting it into the range, so a test sees exactly what the logic
    // asked for.
    void setScrollPos(int, int position) override { scrollPosition = position; }
    int scrollPos(int) const override { return scrollPosition; }
    int scrollMin = 0, scrollMax = 100, scrollPosition = 0;
    void copyText(const std::string& text) override { clipboard = text; }
    std::string clipboard;
    // The menus shown at the pointer; each answers popupChoice.
    int popupMenu(const std::vector<platform::PopupItem>& items, int, int) override {
        // Keeps the items of each menu in the order shown, so a test can check what was offered.
        popups.push_back(items);
        return popupChoice;
    }
    std::vector<std::vector<platform::PopupItem>> popups;
    // Must be set before the logic opens the menu, because popupMenu returns it at once. It stays
    // in force for later menus too.
    int popupChoice = 0;
    void openFindBar(const std::string& text, bool) override { findBarTexts.push_back(text); }
    std::vector<std::string> findBarTexts; // of every opening

  private:
    Child& at(int id);
    std::map<int, Child> children_;
    // Holds the combo boxes alone, so list() fails the test for other children even though their
    // IDs are known.
    std::map<int, core::StringList> lists_;
};

} // namespace ks::test
