#pragma once
// What the composing commands work with, and the run-time state of
// composition.

#include <cstdint>
#include <random>
#include <string>

#include "formats/current_bbs.h"
#include "model/message_box.h"
#include "model/session.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"
#include "packets/packet_workflow.h"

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
    // The message and tagline last offered by Auto-steal: a message shown
    // again (as at start-up) is not asked about twice.
    std::string lastOffered;
    std::mt19937 random{1}; // "Pick at Random"; seed it from the clock at start-up

    void seed(std::uint32_t s) { random.seed(s); }
};

// The two timer-driven flags the steal dialog holds while it is open.
struct TimerFlags {
    bool slideShow = false;
    bool waiting = false; // the un-archiver's files are awaited
    bool operator==(const TimerFlags&) const = default;
};

// The spell checker's part of composition. The check while typing: a word
// and its place in the text box, end not included. Spellcheck runs over the
// text box, loading the dictionary first when it is empty. Until the spell
// checker is attached nothing is checked.
enum class SpellResult {
    AllCorrect,
    ErrorsFound,
    NoDictionary, // nothing was checked, and the user was told why
};
class Speller {
  public:
    virtual ~Speller() = default;
    virtual void checkTypedWord(const std::string& word, int start, int end) = 0;
    [[nodiscard]] virtual SpellResult spellCheck() = 0;
};

// The run-time state of composition.
struct ComposeState {
    bool compositionStarted = false; // New or Reply began the text being written
    bool unsentDraft = false;        // ... and Send has not saved it yet
    // The text box as New, Reply or the restored draft left it: a text
    // still the same is no work of the user's.
    std::string startedText;
    // The number of the message Reply answers, the reply link of what is sent;
    // empty for New, and for a message that shows no number.
    std::string repliesTo;
    TypingState typing;
    TaglineState taglines;
};

// What the composing commands work with, by role: the session (services,
// configuration, lists, busy flag, sounds), the current folder (the message
// replied to and its conference), the message view, the current BBS, the
// packet workflow (whose un-archiver wait the steal dialog holds), their own
// state and the spell checker.
struct Host {
    model::Session& session;
    packets::ShownMessage& folder;
    packets::MessageView& view;
    formats::BbsState& bbs;
    packets::PacketWorkflow& workflow;
    ComposeState& state;
    Speller& speller;

    // The two timer-driven steps, held off while the steal dialog is open.
    TimerFlags timerFlags() const { return {view.slideShowOn(), workflow.waiting}; }
    void setTimerFlags(TimerFlags flags) {
        view.setSlideShowOn(flags.slideShow);
        workflow.waiting = flags.waiting;
    }
};

// Sound slots played by composition.
inline constexpr int kRefusalSound = 4;   // Next or Last at the end of the list; spelling errors
inline constexpr int kSignatureSound = 5; // the signature manager opens
inline constexpr int kSendSound = 7;
inline constexpr int kStealSound = 10;    // before the steal dialog of an automatic steal
inline constexpr int kTaglinesSound = 28; // the tagline manager opens

// A caret position past any text: the box clamps it to the end.
inline constexpr int kEndOfText = 20000;

using model::BusyScope;

using model::tell;

} // namespace ks::compose
