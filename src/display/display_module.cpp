/*
 * Connects the message view to the rest of the program: it lays out and paints the current
 * message, handles mouse, keys and scrolling over it, and runs the find function. Most work is
 * done by free functions that take a View, which view() builds for each call from the session and
 * the lasting state_. A new message passes through showMessage, which fills the text box first,
 * then resets the view and searches the new text. Find results stay in find_ and are shown either
 * as box highlights or painted over the colour text view. Menu commands, and some keys and clicks,
 * reach the same code through the dispatcher.
 */
#include "display/display_module.h"

#include <algorithm>

#include "display/announce.h"
#include "display/colors_dialog.h"
#include "display/layout.h"
#include "display/palette.h"
#include "model/application.h"
#include "model/help.h"

namespace ks::display {

using namespace model;
using platform::Icon;

// The handlers bound here capture this, so the module must stay at its address for as long as the
// session can dispatch them.
DisplayModule::DisplayModule(model::Session& session, const packets::PacketFormats& formats)
    : session_(session), formats_(formats) {
    bindCommands();
}

// Built anew at each use so that it carries the client size of that moment; don't keep one across
// calls.
View DisplayModule::view() {
    return {session_.editBox(),   session_.window(),    session_.config, state_,
            session_.clientWidth, session_.clientHeight};
}

// Brings the menu ticks in line with the stored settings before the first refresh. Colour text and
// Edit Box are ticked as opposites: a stored byte of 1 ticks the first, any other value the
// second.
void DisplayModule::started() {
    state_.colours = storedColours(session_.config);
    bool colourView = session_.config.byte(cfg::kColourTextView) == 1;
    session_.window().checkMenuItem(cmd::kColorText, colourView);
    session_.window().checkMenuItem(cmd::kEditBox, !colourView);
    session_.window().checkMenuItem(cmd::kHideKludges, state_.hideKludges);
    session_.window().checkMenuItem(cmd::kExactAnsiColours,
                                    session_.config.flag(cfg::kExactAnsiColours));
    refreshView();
}

void DisplayModule::readDataFiles() {
    (void)loadFont(state_.font, session_.startDirectory); // none: the fixed font
}

// Gathers the panel's values afresh from the folder, the lists and the notice. They are matched to
// the fields of HeaderPanelData by position, so the order here must follow that type. folder_ must
// be set before the first call.
HeaderPanelData DisplayModule::headerData() {
    const auto& counts = folder_->counts();
    const auto& message = folder_->message();
    auto& lists = session_.lists;
    return {counts.messages,
            counts.pick,
            panelConferenceName(message.conferenceName, message.conference,
                                {lists.confNumbers, lists.confNames}),
            folder_->pickPosition(),
            message.whole,
            notice_,
            message.fields,
            folder_->pickMode(),
            folder_->replyPlace()};
}

ReadableView DisplayModule::readable() {
    return {headerFields(session_.config, headerData(), formats_),
            readableMessage(session_.editBox(), state_)};
}

// Matches are painted after the window so that they lie on top of the text. Outside the colour
// text view the box shows them itself, through the highlights given to it.
void DisplayModule::onPaint(platform::Canvas& canvas) {
    paintWindow(canvas, view(), headerData(), formats_);
    auto v = view();
    if (v.colourTextView()) paintMatches(canvas, session_.editBox(), state_, v.geometry(), find_);
}

void DisplayModule::onMouse(const platform::MouseEvent& event) {
    // The header panel switches views; below it a click marks a line.
    if (event.y <= kHeaderHeight - 1) {
        // On the panel the left button chooses the Edit Box and any other button the colour text
        // view. Going through the dispatcher runs the same handlers as the menu.
        session_.commands.dispatch(
            event.button == platform::MouseEvent::Button::Left ? cmd::kEditBox : cmd::kColorText);
        return;
    }
    auto v = view();
    // With the colour text view off, clicks below the panel are ignored here.
    if (!v.colourTextView()) return;
    if (event.button == platform::MouseEvent::Button::Left)
        toggleLineMarkAt(v, event.y);
    else
        messageMenu(event.x, event.y);
}

// The right button's menu over the painted message.
void DisplayModule::messageMenu(int x, int y) {
    // Both reply entries send the same command, so the handler can't tell which was chosen; the
    // second is merely enabled when lines are marked.
    const bool anyMarked = state_.lineMarks.any();
    const int chosen =
        session_.window().popupMenu({{cmd::kCopy, "&Copy"},
                                     {cmd::kCopyMessage, "Copy &Message"},
                                     {cmd::kMarkAll, "Mark &All"},
                                     {},
                                     {cmd::kReply, "&Reply"},
                                     {cmd::kReply, "Reply &Quoting Marked", anyMarked}},
                                    x, y);
    // Zero means that no entry was chosen.
    if (chosen != 0) session_.commands.dispatch(chosen);
}

// Marks at most kLineMarks lines, as there are no marks beyond that; further lines of a longer
// message stay unmarked.
void DisplayModule::markAll() {
    const int lines = std::min(session_.editBox().lineCount(), kLineMarks);
    for (int i = 0; i < lines; ++i)
        state_.lineMarks.set(static_cast<std::size_t>(i));
    session_.window().repaint(0);
}

void DisplayModule::onScroll(ScrollAction action, int position) {
    auto v = view();
    if (!scroll(v, action, position)) session_.playSound(kUserErrorSound);
}

// Returns false when the key isn't for this view, which leaves it to the caller; that is so while
// the Edit Box is visible, where keys belong to editing.
bool DisplayModule::onViewKey(ViewKey key) {
    auto v = view();
    if (!v.colourTextView() || session_.editBox().isVisible()) return false;
    // Line, Home and End keys drop the result and stay silent at the ends. The page keys go
    // through their commands, which play the error sound when the view can't move.
    switch (key) {
    case ViewKey::LineUp:
        (void)lineUp(v);
        break;
    case ViewKey::LineDown:
        (void)lineDown(v);
        break;
    case ViewKey::PageUp:
        session_.commands.dispatch(cmd::kPageUp);
        break;
    case ViewKey::PageDown:
        session_.commands.dispatch(cmd::kPageDown);
        break;
    case ViewKey::Home:
        (void)toFirstLine(v);
        break;
    case ViewKey::End:
        (void)toLastPage(v);
        break;
    case ViewKey::Space:
        // Space reads on: it pages down, and when no page is left it goes to the next message
        // instead of sounding an error.
        if (!pageDown(v)) session_.commands.dispatch(cmd::kNext);
        break;
    }
    return true;
}

// The order matters. The body must be laid out before anything reads the box, and the view reset
// before the find, which starts at the top line and may scroll to a match; a later reset would
// undo that.
void DisplayModule::showMessage(formats::CurrentMessage& message) {
    notice_.clear();
    layOutBody(message, session_.config, session_.editBox(), state_, session_.busy);
    resetTextView();
    repaintHeader();
    refreshView();
    findInNewMessage();
    session_.window().messageShown();
}

// A message reached through a search pick is searched for that pick's text, and the find bar opens
// with it. Without such text an active find goes on with its own words in the new message, and
// with neither the old message's highlights are cleared.
void DisplayModule::findInNewMessage() {
    if (folder_->pickMode() == packets::PickMode::Search && searchText_) {
        if (const std::string text = searchText_(); !text.empty()) {
            find(text, FindStep::Type);
            session_.window().openFindBar(text, false);
            return;
        }
    }
    if (find_.active())
        find(find_.text, FindStep::Type);
    else
        session_.editBox().setHighlights({});
}

// An empty text counts as closing. Type, or a text other than the last one, searches afresh; the
// same text with Next or Previous only moves among the matches already found.
FindResult DisplayModule::find(const std::string& text, FindStep step) {
    auto& box = session_.editBox();
    if (step == FindStep::Close || text.empty()) {
        find_ = {};
        box.setHighlights({});
        session_.window().repaint(0);
        return {};
    }
    if (step == FindStep::Type || text != find_.text) {
        find_.search(box, text, view().colourTextView() ? state_.topLine : 0);
        // Previous with a new text searches first and then takes one step back. Next needs no
        // extra step, as the search has already chosen a match.
        if (step == FindStep::Previous) find_.step(false);
    } else {
        find_.step(step == FindStep::Next);
    }
    showFound();
    return find_.result();
}

// Highlights are set even when there is no current match, which clears those of an earlier search.
void DisplayModule::showFound() {
    auto& box = session_.editBox();
    box.setHighlights(highlightsOf(box, find_));
    if (find_.current >= 0) {
        const FindMatch& m = find_.matches[static_cast<std::size_t>(find_.current)];
        auto v = view();
        if (v.colourTextView()) {
            showLine(v, m.line);
        } else {
            // A match is held as line and column, the box wants an index into its whole text: a
            // line starting at 120 and column 5 give 125. Equal start and end place the caret
            // there without selecting anything.
            const int start = box.lineIndex(m.line) + m.column;
            box.setSelection(start, start);
        }
    }
    session_.window().repaint(0);
}

// Typing shifts the text, so the old match positions no longer hold and are found again. showFound
// isn't used, as it would move the caret away from where the user is writing.
void DisplayModule::onEditChange() {
    if (!find_.active()) return;
    auto& box = session_.editBox();
    const int current = find_.current;
    find_.matches = findMatches(box, find_.text);
    // Keeps the index within the new list: 4 with three matches left becomes 2, and with none left
    // it becomes -1, which means no current match.
    find_.current = std::min(current, static_cast<int>(find_.matches.size()) - 1);
    box.setHighlights(highlightsOf(box, find_));
}

// Plays a sound only when the free function returns a slot.
void DisplayModule::announceMessage(int conference) {
    if (auto slot = display::announceMessage(session_.config, folder_->message().fields,
                                             folder_->pickMode(), conference,
                                             folder_->pickPosition(), state_))
        session_.playSound(*slot);
}

void DisplayModule::forgetAnnouncedConference() {
    display::forgetAnnouncedConference(state_);
}

bool DisplayModule::showTextFile(const std::string& workDirectory, const std::string& fileName) {
    return display::showTextFile(workDirectory, fileName, session_.editBox(), state_,
                                 session_.busy);
}

// The empty selection at the end of the text makes the replacement an insertion, so what is
// already there stays.
void DisplayModule::appendText(const std::string& text) {
    auto& box = session_.editBox();
    model::BusyScope busy(session_);
    box.setSelection(box.length(), box.length());
    box.replaceSelection(text);
}

// The inner block ends the busy scope before the view is refreshed.
void DisplayModule::clearMessageArea() {
    {
        model::BusyScope busy(session_);
        session_.editBox().setText("");
    }
    refreshView();
}

// The display:: prefix is needed here and in similar methods: without it the name would find the
// member itself.
void DisplayModule::refreshView() {
    auto v = view();
    display::refreshView(v);
}

void DisplayModule::resetTextView() {
    auto v = view();
    display::resetTextView(v);
}

// The header panel is painted with the window; a repaint request is enough.
void DisplayModule::repaintHeader() {
    session_.window().repaint(0);
}

void DisplayModule::showHeaderNotice(const std::string& text) {
    notice_ = text;
    repaintHeader();
}

void DisplayModule::stopSlideShow() {
    auto v = view();
    display::stopSlideShow(v);
}

// step works on a copy of the pick position, which is stored only on Load and before the message
// is loaded. NoMessages tells the user; any other result changes nothing.
void DisplayModule::go(Go (*step)(int&, int), int count) {
    int position = folder_->pickPosition();
    Go result = step(position, count);
    if (result == Go::Load) {
        folder_->setPickPosition(position);
        folder_->loadMessage();
    } else if (result == Go::NoMessages)
        session_.message(kNoMessagesText, Icon::Information);
}

void DisplayModule::bindCommands() {
    auto& commands = session_.commands;
    // Turns a free function on a View into a handler. The view is built when the command runs, not
    // when it is bound, so it has the current window size.
    auto onView = [this](void (*command)(View&)) {
        return [this, command] {
            auto v = view();
            command(v);
        };
    };
    commands.bind(cmd::kColorText, onView(colorText));
    commands.bind(cmd::kEditBox, onView(editBox));
    commands.bind(cmd::kToggleFont, onView(toggleFont));
    commands.bind(cmd::kMarkAll, [this] { markAll(); });
    commands.bind(cmd::kFind, [this] { session_.window().openFindBar(find_.text, true); });
    // Showing the message again lays the body out with the new setting; it also resets the view
    // and repeats an active find. An empty pick has no message to show.
    commands.bind(cmd::kHideKludges, [this] {
        state_.hideKludges = !state_.hideKludges;
        session_.window().checkMenuItem(cmd::kHideKludges, state_.hideKludges);
        if (folder_->counts().pick > 0) showMessage(folder_->message());
    });
    // Unlike the kludge switch, this one is kept in the configuration, and refreshing the view is
    // enough to apply it.
    commands.bind(cmd::kExactAnsiColours, [this] {
        const bool exact = !session_.config.flag(cfg::kExactAnsiColours);
        session_.config.setFlag(cfg::kExactAnsiColours, exact);
        session_.window().checkMenuItem(cmd::kExactAnsiColours, exact);
        refreshView();
    });
    commands.bind(cmd::kSlideShow, [this] {
        auto v = view();
        slideShow(v, session_.ui());
    });
    commands.bind(cmd::kPageUp, [this] {
        auto v = view();
        if (!pageUp(v)) session_.playSound(kUserErrorSound);
    });
    commands.bind(cmd::kPageDown, [this] {
        auto v = view();
        if (!pageDown(v)) session_.playSound(kUserErrorSound);
    });
    commands.bind(cmd::kFirst, [this] { go(goFirst, folder_->counts().messages); });
    commands.bind(cmd::kLast, [this] { go(goLast, folder_->counts().pick); });
    // The sound is played here because runColorsDialog makes none. The message is loaded again
    // only after OK and only when there are messages; the dialog must stand first in the
    // condition, or it would not open in an empty folder.
    commands.bind(cmd::kColors, [this] {
        session_.playSound(colors::kColorsSound);
        auto help = [this](const HelpLines& lines) {
            showHelp(session_.ui(), session_.services.helpViewer, lines, colorsDialog().helpPage);
        };
        if (runColorsDialog(session_.ui(), session_.config, state_, help) &&
            folder_->counts().messages > 0)
            folder_->loadMessage();
    });
    commands.bind(cmd::kFonts, [this] {
        auto v = view();
        chooseFont(v, session_.ui(), session_.startDirectory);
    });
}

} // namespace ks::display
