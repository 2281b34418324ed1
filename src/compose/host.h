#pragma once
// What the composing commands need of the main window (its services, the
// state it owns and the effects on its other parts), and the run-time state of
// composition that the main window keeps for them. The application implements
// Host once; the tests use a fake.

#include <cstdint>
#include <random>
#include <string>

#include "core/string_list.h"
#include "platform/clock.h"
#include "platform/edit_box.h"
#include "platform/help_viewer.h"
#include "platform/programs.h"
#include "platform/ui.h"
#include "model/config.h"

namespace ks::compose {

// The typing handler's memory between keystrokes.
struct TypingState {
    bool wrapGuard = false;    // a word wrap is running
    std::string lastTypedWord; // the word last handed to the check while typing
};

// Tagline state that lives for the run only (the rest is in the record).
struct TaglineState {
    int chooserPosition = 0; // line of the current tagline in the current file
    int count = 0;           // lines of the file, or entries of the manager's list
    std::string stealBuffer;
    std::mt19937 random{1}; // "Pick at Random"; seed it from the clock at start-up

    void seed(std::uint32_t s) { random.seed(s); }
};

// The two timer-driven flags the steal dialog holds while it is open.
struct TimerFlags {
    bool slideShow = false;
    bool waiting = false; // the un-archiver's files are awaited
    bool operator==(const TimerFlags&) const = default;
};

class Host {
  public:
    virtual ~Host() = default;

    // Services.
    virtual platform::EditBox& editBox() = 0;
    virtual model::ConfigRecord& config() = 0;
    virtual platform::Ui& ui() = 0;
    virtual platform::HelpViewer& helpViewer() = 0;
    virtual platform::Programs& programs() = 0;
    virtual const platform::AliasTable& aliases() = 0;
    virtual platform::Clock& clock() = 0;
    virtual const std::string& startDirectory() = 0;

    // State the main window owns.
    virtual bool busy() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual bool compositionStarted() = 0;
    virtual void setCompositionStarted(bool started) = 0;
    virtual TypingState& typing() = 0;
    virtual TaglineState& taglines() = 0;
    // The conference of the message on display (or the one chosen for
    // sending) and its display name ("Main Board - 0").
    virtual int conference() = 0;
    virtual void setConference(int conference) = 0;
    virtual std::string conferenceName() = 0;
    // Line marks of the Color Text view.
    virtual bool lineMarked(int line) = 0;
    virtual void clearLineMarks() = 0;
    // Hidden lists: users and subjects (sorted), conference names and numbers
    // (file order, parallel).
    virtual core::StringList& users() = 0;
    virtual core::StringList& subjects() = 0;
    virtual core::StringList& conferenceNames() = 0;
    virtual core::StringList& conferenceNumbers() = 0;
    // Makes a BBS current: reads its <BBSID>.DAT (packet information and
    // both conference lists), sets the BBS ID and derives its file names.
    // False, and nothing changed, when it has no such file.
    virtual bool switchBbs(const std::string& bbsId) = 0;

    // Effects on the rest of the main window.
    virtual void playSound(int slot) = 0;
    virtual void repaintHeader() = 0;
    // The painted copy of the text box in the Color Text view.
    virtual void repaintText() = 0;
    // Reset text view: scroll to the top, line marks cleared.
    virtual void resetTextView() = 0;
    virtual TimerFlags timerFlags() = 0;
    virtual void setTimerFlags(TimerFlags flags) = 0;

    // The spell checker's part. The check while typing: a word and its
    // place in the text box, end not included.
    virtual void checkTypedWord(const std::string& word, int start, int end) = 0;
    // Spellcheck over the text box, loading the dictionary first when it is
    // empty; true when errors were found.
    virtual bool spellCheck() = 0;
};

// Sound slots played by composition.
inline constexpr int kRefusalSound = 4;   // Next or Last at the end of the list; spelling errors
inline constexpr int kSignatureSound = 5; // the signature manager opens
inline constexpr int kSendSound = 7;
inline constexpr int kStealSound = 10;    // before the steal dialog of an automatic steal
inline constexpr int kTaglinesSound = 28; // the tagline manager opens

// A caret position past any text: the box clamps it to the end.
inline constexpr int kEndOfText = 20000;

// Sets the busy flag for a scope, so the typing handler leaves the system's
// own changes of the text box alone.
class BusyScope {
  public:
    explicit BusyScope(Host& host) : host_(host), was_(host.busy()) { host_.setBusy(true); }
    ~BusyScope() { host_.setBusy(was_); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Host& host_;
    bool was_;
};

// A message box captioned with the application title.
platform::Answer tell(platform::Ui& ui, const std::string& text, platform::Icon icon,
                      platform::Buttons buttons = platform::Buttons::Ok);

} // namespace ks::compose
