#pragma once
// The message display of the main window: the state of the views, painting
// the window, the clicks on it (the right button's menu over the message)
// and the scroll bar, the view, font, slide show, paging, First and Last,
// Mark All, colour and font commands. It is the message view the folder, the
// packet workflow and composition ask for.

#include <functional>
#include <string>

#include "display/display_state.h"
#include "display/message_find.h"
#include "display/readable_view.h"
#include "display/view.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"

namespace ks::display {

class DisplayModule final : public model::Module, public packets::MessageView {
  public:
    // The formats name a message's origin in the header panel.
    DisplayModule(model::Session& session, const packets::PacketFormats& formats);
    // The folder whose messages are shown; set once, before any event.
    void attach(packets::ShownMessage& folder) { folder_ = &folder; }

    const DisplayState& state() const { return state_; }
    DisplayState& state() { return state_; }
    void onScroll(ScrollAction action, int position);
    // A navigation key or a wheel step over the Color Text view; false when
    // the text box shows (the key is the box's). Space pages down and at the
    // end of the message goes on to the next.
    bool onViewKey(ViewKey key);
    // A step of the find bar: every match of the text highlighted in both
    // views, the current one brought into view.
    FindResult find(const std::string& text, FindStep step);
    const FindState& found() const { return find_; }
    // What the header panel shows of the current message.
    HeaderPanelData headerData();
    // The panel's fields and the message's lines, for screen readers.
    ReadableView readable();
    // The text the search results were found by (empty when the search
    // looked at no message text): a message opened from them shows it found.
    void setSearchText(std::function<std::string()> text) { searchText_ = std::move(text); }

    // Module.
    void started() override;
    void readDataFiles() override;
    void onPaint(platform::Canvas& canvas) override;
    void onMouse(const platform::MouseEvent& event) override;
    void onEditChange() override;

    // MessageView.
    void showMessage(formats::CurrentMessage& message) override;
    void announceMessage(int conference) override;
    void forgetAnnouncedConference() override;
    [[nodiscard]] bool showTextFile(const std::string& workDirectory,
                                    const std::string& fileName) override;
    void appendText(const std::string& text) override;
    void clearMessageArea() override;
    void refreshView() override;
    void resetTextView() override;
    void repaintHeader() override;
    void showHeaderNotice(const std::string& text) override;
    bool lineMarked(int line) const override { return state_.marked(line); }
    void clearLineMarks() override { state_.lineMarks.reset(); }
    bool slideShowOn() const override { return state_.slideShowOn; }
    void setSlideShowOn(bool on) override { state_.slideShowOn = on; }
    int slideShowSeconds() const override { return state_.slideShowSeconds; }
    void stopSlideShow() override;

  private:
    void bindCommands();
    View view();
    void messageMenu(int x, int y);
    // Marks every line of the message (up to the last line a mark can take).
    void markAll();
    // First or Last: the position moved, then the message loaded.
    void go(Go (*step)(int&, int), int count);
    // The matches found for the message shown, the current one in view.
    void showFound();
    // Find again in a message just shown: the bar's text, or in the search
    // results the text they were found by.
    void findInNewMessage();

    model::Session& session_;
    const packets::PacketFormats& formats_;
    packets::ShownMessage* folder_ = nullptr;
    DisplayState state_;
    std::string notice_; // of the header panel, until the next message
    FindState find_;
    std::function<std::string()> searchText_;
};

} // namespace ks::display
