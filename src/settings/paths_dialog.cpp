/*
 * Shows the directories and command lines of the configuration in one form and takes them back
 * together. OK runs accept: store checks everything and only then writes to session_.config, after
 * which rewriteBbsInformation carries the new settings into the current BBS's file. A refusal goes
 * through refuse, which tells the reason and leaves the configuration unchanged. Defaults bypasses
 * this path and changes the configuration directly, after its own check of the WORK directory.
 */
#include "settings/paths_dialog.h"

#include "core/text.h"
#include "formats/bbs_info.h"
#include "settings/path_rules.h"

namespace ks::settings {

namespace {

using namespace paths;
using model::kArchiverCommand;
using model::kUnarchiverCommand;
using platform::ControlKind;
using platform::Icon;

// The three command lines of the path table, after its five directories.
struct CommandField {
    int box;
    int slot;
    const char* label;
};
constexpr CommandField kPathCommands[] = {
    {kTerminal, model::kTerminalCommand, "Path/Name-commands to TERM program"},
    {kTextEditor, model::kTextEditorCommand, "Path/Name-commands to Ascii EDITOR"},
    {kAnsiEditor, model::kAnsiEditorCommand, "Path/Name-commands to Ansi EDITOR"},
};

constexpr int kLabelX = 10, kLabelW = 264, kEditX = 280, kEditW = 480;
constexpr int kRowTop = 12, kRowStep = 30, kRowH = 24;

// The flags go to label and box alike, so a disabled row is grayed as a whole. A maxLength of 0
// sets no limit.
void addRow(platform::DialogTemplate& t, int row, int box, const char* label, int maxLength,
            unsigned flags = 0) {
    const int y = kRowTop + kRowStep * row;
    t.controls.push_back(
        {-1, ControlKind::Static, label, {kLabelX, y + 4, kLabelW, kRowH}, flags, 0});
    t.controls.push_back(
        {box, ControlKind::Edit, "", {kEditX, y, kEditW, kRowH}, flags, maxLength});
}

platform::DialogTemplate buildPathsTemplate() {
    platform::DialogTemplate t{"SETUP", "Setup Paths", 770, 368};
    // A directory is checked whole on OK, so its box takes any length: a
    // path cut at the box's limit would name another directory.
    int row = 0;
    // WORK is shown but cannot be edited here; within this dialog only Defaults changes it.
    for (const auto& f : directoryFields())
        addRow(t, row++, directoryBox(f.slot), f.label, 0,
               f.slot == model::kWorkPath ? platform::kDisabled : 0u);
    addRow(t, row++, kArchiver, "Path/Name-commands to Archive util",
           static_cast<int>(kCommandLength));
    addRow(t, row++, kUnarchiver, "Path/Name-commands to UnArchive util",
           static_cast<int>(kCommandLength));
    for (const auto& c : kPathCommands)
        addRow(t, row++, c.box, c.label, static_cast<int>(model::cfg::kMaxPathLength));
    // The ten rows end at 12 + 30 * 10 = 312, so the buttons stand at 322 and reach 356 of the 368
    // in height. A further row needs a taller dialog.
    const int y = kRowTop + kRowStep * row + 10;
    t.controls.push_back(platform::okButton({kEditX, y, 66, 34}));
    t.controls.push_back(platform::cancelButton({kEditX + 74, y, 66, 34}));
    t.controls.push_back({kDefaults, ControlKind::Button, "Defaults", {kEditX + 148, y, 80, 34}});
    t.controls.push_back(platform::helpButton({kEditX + 236, y, 66, 34}));
    return t;
}

} // namespace

const model::DialogResource& pathsDialog() {
    static const model::DialogResource r{
        buildPathsTemplate(),
        {
            "This dialog lets you setup all the paths the program uses.",
            "Set the QWK and REP paths to those used by your telecom program,",
            "or set your telecom download/upload paths to these paths.",
            "Kestrelon will create these directories at startup if not found.",
            "Caution: The path specified by WORK is erased each session!",
        },
        "setup-paths.html"};
    return r;
}

PathsDialog::PathsDialog(model::Session& session, formats::CurrentBbs& bbs,
                         const packets::PacketFormats& formats)
    : ResourceDialog(pathsDialog(), session), session_(session), bbs_(bbs), formats_(formats) {
    onEnd(platform::kOkId, &PathsDialog::accept);
    on(kDefaults, Clicked, &PathsDialog::defaults);
}

void PathsDialog::onInit(platform::DialogHost& host) {
    show(host);
}

// Reads from the configuration, so any text typed but not yet stored is replaced.
void PathsDialog::show(platform::DialogHost& host) {
    const auto& config = session_.config;
    for (const auto& f : directoryFields())
        host.setText(directoryBox(f.slot), config.path(f.slot));
    host.setText(kArchiver, config.packetInfo(kArchiverCommand));
    host.setText(kUnarchiver, config.packetInfo(kUnarchiverCommand));
    for (const auto& c : kPathCommands)
        host.setText(c.box, config.path(c.slot));
}

// The rewrite takes its commands from session_.config and so must follow store. If it fails, the
// user is told but OK still goes through, as the configuration has already changed.
bool PathsDialog::accept(platform::DialogHost& host) {
    if (!store(host)) return false;
    rewriteBbsInformation();
    return true;
}

// The result is false in every case, so a check can report and leave in one return. Box 0 means no
// single field is to blame and the focus stays where it is.
bool PathsDialog::refuse(platform::DialogHost& host, int box, const std::string& why) {
    session_.message(why, Icon::Stop);
    if (box != 0) host.setFocus(box);
    return false;
}

// Works in passes: the text of all directories, the WORK clash, the disk, and last the
// configuration. A refusal in any of the first three leaves the configuration as it was, though
// directories already made for earlier fields remain on disk.
bool PathsDialog::store(platform::DialogHost& host) {
    auto& config = session_.config;
    DirectoryPaths dirs;
    for (const auto& f : directoryFields()) {
        const int box = directoryBox(f.slot);
        auto& path = dirs[static_cast<std::size_t>(f.slot)];
        path = host.text(box);
        if (auto why = pathTextRefusal(f.label, path)) return refuse(host, box, *why);
    }
    // Needed although the WORK box is disabled, because another directory can be moved onto WORK.
    if (auto why = workPathClash(dirs, session_.startDirectory)) return refuse(host, 0, *why);
    // A changed directory is made at once, so the next packet is looked for
    // where the user said and a place that cannot hold files is never taken.
    for (const auto& f : directoryFields()) {
        const auto& path = dirs[static_cast<std::size_t>(f.slot)];
        // An unchanged directory is not checked again, so one that is out of reach at the moment
        // does not block other changes. The comparison needs the old values and therefore has to
        // come before setPath.
        if (path == config.path(f.slot)) continue;
        if (auto why = prepareDirectory(f.label, path))
            return refuse(host, directoryBox(f.slot), *why);
    }

    for (const auto& f : directoryFields())
        config.setPath(f.slot, dirs[static_cast<std::size_t>(f.slot)]);
    // Unlike directories, which are refused when too long, command lines are cut to the length
    // their slot holds.
    config.setPacketInfo(kArchiverCommand, core::cut(host.text(kArchiver), kCommandLength));
    config.setPacketInfo(kUnarchiverCommand, core::cut(host.text(kUnarchiver), kCommandLength));
    for (const auto& c : kPathCommands)
        config.setPath(c.slot, core::cut(host.text(c.box), model::cfg::kMaxPathLength));
    return true;
}

// The current BBS's information file keeps its own pair of commands.
void PathsDialog::rewriteBbsInformation() {
    // The ID becomes a file name through deriveNames, so with an empty or unsuitable one there is
    // no file to rewrite.
    const std::string id = bbs_.bbsId();
    if (id.empty() || !formats::isPlainBbsId(id)) return;
    const std::string file = formats::deriveNames(id).infoFile;
    switch (formats::rewriteBbsInformation(session_.startDirectory, file, session_.config)) {
    case formats::RewriteResult::Rewritten:
        break;
    case formats::RewriteResult::NotFound:
        session_.message("Not found error.", Icon::Stop);
        break;
    case formats::RewriteResult::Failed:
        session_.message("\r\nCould not rewrite " + file + " in\r\n" + session_.startDirectory,
                         Icon::Stop);
        break;
    }
}

// The defaults are in force at once, even when the dialog is then cancelled.
void PathsDialog::defaults(platform::DialogHost& host) {
    if (session_.message("\r\nReset all paths to defaults?", Icon::Question,
                         platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    auto& config = session_.config;
    // The default paths are worked out in a scratch record first, so a refusal can still leave the
    // configuration untouched.
    model::ConfigRecord fresh;
    fresh.setDefaultPaths(session_.startDirectory);
    const std::string work = fresh.path(model::kWorkPath);
    // Only a WORK that moves needs the check: the default directory may hold files that are not a
    // packet's, and WORK is erased each session. If WORK is already there, nothing new is put at
    // risk.
    if (!samePlace(work, config.path(model::kWorkPath)))
        if (auto why = workDirectoryRefusal(work, formats_)) {
            session_.message(*why + "\r\nThe paths are left as they were.", Icon::Stop);
            return;
        }
    config.setDefaultPaths(session_.startDirectory);
    // Without this the boxes would keep the old paths, and a following OK would store them again.
    show(host);
}

} // namespace ks::settings
