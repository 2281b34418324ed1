#pragma once
// The message display as the folder, the packet workflow and composition ask
// for it, by role: showing a message or a text (MessageDisplay), the line
// marks quoting takes (LineMarks) and the slide show (SlideShow). A module
// takes the role it uses; MessageView is all three. The display module
// implements it; tests record the calls.

#include <string>

#include "formats/current_message.h"

namespace ks::packets {

class MessageDisplay {
  public:
    virtual ~MessageDisplay() = default;

    // A message just read: its body laid out, the text view reset, the header
    // panel and the view refreshed.
    virtual void showMessage(formats::CurrentMessage& message) = 0;
    // The sound of Announce message for the message shown.
    virtual void announceMessage(int conference) = 0;
    // A quick-index build starts over: no conference has been announced.
    virtual void forgetAnnouncedConference() = 0;
    // A text file of WORK shown in place of a message; false when it cannot
    // be read.
    [[nodiscard]] virtual bool showTextFile(const std::string& workDirectory,
                                            const std::string& fileName) = 0;
    // Text appended to the message text box.
    virtual void appendText(const std::string& text) = 0;
    // The text box emptied and the view refreshed.
    virtual void clearMessageArea() = 0;

    virtual void refreshView() = 0;
    // Scroll to the top, line marks cleared.
    virtual void resetTextView() = 0;
    virtual void repaintHeader() = 0;
    // News for the user (a message sent) in the header panel in place of the
    // status, until the next message is shown or an empty notice comes.
    virtual void showHeaderNotice(const std::string& text) = 0;
};

// The lines marked in the Color Text view.
class LineMarks {
  public:
    virtual ~LineMarks() = default;

    virtual bool lineMarked(int line) const = 0;
    virtual void clearLineMarks() = 0;
};

class SlideShow {
  public:
    virtual ~SlideShow() = default;

    virtual bool slideShowOn() const = 0;
    virtual void setSlideShowOn(bool on) = 0;
    virtual int slideShowSeconds() const = 0;
    // Opening a packet ends the slide show.
    virtual void stopSlideShow() = 0;
};

class MessageView : public MessageDisplay, public LineMarks, public SlideShow {};

} // namespace ks::packets
