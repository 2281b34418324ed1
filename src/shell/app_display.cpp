// The message display as the main window uses it: the hooks of Load message,
// painting, the views, scrolling, colours and fonts.

#include "display/announce.h"
#include "display/colors_dialog.h"
#include "display/layout.h"
#include "display/palette.h"
#include "shell/app.h"

#include "model/application.h"
#include "model/help.h"

namespace ks::shell {

using namespace model;

using platform::Icon;

// Built anew for each operation, so it carries the client size of that moment. Anything a display
// function must remember between calls belongs in display_ or the configuration, not in the view.
display::View App::displayView() {
    return {services_.editBox, services_.window, config_, display_, clientWidth_, clientHeight_};
}

// Takes the text from message_, so the message to be shown must be in place there before this is
// called.
void App::layOutBody() { display::layOutBody(message_, config_, services_.editBox, display_, busy_); }

void App::resetTextView() {
    auto v = displayView();
    display::resetTextView(v);
}

void App::refreshView() {
    auto v = displayView();
    display::refreshView(v);
}

// The header panel is painted with the window; a repaint request is enough.
void App::drawHeaderPanel() { services_.window.repaint(0); }

void App::announceMessage() {
    // An empty result means there is nothing to play. What has been announced is remembered in
    // display_, which is why buildQuickIndex resets it with forgetAnnouncedConference before a new
    // scan.
    if (auto slot = display::announceMessage(config_, message_.conference, display_)) playSound(*slot);
}

void App::onScroll(display::ScrollAction action, int position) {
    auto v = displayView();
    if (!display::scroll(v, action, position)) playSound(display::kUserErrorSound);
}

// Carries out what goFirst or goLast decided. loadMessage takes no argument, so the target
// position must be settled before Load is returned; a result other than Load or NoMessages does
// nothing.
void App::goResult(display::Go result) {
    if (result == display::Go::Load)
        loadMessage();
    else if (result == display::Go::NoMessages)
        message(kNoMessagesText, Icon::Information);
}

void App::bindDisplayCommands() {
    commands_.bind(cmd::kColorText, [this] {
        auto v = displayView();
        display::colorText(v);
    });
    commands_.bind(cmd::kEditBox, [this] {
        auto v = displayView();
        display::editBox(v);
    });
    commands_.bind(cmd::kToggleFont, [this] {
        auto v = displayView();
        display::toggleFont(v);
    });
    commands_.bind(cmd::kSlideShow, [this] {
        auto v = displayView();
        display::slideShow(v, services_.ui);
    });
    commands_.bind(cmd::kPageUp, [this] {
        auto v = displayView();
        if (!display::pageUp(v)) playSound(display::kUserErrorSound);
    });
    commands_.bind(cmd::kPageDown, [this] {
        auto v = displayView();
        if (!display::pageDown(v)) playSound(display::kUserErrorSound);
    });
    // First is given the number of messages in the folder, Last the length of the current pick
    // list. With 500 messages and 12 of them picked, goFirst receives 500 and goLast receives 12.
    commands_.bind(cmd::kFirst, [this] { goResult(display::goFirst(config_, counts_.messages)); });
    commands_.bind(cmd::kLast, [this] { goResult(display::goLast(config_, counts_.pick)); });
    commands_.bind(cmd::kColors, [this] {
        playSound(display::colors::kColorsSound);
        auto help = [this](const HelpLines& lines) { showHelp(services_.ui, services_.helpViewer, lines); };
        // The dialog has to stand first in the condition, because it must open even in an empty
        // folder. The message is loaded again only if the dialog returns true and there is a
        // message to load.
        if (display::runColorsDialog(services_.ui, config_, display_, help) && counts_.messages > 0) loadMessage();
    });
    commands_.bind(cmd::kFonts, [this] {
        auto v = displayView();
        display::chooseFont(v, services_.ui, startDirectory_);
    });
}

} // namespace ks::shell
