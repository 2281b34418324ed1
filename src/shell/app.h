#pragma once
// The application: the composition root of the main window. It owns the
// session (services, configuration record, hidden lists, command map), the
// current BBS and the modules, makes the modules in order and wires their
// roles together, runs start-up, the size layout and shutdown, and hands
// every window event to the modules. Each subject's state and commands live
// in its module; a new module is written and registered in makeModules().

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "databases/overview.h"
#include "display/message_find.h"
#include "display/readable_view.h"
#include "display/view.h"
#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"

namespace ks::shell {

using model::Services;

class App {
  public:
    App(Services services, std::string startDirectory);
    ~App();

    // Main window construction, before the window is shown: the default
    // window rectangle for this screen.
    void construct();
    // The start-up sequence. False when the program must end at once (a
    // second copy, or a start directory the paths cannot hold); the window
    // is then closed without any of the shutdown's saving.
    [[nodiscard]] bool startup(bool firstInstance);
    // The shutdown sequence of the main window's destruction.
    void shutdown();
    bool shutDown() const { return shutDown_; }

    // Window events.
    enum class SizeKind { Restored, Maximized, Minimized };
    void onSize(SizeKind kind, int clientWidth, int clientHeight);
    void onMove(int left, int top);
    void onTimer(int timerId);
    // A notice of a child control (buttons, combo boxes, the text box).
    void onCommand(int id, platform::Notice notice = platform::Notice::Clicked);
    // A menu item or an accelerator key.
    void onMenuCommand(int id);
    void onMouse(const platform::MouseEvent& event);
    void onPaint(platform::Canvas& canvas);
    // The scroll bar's actions.
    void onScroll(display::ScrollAction action, int position);
    // A navigation key or wheel step; false when the Color Text view does
    // not take it.
    bool onViewKey(display::ViewKey key);
    // A step of the find bar under the message (text in CP437).
    display::FindResult onFind(const std::string& text, display::FindStep step);
    // The header panel's fields and the message's lines, for screen readers.
    display::ReadableView readable();

    // Exit with confirmation (button 511 and command 105).
    void exitWithConfirmation();
    // The window asked to close (its close box, the keyboard): false when
    // the user chose to stay, for a draft not yet sent.
    [[nodiscard]] bool closeRequested();
    // Menu state: whether an item can be chosen now.
    bool commandAvailable(int id) const;

    model::Session& session() { return session_; }
    model::ConfigRecord& config() { return session_.config; }
    const model::ConfigRecord& config() const { return session_.config; }
    const std::string& startDirectory() const { return session_.startDirectory; }
    model::HiddenLists& lists() { return session_.lists; }
    model::CommandMap& commands() { return session_.commands; }
    int clientWidth() const { return session_.clientWidth; }
    int clientHeight() const { return session_.clientHeight; }
    formats::BbsState& bbs() { return bbs_; }
    std::string bbsId() const { return bbs_.bbsId(); }

    // The registered module of a type.
    template <class M> M& module() {
        for (auto& m : modules_)
            if (auto* found = dynamic_cast<M*>(m.get())) return *found;
        std::abort(); // every module type asked for is registered in makeModules()
    }

  private:
    void makeModules();
    databases::OverviewColours overviewColours() const;
    template <class M, class... Args> M& add(Args&&... args) {
        modules_.push_back(std::make_unique<M>(std::forward<Args>(args)...));
        return static_cast<M&>(*modules_.back());
    }
    void bindCommands();
    void onComboNotice(int id, platform::Notice notice);
    // A command between the modules' beforeCommand and afterCommand.
    void runCommand(const std::function<void()>& dispatch);
    void reportUnmadeDirectories();

    model::Session session_;
    formats::BbsState bbs_;
    std::vector<std::unique_ptr<model::Module>> modules_;
    int prevClientWidth_ = 0, prevClientHeight_ = 0;
    bool secondCopy_ = false;
    bool startedUp_ = false;
    bool shutDown_ = false;
    bool exitConfirmed_ = false; // Exit asked its questions; the close asks none
};

} // namespace ks::shell
