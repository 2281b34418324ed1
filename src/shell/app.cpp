/*
 * Joins the modules into the running program and passes the window's events on to them. The
 * constructor binds the window's own commands and then builds the modules, which share one session
 * with its configuration record and command table. Start-up loads the record, checks the paths,
 * makes the directories and then tells the modules; shutdown collects their last changes, saves
 * the record and tells them again. Commands run between a before and an after call to each module.
 * A few events go straight to the display module.
 */
#include "shell/app.h"

#include "accessories/phone_list.h"
#include "accessories/printing.h"
#include "accessories/sound_module.h"
#include "compose/character_picker.h"
#include "compose/compose_module.h"
#include "compose/spelling_module.h"
#include "databases/databases_module.h"
#include "databases/search_module.h"
#include "databases/twits.h"
#include "databases/user_list.h"
#include "display/display_module.h"
#include "display/palette.h"
#include "exports/export_module.h"
#include "model/command_table.h"
#include "model/help.h"
#include "packets/folder_module.h"
#include "packets/packet_module.h"
#include "packets/reply_export_module.h"
#include "qwk/qwke_module.h"
#include "settings/path_rules.h"
#include "settings/settings_module.h"
#include "shell/handed_packet.h"
#include "shell/main_window_layout.h"
#include "shell/packet_formats.h"
#include "shell/text_box_module.h"
#include "transfer/mail_run_module.h"

namespace ks::shell {

using namespace model;

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Notice;

namespace {
constexpr int kSoundExitButton = 6;
constexpr int kSoundWinHelp = 30;
constexpr int kTimerPeriodMs = 1000;
} // namespace

// bbs_ is built from parts of session_, so session_ must be initialised first.
App::App(Services services, std::string startDirectory)
    : session_(std::move(services), std::move(startDirectory)),
      bbs_(session_.config, {session_.lists.confNumbers, session_.lists.confNames},
           session_.startDirectory) {
    // The colour defaults are set when the program starts, before anything else.
    session_.config.setDefaultColours();
    bindCommands();
    makeModules();
}

App::~App() = default;

// The modules in the order every event and every step of start-up and
// shutdown reaches them.
void App::makeModules() {
    const auto& services = session_.services;
    // Later modules are handed references to earlier ones, so moving a line can break more than
    // the order of events.
    add<accessories::SoundModule>(session_, services.sound, services.soundsDirectory);
    auto& display = add<display::DisplayModule>(session_, packetFormats());
    auto& folder = add<packets::FolderModule>(session_, display, bbs_);
    // The folder module needs the display when it is built, and the display needs the folder as
    // well; the second link can be made only now.
    display.attach(folder);
    add<databases::TwitsModule>(session_, folder);
    add<databases::UserListModule>(session_);
    auto& search = add<databases::SearchModule>(session_, folder);
    // The criteria are read at each call, so the display gets the current search text. A search
    // that leaves out the body yields an empty string.
    display.setSearchText([&search] {
        const auto& criteria = search.criteria();
        return criteria.useBody ? criteria.body : std::string();
    });
    add<exports::ExportModule>(session_);
    auto& replies = add<packets::ReplyExportModule>(session_, bbs_, packetFormats());
    auto& packets =
        add<packets::PacketModule>(session_, folder, display, bbs_, replies, packetFormats());
    add<qwk::QwkeModule>(session_, bbs_, folder);
    // The loop runs when the packet module calls back, not now, so it also reaches the modules
    // added further down.
    packets.onReadDataFiles([this] {
        for (auto& m : modules_)
            m->readDataFiles();
    });
    auto& compose =
        add<compose::ComposeModule>(session_, folder, display, bbs_, packets.workflow());
    add<compose::SpellingModule>(session_, compose, display);
    add<compose::CharacterPickerModule>(session_);
    add<TextBoxModule>(session_, display);
    add<RunMenuModule>(session_);
    add<accessories::PrintModule>(session_, folder, services.printSpooler);
    add<accessories::PhoneListModule>(session_);
    auto& bases = add<databases::DatabasesModule>(session_, folder, bbs_,
                                                  [this] { return overviewColours(); });
    // The databases module is built after the packet module, so the route back to it is handed
    // over here instead of through the constructor.
    packets.onRoutePacket([&bases] { return bases.routePacket(); });
    bases.tellNoticesTo([&display](const std::string& text) { display.showHeaderNotice(text); });
    auto& mailRun = add<transfer::MailRunModule>(
        session_, bbs_, [this](const std::string& path) { (void)openWaitingPacket(*this, path); });
    // Comes after the mail run module because it borrows that module's password book. The client
    // size is read at each call, so the button bar is laid out for the window as it is then.
    add<settings::SettingsModule>(session_, bbs_, packets.workflow(), packetFormats(),
                                  mailRun.passwords(), [this](bool shown) {
                                      auto& window = session_.window();
                                      int w = session_.clientWidth, h = session_.clientHeight;
                                      shown ? showButtonBar(window, w, h)
                                            : hideButtonBar(window, w, h);
                                  });
}

// Four colours are fixed palette entries; only the background follows the stored colour settings,
// read anew at each call.
databases::OverviewColours App::overviewColours() const {
    using display::paletteColour;
    auto background = display::storedColours(session_.config)[display::kBackgroundSection];
    return {paletteColour(11), paletteColour(9), paletteColour(2), paletteColour(12),
            paletteColour(background)};
}

// Puts a rectangle suited to this screen into the record.
void App::construct() {
    auto& w = session_.window();
    WindowRect r = defaultWindowRect(w.screenWidth(), w.screenHeight());
    session_.config.setWindowRect(r.left, r.top, r.width, r.height);
}

// Returns false when the program must not go on. Both such exits set secondCopy_, which makes
// shutdown skip the saving and the module steps, and neither sets startedUp_.
bool App::startup(bool firstInstance) {
    auto& ui = session_.ui();
    auto& window = session_.window();
    auto& config = session_.config;
    const auto& start = session_.startDirectory;
    if (!firstInstance) {
        secondCopy_ = true;
        ui.message("\r\nKS already running!", "", Icon::Stop);
        window.closeWindow();
        return false;
    }
    // Every path slot holds 67 characters; a longer start directory would cut
    // the paths and make the directories in the wrong place.
    if (!startDirectoryFits(start)) {
        secondCopy_ = true; // end without saving or erasing anything
        // The limit shown is the slot length less the nine characters of "/DATABASE": with slots
        // of 67 that is 58.
        session_.message("\r\nThe start directory\r\n" + start +
                             "\r\nis too long. Its paths must fit in " +
                             std::to_string(cfg::kMaxPathLength) +
                             " characters, so start Kestrelon from a directory of at most " +
                             std::to_string(cfg::kMaxPathLength - std::string("/DATABASE").size()) +
                             " characters.",
                         Icon::Stop);
        window.closeWindow();
        return false;
    }

    // The defaults must go in before the files are read; the other way round they would wipe out
    // what was loaded.
    config.setDefaults();
    // Zeroed so that the first real size differs from the previous one and onSize does not drop it
    // as a repeat.
    session_.clientWidth = session_.clientHeight = prevClientWidth_ = prevClientHeight_ = 0;
    config.setDefaultPaths(start);

    if (loadConfiguration(config, start) == LoadResult::Recreated) {
        window.showWindow();
        ui.message("New KS.CFG created.", "", Icon::Stop);
    }
    // Missing, the default paths stay.
    if (loadPaths(config, start) == LoadResult::Failed)
        ui.message("\r\nCannot read KS.PTH", "", Icon::Stop);
    window.setCaption(kApplicationTitle);

    // WORK is erased: a path outside the start directory, or one that
    // erasing would harm, is replaced by the defaults.
    auto pathError = workPathUnderStart(config, start)
                         ? settings::workPathRefusal(config, start, packetFormats())
                         : std::optional<std::string>("");
    // No value means the WORK path may stay. An empty string means it lies outside the start
    // directory and adds nothing to the message; any other text is the reason for the refusal.
    if (pathError) {
        session_.message("Startup error. Paths reset." + *pathError, Icon::Stop);
        config.setDefaultPaths(start);
        // Saved at once, so the reset paths are on disk even if the program never reaches its
        // normal shutdown. A failed save is reported and start-up goes on.
        if (auto saved = savePaths(config, start); !saved)
            session_.message("\r\n" + saved.message(), Icon::Stop);
    }
    // Has to follow the check above, so that directories are made for the paths that will really
    // be used.
    reportUnmadeDirectories();
    window.startTimer(ctl::kMainTimer, kTimerPeriodMs);

    // All four numbers are copied before the window is touched, because onMove and onSize write
    // these same fields when the window reports a change.
    platform::Rect rect{config.i16(cfg::kWindowLeft), config.i16(cfg::kWindowTop),
                        config.i16(cfg::kWindowWidth), config.i16(cfg::kWindowHeight)};
    if (config.buttonBar() == ButtonBar::None)
        hideButtonBar(window, session_.clientWidth, session_.clientHeight);
    window.setWindowRect(rect);
    window.setCaption(kApplicationTitle);
    // From here on closing the window may ask about a draft, and shutdown saves.
    startedUp_ = true;
    for (auto& m : modules_)
        m->started();
    // A second pass, so that each module's afterStart can count on every module having finished
    // started.
    for (auto& m : modules_)
        m->afterStart();
    return true;
}

// One message lists all directories that failed. The program goes on without them.
void App::reportUnmadeDirectories() {
    auto failed = createDirectories(session_.config, session_.startDirectory);
    if (failed.empty()) return;
    std::string text = "\r\nCould not make the directory";
    for (const auto& dir : failed)
        text += "\r\n" + dir;
    session_.message(text, Icon::Stop);
}

void App::shutdown() {
    // Later calls return here, so saving and the module steps happen at most once.
    if (shutDown_) return;
    shutDown_ = true;
    auto& window = session_.window();
    if (!secondCopy_ && startedUp_) {
        // Restored first so that the rectangle read below is that of the normal window, not of a
        // minimized or maximized one.
        window.restore();
        window.repaint();
        // Runs before the save so that what the modules still write into the record reaches the
        // files.
        for (auto& m : modules_)
            m->beforeSave();
        auto& config = session_.config;
        const auto& start = session_.startDirectory;
        platform::Rect r = window.windowRect();
        config.setWindowRect(r.x, r.y, r.w, r.h);
        bool saved = saveConfiguration(config, start).ok();
        // savePaths stands on the left of && so that it runs even if the configuration could not
        // be saved; with the operands swapped, one failure would skip the other file.
        saved = savePaths(config, start).ok() && saved;
        if (!saved)
            session_.message("\r\nCould not write KS.CFG or KS.PTH in\r\n" + start, Icon::Stop);
        // Runs after a failed save too.
        for (auto& m : modules_)
            m->afterSave();
    }
    // Reached also after a refused start, when the timer was never started.
    window.stopTimer(ctl::kMainTimer);
    window.hideWindow();
}

// With a draft the question about it stands for "Exit Kestrelon?": each of
// its answers but Cancel ends the program.
void App::exitWithConfirmation() {
    session_.playSound(kSoundExitButton);
    auto& compose = module<compose::ComposeModule>();
    if (compose.holdsDraft()) {
        if (!compose.mayEnd()) return;
    } else if (session_.message("\r\nExit Kestrelon?", Icon::Exclamation, Buttons::YesNo) !=
               Answer::Yes) {
        return;
    }
    // Must be set before the window closes: closeRequested then lets the close through without
    // putting the draft question a second time.
    exitConfirmed_ = true;
    session_.window().closeWindow();
}

// Answers whether the window may close. Before start-up has finished it agrees at once, so the
// refusals in startup can close the window; otherwise the compose module decides, and "Exit
// Kestrelon?" is not asked on this way.
bool App::closeRequested() {
    if (shutDown_ || !startedUp_ || exitConfirmed_) return true;
    return module<compose::ComposeModule>().mayEnd();
}

void App::onSize(SizeKind kind, int w, int h) {
    if (kind == SizeKind::Minimized) return;
    // A repeated size would only lay out the same controls again.
    if (w == prevClientWidth_ && h == prevClientHeight_) return;
    int b = session_.window().borderSize();
    // Turns the client size into a window size for the record. With a border of 4, a client area
    // of 600 by 400 is stored as 610 by 448.
    session_.config.setI16(cfg::kWindowWidth, static_cast<std::int16_t>(w + 2 * b + 2));
    session_.config.setI16(cfg::kWindowHeight, static_cast<std::int16_t>(h + 2 * b + 40));
    prevClientWidth_ = session_.clientWidth = w;
    prevClientHeight_ = session_.clientHeight = h;
    layOutChildren(session_.window(), session_.config, w, h);
}

void App::onMove(int left, int top) {
    auto& window = session_.window();
    // Positions of a minimized or maximized window are ignored, so the record keeps the normal
    // one.
    if (window.isMinimized() || window.isMaximized()) return;
    session_.config.setI16(cfg::kWindowLeft, static_cast<std::int16_t>(left));
    session_.config.setI16(cfg::kWindowTop, static_cast<std::int16_t>(top));
}

// Modules receive every timer id and have to pick out their own.
void App::onTimer(int timerId) {
    for (auto& m : modules_)
        m->onTimer(timerId);
}

// Sorts notices by control: the three combo boxes have their own handler, the edit box reports
// only changes of its text, and any other control counts only when clicked. Edit changes do not
// pass through runCommand, so typing does not trigger the before and after calls.
void App::onCommand(int id, Notice notice) {
    if (id == ctl::kFolderCombo || id == ctl::kConferenceCombo || id == ctl::kPickCombo) {
        onComboNotice(id, notice);
        return;
    }
    if (id == ctl::kEditBox) {
        if (notice == Notice::EditChange)
            for (auto& m : modules_)
                m->onEditChange();
        return;
    }
    if (notice == Notice::Clicked) runCommand([&] { session_.commands.dispatchButton(id); });
}

void App::onMenuCommand(int id) {
    runCommand([&] { session_.commands.dispatch(id); });
}

// The one path for menu commands, buttons and list selections. The before and after calls reach
// the modules even if no handler is bound to the command.
void App::runCommand(const std::function<void()>& dispatch) {
    for (auto& m : modules_)
        m->beforeCommand();
    dispatch();
    for (auto& m : modules_)
        m->afterCommand();
}

void App::onMouse(const platform::MouseEvent& event) {
    for (auto& m : modules_)
        m->onMouse(event);
}

// Modules paint in the order they were added, so a later one draws over an earlier one.
void App::onPaint(platform::Canvas& canvas) {
    for (auto& m : modules_)
        m->onPaint(canvas);
}

void App::onScroll(display::ScrollAction action, int position) {
    module<display::DisplayModule>().onScroll(action, position);
}

bool App::onViewKey(display::ViewKey key) {
    return module<display::DisplayModule>().onViewKey(key);
}

display::FindResult App::onFind(const std::string& text, display::FindStep step) {
    return module<display::DisplayModule>().find(text, step);
}

display::ReadableView App::readable() {
    return module<display::DisplayModule>().readable();
}

// An item listed as grayed is unavailable even if a handler is bound to it.
bool App::commandAvailable(int id) const {
    return !isGrayedItem(id) && session_.commands.available(id);
}

// The window's own commands: exit, help, about and the List Box commands.
void App::bindCommands() {
    auto& commands = session_.commands;
    // The handlers below capture this reference by reference, which refers to the window itself
    // and not to the local name, so they still work after this method returns.
    auto& window = session_.window();
    // Bound to empty handlers, so these ids count as known commands that do nothing.
    commands.bind(cmd::kNoAction1, [] {});
    commands.bind(cmd::kNoAction2, [] {});
    commands.bind(cmd::kExit, [this] { exitWithConfirmation(); });
    commands.bindButton(ctl::kButtonExit, [this] { exitWithConfirmation(); });
    commands.bind(cmd::kHelpIndex, [this] {
        session_.playSound(kSoundWinHelp);
        showHelp(session_.ui(), session_.services.helpViewer, indexHelpLines());
    });
    commands.bind(cmd::kAbout, [this] {
        session_.playSound(kSoundWinHelp);
        AboutDialog about;
        session_.ui().runDialog(aboutTemplate(), about);
    });
    commands.bind(cmd::kMessagesListBox, [&window] { window.dropDown(ctl::kPickCombo); });
    commands.bind(cmd::kConferencesListBox, [&window] { window.dropDown(ctl::kConferenceCombo); });
    commands.bind(cmd::kDatabaseListBox, [&window] { window.dropDown(ctl::kFolderCombo); });
}

void App::onComboNotice(int id, Notice notice) {
    // These two notices change neither the choice nor the width of a box.
    if (notice == Notice::KillFocus || notice == Notice::EditChange) return;
    auto& window = session_.window();
    int l = session_.config.i16(cfg::kListWidth);
    int w = session_.clientWidth, y = session_.clientHeight - kComboRowHeight;
    if (notice == Notice::SelChange) {
        // The index is read from the list when the command is dispatched, so the list must still
        // hold the selection at that point.
        runCommand([&] { session_.commands.dispatchSelection(id, window.list(id).selected()); });
        // A choice also closes the list: the box narrows again.
        notice = Notice::CloseUp;
    }
    // Every notice left other than DropDown is treated as closing and brings back the narrow
    // layout.
    bool dropped = notice == Notice::DropDown;
    // Closed, with l 300 and a client width of 1000, the boxes start at 0, 300 and 600 and are
    // 300, 300 and 400 wide. Dropped, the first two double to 600, and the third starts at 300 and
    // is 700 wide, reaching the right edge. The open box covers its neighbour until it closes.
    if (id == ctl::kFolderCombo)
        window.move(id, 0, y, dropped ? 2 * l : l, kDroppedHeight, !dropped);
    else if (id == ctl::kConferenceCombo)
        window.move(id, l, y, dropped ? 2 * l : l, kDroppedHeight, !dropped);
    else if (dropped)
        window.move(id, 2 * (l / 2), y, w - 2 * (l / 2), kDroppedHeight, false);
    else
        window.move(id, 2 * l, y, w - 2 * l, kDroppedHeight, true);
}

} // namespace ks::shell
