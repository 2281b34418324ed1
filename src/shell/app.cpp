#include "shell/app.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"
#include "model/help.h"
#include "shell/main_window_layout.h"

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
constexpr std::size_t kImportLineWidth = 511;
constexpr std::size_t kBoxLineWidth = 250;
constexpr int kSelectAllEnd = 20000;
} // namespace

App::App(Services services, std::string startDirectory)
    : services_(std::move(services)), startDirectory_(std::move(startDirectory)) {
    // The colour defaults are set when the program starts, before anything else.
    config_.setDefaultColours();
    bindCommands();
}

void App::construct() {
    auto& w = services_.window;
    WindowRect r = defaultWindowRect(w.screenWidth(), w.screenHeight());
    config_.setWindowRect(r.left, r.top, r.width, r.height);
}

Answer App::message(const std::string& text, Icon icon, Buttons buttons) {
    return services_.ui.message(text, kApplicationTitle, icon, buttons);
}

bool App::startup(bool firstInstance) {
    auto& ui = services_.ui;
    auto& window = services_.window;
    if (!firstInstance) {
        secondCopy_ = true;
        ui.message("\r\nKS already running!", "", Icon::Stop);
        window.closeWindow();
        return false;
    }
    // Every path slot holds 67 characters; a longer start directory would cut
    // the paths and make the directories in the wrong place.
    if (!startDirectoryFits(startDirectory_)) {
        secondCopy_ = true; // end without saving or erasing anything
        ui.message("\r\nThe start directory\r\n" + startDirectory_ +
                       "\r\nis too long. Its paths must fit in " + std::to_string(cfg::kMaxPathLength) +
                       " characters, so start Kestrelon from a directory of at most " +
                       std::to_string(cfg::kMaxPathLength - std::string("/DATABASE").size()) +
                       " characters.",
                   kApplicationTitle, Icon::Stop);
        window.closeWindow();
        return false;
    }

    config_.setDefaults();
    clientWidth_ = clientHeight_ = prevClientWidth_ = prevClientHeight_ = 0;
    workflow_ = {};
    config_.setDefaultPaths(startDirectory_);

    if (loadConfiguration(config_, startDirectory_) == LoadResult::Recreated) {
        window.showWindow();
        ui.message("New KS.CFG created.", "", Icon::Stop);
    }
    loadPaths(config_, startDirectory_);
    window.setCaption(kApplicationTitle);

    if (!workPathUnderStart(config_, startDirectory_)) {
        message("Startup error. Paths reset.", Icon::Stop);
        config_.setDefaultPaths(startDirectory_);
        if (auto saved = savePaths(config_, startDirectory_); !saved)
            message("\r\n" + saved.message(), Icon::Stop);
    }
    reportUnmadeDirectories();
    window.startTimer(ctl::kMainTimer, kTimerPeriodMs);

    platform::Rect rect{config_.i16(cfg::kWindowLeft), config_.i16(cfg::kWindowTop),
                        config_.i16(cfg::kWindowWidth), config_.i16(cfg::kWindowHeight)};
    display_.colours = display::storedColours(config_);
    if (config_.buttonBar() == ButtonBar::None) hideButtonBar(window, clientWidth_, clientHeight_);
    window.setWindowRect(rect);
    window.setCaption(kApplicationTitle);
    bool colourView = config_.byte(cfg::kColourTextView) == 1;
    window.checkMenuItem(cmd::kColorText, colourView);
    window.checkMenuItem(cmd::kEditBox, !colourView);
    refreshView();
    taglines_.seed(services_.clock.randomSeed());
    startedUp_ = true;
    startupPacketCheck();
    return true;
}

void App::reportUnmadeDirectories() {
    auto failed = createDirectories(config_, startDirectory_);
    if (failed.empty()) return;
    std::string text = "\r\nCould not make the directory";
    for (const auto& dir : failed) text += "\r\n" + dir;
    message(text, Icon::Stop);
}

void App::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    auto& window = services_.window;
    if (!secondCopy_ && startedUp_) {
        window.restore();
        window.repaint();
        showGoodbye();
        platform::Rect r = window.windowRect();
        config_.setWindowRect(r.x, r.y, r.w, r.h);
        bool saved = saveConfiguration(config_, startDirectory_).ok();
        saved = savePaths(config_, startDirectory_).ok() && saved;
        if (!saved) message("\r\nCould not write KS.CFG or KS.PTH in\r\n" + startDirectory_, Icon::Stop);
        saveUserList();
        if (readMarksWritten_) saveIndexFile();
        exitQuestion();
    }
    window.stopTimer(ctl::kMainTimer);
    window.hideWindow();
}

void App::exitWithConfirmation() {
    playSound(kSoundExitButton);
    if (message("\r\nExit Kestrelon?", Icon::Exclamation, Buttons::YesNo) == Answer::Yes)
        services_.window.closeWindow();
}

void App::onSize(SizeKind kind, int w, int h) {
    if (kind == SizeKind::Minimized) return;
    if (w == prevClientWidth_ && h == prevClientHeight_) return;
    int b = services_.window.borderSize();
    config_.setI16(cfg::kWindowWidth, static_cast<std::int16_t>(w + 2 * b + 2));
    config_.setI16(cfg::kWindowHeight, static_cast<std::int16_t>(h + 2 * b + 40));
    prevClientWidth_ = clientWidth_ = w;
    prevClientHeight_ = clientHeight_ = h;
    layOutChildren(services_.window, config_, w, h);
}

void App::onMove(int left, int top) {
    auto& window = services_.window;
    if (window.isMinimized() || window.isMaximized()) return;
    config_.setI16(cfg::kWindowLeft, static_cast<std::int16_t>(left));
    config_.setI16(cfg::kWindowTop, static_cast<std::int16_t>(top));
}

void App::onTimer(int timerId) {
    if (timerId != ctl::kMainTimer) return;
    packetTick();
}

void App::onCommand(int id, Notice notice) {
    if (id == ctl::kFolderCombo || id == ctl::kConferenceCombo || id == ctl::kPickCombo) {
        onComboNotice(id, notice);
        return;
    }
    if (id == ctl::kEditBox) {
        if (notice == Notice::EditChange) onEditChange();
        return;
    }
    if (notice == Notice::Clicked) commands_.dispatchButton(id);
}

void App::onMenuCommand(int id) { commands_.dispatch(id); }

void App::onMouse(const platform::MouseEvent& event) {
    // The header panel switches views; below it a click marks a line.
    if (event.y <= kHeaderHeight - 1) {
        commands_.dispatch(event.button == platform::MouseEvent::Button::Left ? cmd::kEditBox : cmd::kColorText);
        return;
    }
    auto v = displayView();
    if (v.colourTextView()) display::toggleLineMarkAt(v, event.y);
}

void App::onPaint(platform::Canvas& canvas) {
    display::paintWindow(canvas, displayView(),
                         {counts_.messages, counts_.pick, message_.conferenceName});
}


bool App::commandAvailable(int id) const { return !isGrayedItem(id) && commands_.bound(id); }

void App::bindCommands() {
    commands_.bind(cmd::kNoAction1, [] {});
    commands_.bind(cmd::kNoAction2, [] {});
    commands_.bind(cmd::kExit, [this] { exitWithConfirmation(); });
    commands_.bindButton(ctl::kButtonExit, [this] { exitWithConfirmation(); });
    commands_.bind(cmd::kHelpIndex, [this] {
        playSound(kSoundWinHelp);
        showHelp(services_.ui, services_.helpViewer, indexHelpLines());
    });
    commands_.bind(cmd::kAbout, [this] {
        playSound(kSoundWinHelp);
        AboutDialog about;
        services_.ui.runDialog(aboutTemplate(), about);
    });
    bindEditCommands();
    bindTextFileCommands();
    bindRunCommands();
    bindComboCommands();
    bindFolderCommands();
    bindDisplayCommands();
    bindPacketCommands();
    bindComposeCommands();
}

void App::bindEditCommands() {
    auto& box = services_.editBox;
    commands_.bind(cmd::kCut, [&box] { box.cut(); });
    commands_.bind(cmd::kCopy, [&box] { box.copy(); });
    commands_.bind(cmd::kPaste, [this, &box] {
        box.paste();
        if (config_.byte(cfg::kColourTextView) == 1) refreshView();
    });
    commands_.bind(cmd::kSelectAll, [&box] {
        box.setSelection(0, kSelectAllEnd);
        box.setFocus();
    });
}

void App::bindTextFileCommands() {
    commands_.bind(cmd::kImportText, [this] { importText(); });
    commands_.bind(cmd::kExportText, [this] { exportText(); });
    commands_.bind(cmd::kUserEditor, [this] { userEditor(); });
}

void App::bindRunCommands() {
    static const std::array<const char*, 8> kRunPrograms = {
        "calendar.exe", "winfile.exe", "progman.exe", "notepad.exe",
        "calc.exe",     "taskman.exe", "control.exe", "charmap.exe terminal"};
    for (int id = cmd::kRunFirst; id <= cmd::kRunLast; ++id) {
        std::string line = kRunPrograms[static_cast<std::size_t>(id - cmd::kRunFirst)];
        commands_.bind(id, [this, line] { runProgram(line); });
    }
}

void App::bindComboCommands() {
    auto& window = services_.window;
    commands_.bind(cmd::kMessagesListBox, [&window] { window.dropDown(ctl::kPickCombo); });
    commands_.bind(cmd::kConferencesListBox, [&window] { window.dropDown(ctl::kConferenceCombo); });
    commands_.bind(cmd::kDatabaseListBox, [&window] { window.dropDown(ctl::kFolderCombo); });
}

void App::onComboNotice(int id, Notice notice) {
    if (notice == Notice::KillFocus || notice == Notice::EditChange) return;
    auto& window = services_.window;
    int l = config_.i16(cfg::kListWidth);
    int w = clientWidth_, y = clientHeight_ - kComboRowHeight;
    if (notice == Notice::SelChange) {
        int index = window.list(id).selected();
        if (id == ctl::kFolderCombo)
            switchFolder();
        else if (id == ctl::kConferenceCombo)
            chooseConference(index);
        else
            chooseMessage(index);
        // A choice also closes the list: the box narrows again.
        notice = Notice::CloseUp;
    }
    bool dropped = notice == Notice::DropDown;
    if (id == ctl::kFolderCombo)
        window.move(id, 0, y, dropped ? 2 * l : l, kDroppedHeight, !dropped);
    else if (id == ctl::kConferenceCombo)
        window.move(id, l, y, dropped ? 2 * l : l, kDroppedHeight, !dropped);
    else if (dropped)
        window.move(id, 2 * (l / 2), y, w - 2 * (l / 2), kDroppedHeight, false);
    else
        window.move(id, 2 * l, y, w - 2 * l, kDroppedHeight, true);
}

std::string App::textFilePattern() const {
    return core::joinPath(startDirectory_, config_.text(cfg::kTextFileMask));
}

void App::importText() {
    auto chosen = services_.ui.openFile("Import Text", textFilePattern());
    if (!chosen) return;
    services_.editBox.hide();
    if (!loadTextFile(*chosen)) message("\r\nCannot read\r\n" + *chosen, Icon::Stop);
    auto name = chosen->substr(chosen->find_last_of('/') == std::string::npos ? 0 : chosen->find_last_of('/') + 1);
    auto dot = chosen->find('.', chosen->size() - name.size());
    config_.setText(cfg::kTextFileMask, dot == std::string::npos ? "*" : "*" + chosen->substr(dot));
    refreshView();
}

void App::exportText() {
    auto chosen = services_.ui.saveFile("Export Text", textFilePattern());
    if (!chosen) return;
    if (!saveTextBox(*chosen)) message("\r\nCannot write\r\n" + *chosen, Icon::Stop);
}

bool App::loadTextFile(const std::string& path) {
    core::LineReader reader(path);
    if (!reader.isOpen()) return false;
    busy_ = true;
    std::string text;
    while (auto line = reader.next(kImportLineWidth)) {
        std::size_t bar = line->size() > kBoxLineWidth ? line->find('|', line->size() / 2) : std::string::npos;
        if (bar == std::string::npos) {
            // A long line without a '|' after its middle stays whole.
            text += *line + "\r\n";
        } else {
            // A long picture command line stays two command lines.
            text += line->substr(0, bar) + "\r\n!" + line->substr(bar) + "\r\n";
        }
    }
    services_.editBox.replaceSelection(text);
    busy_ = false;
    return true;
}

bool App::saveTextBox(const std::string& path) {
    auto& box = services_.editBox;
    std::vector<std::string> lines;
    for (int i = 0; i < box.lineCount(); ++i) lines.push_back(box.lineText(i));
    return core::writeLines(path, lines).ok();
}

void App::userEditor() {
    auto& box = services_.editBox;
    std::string file = core::joinPath(startDirectory_, "USEREDIT.TXT");
    if (!saveTextBox(file)) {
        message("\r\nCannot write\r\n" + file, Icon::Stop);
        return;
    }
    auto argv = platform::buildArgv(config_.path(kTextEditorCommand), {}, services_.aliases);
    // The default command names the file in lower case; point it at the file we wrote.
    for (std::size_t i = 1; i < argv.size(); ++i)
        if (auto existing = core::findExisting(startDirectory_, argv[i])) argv[i] = *existing;
    bool started = !argv.empty() && services_.programs.start(argv, startDirectory_);
    if (started)
        message("\r\nWait for editor.", Icon::Information);
    else
        message("\r\nUser editor failed.", Icon::Stop);
    box.hide();
    box.setText("");
    loadTextFile(file);
    refreshView();
}

void App::runProgram(const std::string& commandLine) {
    auto argv = platform::buildArgv(commandLine, {}, services_.aliases);
    if (!argv.empty()) services_.programs.start(argv, startDirectory_); // a failure is not reported
}

} // namespace ks::shell
