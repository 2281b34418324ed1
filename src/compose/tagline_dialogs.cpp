/*
 * Runs two dialogs over tagline files: one offers a tagline to steal and hands back the user's
 * answer, the other edits and browses a whole file. In the manager, lines read from disk go into
 * whole_, which is then copied to the list control. An edit changes whole_ first, is written to
 * the file, and is shown only once that write has succeeded. A search replaces just the shown
 * list, so whole_ keeps the full contents for the next write. The count and position in
 * main_.state.taglines describe the shown list and drive Next and Last.
 */
#include "compose/tagline_dialogs.h"

#include <algorithm>

#include "compose/taglines.h"
#include "core/files.h"
#include "core/text.h"
#include "model/application.h"

namespace ks::compose {

namespace cfg = model::cfg;
using core::StringList;
using platform::ControlKind;
using platform::Icon;

namespace {

using namespace tagman;

// The edit field carries the kMaxText limit as its last value; StealDialog::take() cuts the text
// to the same limit when it reads it back.
platform::DialogTemplate buildStealTemplate() {
    platform::DialogTemplate t{"STEALTAG", "Stealing Tagline...", 520, 150};
    t.controls = {
        {-1, ControlKind::Static, "Tagline:", {10, 14, 60, 20}},
        {steal::kText,
         ControlKind::Edit,
         "",
         {74, 10, 436, 24},
         0,
         static_cast<int>(steal::kMaxText)},
        {steal::kStopStealing, ControlKind::CheckBox, "Stop Stealing!", {74, 44, 150, 22}},
        {steal::kStopAsking, ControlKind::CheckBox, "Stop Asking!", {240, 44, 150, 22}},
        platform::okButton({74, 90, 64, 40}),
        {steal::kIgnore, ControlKind::Button, "Ignore", {146, 90, 64, 40}},
        platform::cancelButton({218, 90, 64, 40}),
        platform::helpButton({290, 90, 64, 40}),
    };
    return t;
}

platform::DialogTemplate buildManagerTemplate() {
    platform::DialogTemplate t;
    t.name = "TAGLINES";
    t.caption = "Setup Taglines";
    // Wide enough that every option's text shows whole.
    t.width = 600;
    t.height = 246;
    // The four mode buttons need consecutive ids in this order, since the handlers compute the
    // stored mode as the id minus kModeDontChange and ok() loops from the first id to the last.
    t.controls = {
        platform::comboEdit(kList, {10, 10, 580, 200}, static_cast<int>(kMaxEntry)),
        {kFiles, ControlKind::ComboBox, "", {10, 44, 160, 200}, platform::kSorted},
        {-1, ControlKind::Frame, "Actions", {180, 40, 180, 132}},
        {kModeDontChange,
         ControlKind::RadioButton,
         "Don't Change",
         {190, 62, 160, 22},
         platform::kGroupStart},
        {kModeSequence, ControlKind::RadioButton, "Pick in Sequence", {190, 88, 160, 22}},
        {kModeRandom, ControlKind::RadioButton, "Pick at Random", {190, 114, 160, 22}},
        {kModeBestMatch, ControlKind::RadioButton, "Guess Best Match", {190, 140, 160, 22}},
        {-1, ControlKind::Frame, "Options", {370, 40, 220, 132}},
        {kAutoGrab, ControlKind::CheckBox, "Auto-Grab Tagline", {380, 62, 205, 22}},
        {kAskGrab, ControlKind::CheckBox, "Ask When Auto-Grabbing", {380, 88, 205, 22}},
        {kConferenceSpecific, ControlKind::CheckBox, "Conference Specific", {380, 114, 205, 22}},
        {-1, ControlKind::Static, "Total:", {10, 84, 50, 20}},
        {kTotal, ControlKind::Static, "0", {64, 84, 60, 20}},
        {kNext, ControlKind::Button, "Next", {10, 112, 76, 30}},
        {kLast, ControlKind::Button, "Last", {94, 112, 76, 30}},
        {kSearch, ControlKind::PictureButton, "Search", {10, 150, 160, 30}},
        {kAdd, ControlKind::Button, "Add", {10, 200, 76, 34}},
        {kErase, ControlKind::Button, "Erase", {94, 200, 76, 34}},
        {kImport, ControlKind::Button, "Import", {180, 200, 76, 34}},
        platform::helpButton({264, 200, 76, 34}),
        platform::okButton({514, 200, 76, 34}),
    };
    return t;
}

// Both sides are upper-cased before the search. An empty part would match every text, which is why
// search() turns an empty string away before it gets here.
bool containsIgnoreCase(std::string_view text, std::string_view part) {
    return core::toUpper(text).find(core::toUpper(part)) != std::string::npos;
}

// Keeps what follows the last slash, so "/a/b/x.tag" gives "x.tag"; a path without a slash comes
// back unchanged. The file box holds such bare names, and pathOf() turns them into paths again.
std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The resource is built on the first call and lives until the program ends, so the returned
// reference stays valid for every later dialog.
const model::DialogResource& stealDialog() {
    static const model::DialogResource r{
        buildStealTemplate(),
        {
            "To \"steal\" the tagline you see, click on OK.",
            "You may edit or create the tagline before stealing.",
            "To stop seeing this unwanted tagline, click on Ignore button.",
            "To stop this entire process, click on Stop Stealing.",
            "To auto-steal without this dialog, click on Stop Asking.",
        },
        "steal-tagline.html"};
    return r;
}

StealDialog::StealDialog(Host& main, std::string buffer)
    : ResourceDialog(stealDialog(), main.session), main_(main), buffer_(std::move(buffer)) {
    // OK reads the controls before releasing, while Ignore only releases; the edited text and the
    // two check boxes therefore reach the dialog's results and the configuration through OK alone.
    onEnd(platform::kOkId, &StealDialog::take);
    onEnd(steal::kIgnore, &StealDialog::release);
}

void StealDialog::onInit(DialogHost& host) {
    // The trimmed text is kept apart from the edit field, so that Ignore can report the tagline as
    // it was offered, whatever the user has typed since.
    offered_ = core::rightTrim(buffer_);
    host.setText(steal::kText, offered_);
    const auto& config = main_.session.config;
    host.setChecked(steal::kStopStealing, config.flag(cfg::kAutoGrabOff));
    host.setChecked(steal::kStopAsking, config.flag(cfg::kAskGrabOff));
    // The timer flags are saved before they are cleared; the other way round, the earlier flags
    // would be lost.
    held_ = main_.timerFlags();
    main_.setTimerFlags({});
}

void StealDialog::take(DialogHost& host) {
    taken_ = core::cut(host.text(steal::kText), steal::kMaxText);
    auto& config = main_.session.config;
    config.setFlag(cfg::kAutoGrabOff, host.checked(steal::kStopStealing));
    config.setFlag(cfg::kAskGrabOff, host.checked(steal::kStopAsking));
    release();
}

// Take returns the text as edited, Ignore the text as offered, and any other way of closing
// returns Cancel with an empty text.
StealResult runStealDialog(Host& main, const std::string& buffer) {
    StealDialog dialog(main, buffer);
    const int result = stealDialog().run(main.session.ui(), dialog);
    if (result == 1) return {StealAnswer::Take, dialog.taken()};
    if (result == steal::kIgnore) return {StealAnswer::Ignore, dialog.offered()};
    return {StealAnswer::Cancel, {}};
}

const model::DialogResource& taglineManagerDialog() {
    static const model::DialogResource r{
        buildManagerTemplate(),
        {
            "This dialog lets you pick taglines using the drop-down list.",
            "You can create new tags and edit old ones.",
            "The pushbuttons on left pick the mode to use when sending.",
            "You can import an ASCII list of tags using the import button.",
            "Above the next and last buttons is shown the number of taglines.",
        },
        "taglines.html"};
    return r;
}

std::string TaglineManager::pathOf(const std::string& name) const {
    return core::resolveName(main_.session.startDirectory, name);
}

// Replaces whole_ with the lines of the named file and shows them. Lines of fewer than two
// characters are left out, so the next writeFile() drops them from the file too.
void TaglineManager::loadFile(DialogHost& host, const std::string& name) {
    whole_.clear();
    for (auto& line : readTaglineLines(pathOf(name)))
        if (line.size() > 1) whole_.add(std::move(line));
    showWhole(host);
}

void TaglineManager::showWhole(DialogHost& host) {
    host.list(kList).assign(whole_);
    filtered_ = false;
    showCount(host);
}

// Counts the shown list, not whole_. After a search that finds 3 of 200 taglines the total reads
// 3, and step() stops at the third match.
void TaglineManager::showCount(DialogHost& host) {
    main_.state.taglines.count = host.list(kList).count();
    host.setText(kTotal, std::to_string(main_.state.taglines.count));
}

// An index outside the list, such as a failed lookup or 0 in an empty list, clears the selection
// and returns before the edit text is set. Otherwise the entry is selected and its text put into
// the edit field.
void TaglineManager::selectEntry(DialogHost& host, int index) {
    StringList& list = host.list(kList);
    if (index < 0 || index >= list.count()) {
        list.select(StringList::kNone);
        return;
    }
    list.select(index);
    host.setText(kList, std::string(list.get(index)));
}

// A name missing from the file list is added first, so the current tagline file can be selected
// even when the directory search did not find it.
void TaglineManager::selectFileName(DialogHost& host, const std::string& name) {
    StringList& files = host.list(kFiles);
    int at = files.findExact(name);
    if (at == StringList::kNone) at = files.add(name);
    files.select(at);
}

// Writes all of whole_ to the file named in the file box, even while the list shows only search
// matches. On failure the user has already been told when this returns false, and the callers
// reload the file to bring whole_ back in line with the disk.
bool TaglineManager::writeFile(DialogHost& host) {
    const std::string path = pathOf(host.text(kFiles));
    if (core::writeLines(path, whole_.items())) return true;
    tell(main_.session.ui(), "\r\nCannot write\r\n" + path, Icon::Stop);
    return false;
}

TaglineManager::TaglineManager(Host& main)
    : ResourceDialog(taglineManagerDialog(), main.session), main_(main) {
    on(kList, SelChange, [this](DialogHost& host) {
        // With nothing selected the position becomes 0, so it never turns negative here.
        main_.state.taglines.chooserPosition = std::max(host.list(kList).selected(), 0);
    });
    on(kFiles, SelChange, &TaglineManager::chooseFile);
    // A click stores the mode at once, without waiting for OK.
    for (int mode : {kModeDontChange, kModeSequence, kModeRandom, kModeBestMatch})
        on(mode, Clicked, [this, mode](DialogHost&) {
            main_.session.config.setByte(cfg::kTaglineMode,
                                         static_cast<std::uint8_t>(mode - kModeDontChange));
        });
    on(kConferenceSpecific, Clicked, &TaglineManager::switchConferenceSpecific);
    on(kAdd, Clicked, &TaglineManager::add);
    on(kErase, Clicked, &TaglineManager::erase);
    on(kImport, Clicked, &TaglineManager::importFile);
    on(kNext, Clicked, [this](DialogHost& host) { step(host, 1); });
    on(kLast, Clicked, [this](DialogHost& host) { step(host, -1); });
    on(kSearch, Clicked, &TaglineManager::search);
    on(platform::kOkId, Clicked, &TaglineManager::ok);
}

void TaglineManager::onInit(DialogHost& host) {
    auto& config = main_.session.config;
    const std::string current = fileNameOf(currentTaglineFile(main_));
    loadFile(host, current);
    for (const auto& f : core::findFiles(main_.session.startDirectory, kTaglinePattern))
        host.list(kFiles).add(f.name);

    const std::string tagline = config.text(cfg::kCurrentTagline);
    // Looked up by prefix because ok() stores at most kMaxTagline characters: a longer entry can
    // still be found by its stored beginning.
    int at = whole_.findPrefix(tagline);
    if (at == StringList::kNone && !tagline.empty()) {
        // A current tagline the file lacks is added in memory only. It reaches the disk with the
        // next successful writeFile(), and a reload before that drops it.
        at = whole_.add(tagline);
        showWhole(host);
        main_.state.taglines.chooserPosition = at;
    }
    selectEntry(host, at);
    showCount(host);
    selectFileName(host, current);
    // A stored mode above 3 is treated as 3: a 7 checks the last button, and OK then stores 3.
    host.setChecked(kModeDontChange + std::clamp<int>(config.byte(cfg::kTaglineMode), 0, 3), true);
    // The configuration holds these two options as "off" flags, so they are inverted here and
    // again in ok().
    host.setChecked(kAutoGrab, !config.flag(cfg::kAutoGrabOff));
    host.setChecked(kAskGrab, !config.flag(cfg::kAskGrabOff));
    host.setChecked(kConferenceSpecific, config.flag(cfg::kConferenceTaglines));
}

void TaglineManager::onMouse(DialogHost& host, int id, const platform::MouseEvent& event) {
    (void)event;
    if (id != 0) return; // only the background
    chooseTagline(main_);
    selectEntry(host, main_.state.taglines.chooserPosition);
}

void TaglineManager::chooseFile(DialogHost& host) {
    loadFile(host, host.text(kFiles));
    const int at = whole_.findExact(main_.session.config.text(cfg::kCurrentTagline));
    // When the current tagline is not in the newly chosen file, the first entry is selected
    // instead; for an empty file, selectEntry() finds 0 out of range and clears the selection.
    selectEntry(host, at == StringList::kNone ? 0 : at);
}

void TaglineManager::switchConferenceSpecific(DialogHost& host) {
    main_.session.config.setFlag(cfg::kConferenceTaglines, host.checked(kConferenceSpecific));
    // The file name must be selected before chooseFile() runs, because chooseFile() takes the file
    // to load from the file box.
    selectFileName(host, fileNameOf(currentTaglineFile(main_)));
    // The list follows the file list, so a later write never puts one file's
    // taglines into another.
    chooseFile(host);
}

void TaglineManager::add(DialogHost& host) {
    const std::string text = core::cut(host.text(kList), kMaxEntry);
    if (text.empty()) {
        tell(main_.session.ui(), "\r\n\r\nNothing to add!", Icon::Information);
        return;
    }
    if (whole_.findPrefix(text) != StringList::kNone) {
        tell(main_.session.ui(), "\r\nThat tagline already exists!", Icon::Information);
        return;
    }
    // The index refers to whole_, so it can be used for the list only after showWhole() has copied
    // whole_ there and replaced any search result.
    const int at = whole_.add(text);
    // The list shows what the file holds, so a tagline not saved is not shown.
    if (!writeFile(host)) return loadFile(host, host.text(kFiles));
    showWhole(host);
    selectEntry(host, at);
    main_.state.taglines.chooserPosition = at;
}

void TaglineManager::erase(DialogHost& host) {
    const std::string text = host.text(kList);
    if (text.empty()) {
        tell(main_.session.ui(), "Nothing to erase!", Icon::Information);
        return;
    }
    const int at = whole_.findPrefix(text);
    if (at == StringList::kNone) {
        tell(main_.session.ui(), "That string hasn't been Added yet!", Icon::Information);
        return;
    }
    whole_.remove(at);
    if (!writeFile(host)) return loadFile(host, host.text(kFiles));
    showWhole(host);
    // After the last entry the one before it takes its place.
    const int next = std::min(at, whole_.count() - 1);
    if (next < 0) host.setText(kList, "");
    selectEntry(host, next);
    main_.state.taglines.chooserPosition = std::max(next, 0);
}

void TaglineManager::importFile(DialogHost& host) {
    auto chosen = main_.session.ui().openFile(
        "Import Taglines", core::joinPath(main_.session.startDirectory, "*.tag"));
    // Leaving the file dialog without a choice changes nothing.
    if (!chosen) return;
    // The imported lines join the taglines already in whole_, and the combined list is written to
    // the file in the file box, not to the imported one.
    for (auto& line : readTaglineLines(*chosen))
        if (line.size() > 1) whole_.append(std::move(line));
    if (!writeFile(host)) return loadFile(host, host.text(kFiles));
    showWhole(host);
}

void TaglineManager::step(DialogHost& host, int by) {
    TaglineState& state = main_.state.taglines;
    // With a count of 5, Next is refused at position 4 and Last at position 0. With a count of 0
    // both are refused, since 0 >= -1 and 0 <= 0, so selectEntry() is not asked for an entry of an
    // empty list.
    const bool atEnd =
        by > 0 ? state.chooserPosition >= state.count - 1 : state.chooserPosition <= 0;
    if (atEnd) {
        main_.session.playSound(kRefusalSound);
        return;
    }
    state.chooserPosition += by;
    selectEntry(host, state.chooserPosition);
}

void TaglineManager::search(DialogHost& host) {
    auto text = main_.session.ui().input(model::kApplicationTitle, "Enter search text", "");
    if (!text) return;
    const std::string wanted = core::cut(*text, kMaxEntry);
    if (wanted.empty()) {
        tell(main_.session.ui(), "Nothing to search for!", Icon::Information);
        return;
    }
    StringList found(true);
    // Searches the file on disk rather than the shown list, so a second search covers the whole
    // file again instead of narrowing the first result.
    for (auto& line : readTaglineLines(pathOf(host.text(kFiles))))
        if (containsIgnoreCase(line, wanted)) found.add(std::move(line));
    if (!found.empty()) {
        host.list(kList).assign(std::move(found));
        filtered_ = true;
        showCount(host);
        selectEntry(host, 0);
        main_.state.taglines.chooserPosition = 0;
        return;
    }
    tell(main_.session.ui(), "Search string not found.", Icon::Exclamation);
    // A failed search returns to the current tagline file, even if another file was chosen in the
    // box, and shows it in full, which also ends an earlier filtered view.
    const std::string current = fileNameOf(currentTaglineFile(main_));
    selectFileName(host, current);
    loadFile(host, current);
    selectEntry(host, main_.state.taglines.chooserPosition);
}

void TaglineManager::ok(DialogHost& host) {
    auto& config = main_.session.config;
    config.setText(cfg::kCurrentTagline, core::cut(host.text(kList), kMaxTagline));
    // If no mode button is checked, the stored mode stays as it is.
    for (int id = kModeDontChange; id <= kModeBestMatch; ++id)
        if (host.checked(id))
            config.setByte(cfg::kTaglineMode, static_cast<std::uint8_t>(id - kModeDontChange));
    config.setFlag(cfg::kAutoGrabOff, !host.checked(kAutoGrab));
    config.setFlag(cfg::kAskGrabOff, !host.checked(kAskGrab));
    config.setFlag(cfg::kConferenceTaglines, host.checked(kConferenceSpecific));
    // Closing comes last, after every control has been read.
    host.end(platform::kOkId);
}

// The dialog's result is not needed, because the handlers and ok() have already stored the user's
// choices in the configuration and the tagline file.
void runTaglineManager(Host& main) {
    TaglineManager dialog(main);
    taglineManagerDialog().run(main.session.ui(), dialog);
}

void taglinesCommand(Host& main) {
    main.session.playSound(kTaglinesSound);
    runTaglineManager(main);
}

} // namespace ks::compose
