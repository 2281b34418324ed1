// Writing messages as the main window uses it: New, Reply, Edit, the typing
// handler, Send, signatures and taglines.

#include "compose/quoting.h"
#include "compose/send.h"
#include "compose/signatures.h"
#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "compose/word_wrap.h"
#include "formats/bbs_info.h"
#include "shell/app.h"

namespace ks::shell {

using namespace model;

// What composition asks of the main window, answered by the application.
class App::ComposeHost final : public compose::Host {
public:
    // The host holds nothing but this reference. It is made on the stack for a single call, so
    // whatever must outlast that call, such as the typing and tagline state, has to live in App
    // and be reached through an accessor here.
    explicit ComposeHost(App& app) : app_(app) {}

    platform::EditBox& editBox() override { return app_.services_.editBox; }
    ConfigRecord& config() override { return app_.config_; }
    platform::Ui& ui() override { return app_.services_.ui; }
    platform::HelpViewer& helpViewer() override { return app_.services_.helpViewer; }
    platform::Programs& programs() override { return app_.services_.programs; }
    const platform::AliasTable& aliases() override { return app_.services_.aliases; }
    platform::Clock& clock() override { return app_.services_.clock; }
    const std::string& startDirectory() override { return app_.startDirectory_; }
    // This is the same flag that clearMessageArea raises around its setText and that layOutBody is
    // given, so composition and display code work from one value.
    bool busy() override { return app_.busy_; }
    void setBusy(bool busy) override { app_.busy_ = busy; }
    bool compositionStarted() override { return app_.compositionStarted_; }
    void setCompositionStarted(bool started) override { app_.compositionStarted_ = started; }
    compose::TypingState& typing() override { return app_.typing_; }
    compose::TaglineState& taglines() override { return app_.taglines_; }
    // Reads the conference of the message in message_. setConference writes the same field, so a
    // change made while composing is also what announceMessage sees afterwards.
    int conference() override { return app_.message_.conference; }
    void setConference(int conference) override { app_.message_.conference = conference; }
    std::string conferenceName() override { return app_.message_.conferenceName; }
    bool lineMarked(int line) override { return app_.display_.marked(line); }
    void clearLineMarks() override { app_.display_.lineMarks.reset(); }
    core::StringList& users() override { return app_.lists_.users; }
    core::StringList& subjects() override { return app_.lists_.subjects; }
    core::StringList& conferenceNames() override { return app_.lists_.confNames; }
    core::StringList& conferenceNumbers() override { return app_.lists_.confNumbers; }
    // Works on a copy of the id, so the caller's string stays untouched and setBbsId gets the copy
    // as it stands after the read. The current id changes only when the read succeeds; on failure
    // the function returns false before setBbsId is reached.
    bool switchBbs(const std::string& bbsId) override {
        std::string id = bbsId;
        if (!formats::readBbsInformation(app_.startDirectory_, id, app_.config_,
                                         {app_.lists_.confNumbers, app_.lists_.confNames}))
            return false;
        app_.setBbsId(id);
        return true;
    }
    void playSound(int slot) override { app_.playSound(slot); }
    void repaintHeader() override { app_.drawHeaderPanel(); }
    void repaintText() override { app_.refreshView(); }
    void resetTextView() override { app_.resetTextView(); }
    // The two flags live in different places, the slide show in display_ and waiting in workflow_.
    // The braces fill them by position, so their order must match compose::TimerFlags.
    compose::TimerFlags timerFlags() override { return {app_.display_.slideShowOn, app_.workflow_.waiting}; }
    // Writes both flags at once. A caller that wants to change only one must start from the value
    // of timerFlags(), or it overwrites the other as well.
    void setTimerFlags(compose::TimerFlags flags) override {
        app_.display_.slideShowOn = flags.slideShow;
        app_.workflow_.waiting = flags.waiting;
    }
    // The spell checker comes with its own issue.
    void checkTypedWord(const std::string&, int, int) override {}
    bool spellCheck() override { return false; }

private:
    App& app_;
};

// Makes a host for this one change of the text and leaves the whole reaction to
// compose::onTextChanged, which reaches the application's state through the host's accessors.
void App::onEditChange() {
    ComposeHost host(*this);
    compose::onTextChanged(host);
}

void App::autoSteal() {
    ComposeHost host(*this);
    compose::autoSteal(host);
}

void App::bindComposeCommands() {
    // Turns a command that takes a host into a callable without arguments, the shape the command
    // map is given below. The command is captured by value, so it outlives this function, while
    // the host is built only when the command runs. The closure keeps a pointer to this App, which
    // must therefore still exist whenever a bound command is called.
    auto withHost = [this](auto command) {
        return [this, command] {
            ComposeHost host(*this);
            command(host);
        };
    };
    // The five commands held in variables are bound twice, to a menu id and to a button, so both
    // ways in run the same code. Edit, Signature, Taglines and Signature setup are bound to a menu
    // id only and are wrapped in place.
    auto newMessage = withHost([](compose::Host& h) { compose::newCommand(h); });
    auto reply = withHost([](compose::Host& h) { compose::replyCommand(h); });
    auto sendMessage = withHost([](compose::Host& h) { compose::send(h); });
    auto steal = withHost([](compose::Host& h) { compose::stealMarkedText(h); });
    auto spell = withHost([](compose::Host& h) { compose::spellcheckCommand(h); });
    commands_.bind(cmd::kNew, newMessage);
    commands_.bindButton(ctl::kButtonNew, newMessage);
    commands_.bind(cmd::kReply, reply);
    commands_.bindButton(ctl::kButtonReply, reply);
    commands_.bind(cmd::kEdit, withHost([](compose::Host& h) { compose::editCommand(h); }));
    commands_.bind(cmd::kSend, sendMessage);
    commands_.bindButton(ctl::kButtonSend, sendMessage);
    commands_.bind(cmd::kSignature, withHost([](compose::Host& h) { compose::signatureCommand(h); }));
    commands_.bind(cmd::kSpellcheck, spell);
    commands_.bindButton(ctl::kButtonSpell, spell);
    commands_.bind(cmd::kStealTag, steal);
    commands_.bindButton(ctl::kButtonSteal, steal);
    commands_.bind(cmd::kTaglines, withHost([](compose::Host& h) { compose::taglinesCommand(h); }));
    commands_.bind(cmd::kSignatureSetup, withHost([](compose::Host& h) { compose::signatureSetupCommand(h); }));
}

} // namespace ks::shell
