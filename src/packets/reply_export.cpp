/*
 * Lists the outboxes and reply packets in a dialog, packs the messages of a chosen outbox into a
 * reply packet, and deletes either kind of file. An export runs in a fixed order: choose the
 * messages, select the BBS, provide a message file, let the packet format prepare the packet, run
 * the archiver, and only then stamp the messages as exported. Those stamps are read back to choose
 * the default button, ask before a second export and word the state line. The two lists share one
 * selection, which decides what Export and Delete act on. The user-telecom entry point starts the
 * terminal program and opens the same dialog when reply packets are waiting.
 */
#include "packets/reply_export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/save_file.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "model/message_box.h"
#include "packets/reply_headers.h"

namespace ks::packets {

using core::StringList;
using platform::ControlKind;
using platform::DialogHost;
using platform::Icon;

namespace {

constexpr const char* kOutboxPattern = "*.MSG";
// Used only to see whether packets are waiting after the terminal program was started; the REP
// list itself is filled with kAllPattern and so shows files with other extensions too.
constexpr const char* kRepPattern = "*.REP";
constexpr const char* kAllPattern = "*.*";
// "." and ".." are no files to list.
constexpr std::size_t kShortestName = 3;

platform::DialogTemplate buildTemplate(const PacketFormats& formats) {
    using D = ReplyExportDialog;
    platform::DialogTemplate t;
    t.name = "EXPORT";
    t.caption = "Outbox/Rep Manager";
    t.width = 450;
    t.height = 318;
    auto add = [&t](int id, ControlKind kind, const char* text, platform::Rect r,
                    unsigned flags = 0) {
        t.controls.push_back({id, kind, text, r, flags, 0});
    };
    // The frames carry id -1 because no handler or list lookup refers to them.
    add(-1, ControlKind::Frame, "OUTBOX", {10, 8, 210, 190});
    add(D::kOutboxList, ControlKind::ListBox, "", {20, 28, 190, 160},
        platform::kSorted | platform::kNotify);
    add(-1, ControlKind::Frame, "REP", {230, 8, 210, 190});
    add(D::kRepList, ControlKind::ListBox, "", {240, 28, 190, 160},
        platform::kSorted | platform::kNotify);
    add(D::kEraseAllReps, ControlKind::CheckBox, "Erase all reps", {20, 206, 190, 22},
        platform::kDisabled);
    add(D::kExportAllOutboxes, ControlKind::CheckBox, "Export all outboxes", {240, 206, 190, 22},
        platform::kDisabled);
    // What became of the selected outbox's messages.
    add(D::kOutboxState, ControlKind::Static, "", {10, 236, 430, 20});
    // The format buttons start at 10 and advance by 72, so two of them (10 and 82) fit before
    // Delete at 154. A third would land exactly on Delete.
    int x = 10;
    for (const auto* format : formats.all()) {
        // A format that has no reply button takes no place in the row; the constructor skips the
        // same formats when it registers handlers.
        auto button = format->replyButton();
        if (!button) continue;
        t.controls.push_back(
            {button->id, ControlKind::Button, button->label, {x, 268, 66, 38}, 0, 0});
        x += 72;
    }
    add(D::kDelete, ControlKind::Button, "Delete", {154, 268, 66, 38});
    add(D::kBackup, ControlKind::Button, "Backup", {226, 268, 66, 38});
    add(D::kHelp, ControlKind::Button, "Help", {298, 268, 66, 38});
    add(D::kDone, ControlKind::DefaultButton, "Done", {374, 268, 66, 38}, platform::kDefault);
    return t;
}

// Makes the button the only default one.
void makeDefault(platform::DialogTemplate& t, int id) {
    // Kind and flag are changed together so that they agree for every control. An id that is not
    // in the template leaves the dialog with no default button at all.
    for (auto& c : t.controls) {
        const bool wanted = c.id == id;
        if (c.kind == ControlKind::DefaultButton && !wanted) c.kind = ControlKind::Button;
        if (wanted) c.kind = ControlKind::DefaultButton;
        c.flags = wanted ? (c.flags | platform::kDefault) : (c.flags & ~platform::kDefault);
    }
}

std::string plural(int n, const char* one, const char* many) {
    // Only 1 takes the singular, so zero reads "0 messages".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The newest export of the messages (stamps compare by year, then date, then time).
// The newest stamp of the kind (exported or sent) among the messages.
const folders::ExportStamp*
newestStamp(const std::vector<folders::OutboxMessage>& messages,
            std::optional<folders::ExportStamp> folders::OutboxMessage::*stamp) {
    // The result points into the caller's vector and is valid only as long as that vector is
    // neither changed nor destroyed. It stays null when no message has the stamp.
    const folders::ExportStamp* newest = nullptr;
    // The year is taken from position 6 of the date and put in front, so the keys compare as plain
    // text: "12-31-2023" gives a key starting with 2023 and sorts before "01-01-2024". The
    // std::min keeps substr from throwing on a date shorter than six characters.
    auto key = [](const folders::ExportStamp& s) {
        return s.date.substr(std::min<std::size_t>(6, s.date.size())) + s.date + s.time;
    };
    for (const auto& m : messages)
        if (const auto& s = m.*stamp; s && (!newest || key(*s) > key(*newest))) newest = &*s;
    return newest;
}

const folders::ExportStamp* newestExport(const std::vector<folders::OutboxMessage>& messages) {
    return newestStamp(messages, &folders::OutboxMessage::exported);
}

// Returns copies in outbox order, so callers may change or drop the result without touching the
// list they passed.
std::vector<folders::OutboxMessage> exportedOf(const std::vector<folders::OutboxMessage>& all) {
    std::vector<folders::OutboxMessage> out;
    for (const auto& m : all)
        if (m.exported) out.push_back(m);
    return out;
}

// A program's error output as message lines: "\r\n" between its lines,
// none after the last.
std::string shownReason(const std::string& output) {
    // Every '\r' is dropped and every '\n' becomes "\r\n", so both line-ending styles come out
    // alike: "a\nb\n" ends as "a\r\nb" once the trailing white space is cut.
    std::string out;
    for (char c : output)
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // above 127 can have.
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

// A directory inside the start directory by its path from there ("REP"),
// any other whole.
std::string shownDirectory(const std::string& dir, const std::string& startDir) {
    namespace fs = std::filesystem;
    // The comparison works on the path text alone and does not look at the disk. With the start
    // directory "/ks", "/ks/REP" becomes "REP", while "/mail" becomes "../mail" and is therefore
    // shown whole.
    const fs::path relative =
        fs::path(dir).lexically_normal().lexically_relative(fs::path(startDir).lexically_normal());
    // An empty result means that no relative path exists, such as between an absolute and a
    // relative path; "." is the start directory itself.
    if (relative.empty() || *relative.begin() == ".." || relative == ".") return dir;
    return relative.string();
}

folders::ExportStamp stampNow(const platform::Clock& clock, const std::string& packet) {
    return folders::stampAt(clock.now(), packet);
}

std::string baseOf(const std::string& name) {
    // Cuts at the first dot, not the last: "ABC.DEF.MSG" gives "ABC". Without a dot the whole name
    // is returned.
    return name.substr(0, name.find('.'));
}

} // namespace

model::DialogResource replyExportDialogFor(const std::string& startDir,
                                           const PacketFormats& formats) {
    model::DialogResource r = replyExportDialog(formats);
    const std::string dir = folders::outboxDirectory(startDir);
    // One outbox with a message not yet exported is enough to make Export the default button, so
    // the search stops there. An outbox without messages does not count (0 < 0 is false), and if
    // none qualifies, Done stays the default.
    for (const auto& e : core::findFiles(dir, kOutboxPattern)) {
        const auto messages = folders::readOutboxMessages(core::joinPath(dir, e.name));
        if (exportedOf(messages).size() < messages.size()) {
            makeDefault(r.dialog, ReplyExportDialog::kExport);
            break;
        }
    }
    return r;
}

std::string exportedAgainQuestion(const std::vector<folders::OutboxMessage>& exported) {
    // Counts only the stamped messages, so the caller may pass a full outbox or a list already
    // filtered. Three of them give "3 messages were already exported on ... Export them again?".
    const int n = static_cast<int>(exportedOf(exported).size());
    const folders::ExportStamp* newest = newestExport(exported);
    return plural(n, "message was", "messages were") + " already exported on " +
           (newest ? newest->when() : std::string()) + ". Export " + (n == 1 ? "it" : "them") +
           " again?";
}

std::string packetWrittenText(const std::string& packet, const std::string& repDir, int messages) {
    return packet + " written to " + repDir + " (" + plural(messages, "message", "messages") + ")";
}

std::string outboxStateText(const std::string& name,
                            const std::vector<folders::OutboxMessage>& messages) {
    const int total = static_cast<int>(messages.size());
    const int done = static_cast<int>(exportedOf(messages).size());
    if (total == 0) return name + ": no messages";
    if (done == 0)
        return name + ": " + plural(total, "message", "messages") + ", none exported yet";
    // Cannot be null here: done is above zero, so at least one message carries an export stamp.
    const folders::ExportStamp* newest = newestExport(messages);
    const std::string when = " exported on " + newest->when() + " in " + newest->packet;
    // With 2 of 5 messages exported the text reads "NAME: 2 of 5 exported on ... in ...". The date
    // and packet are those of the newest export, even when the messages went out in several.
    std::string text = total == 1      ? name + ": 1 message," + when
                       : done == total ? name + ": all " + std::to_string(total) + when
                                       : name + ": " + std::to_string(done) + " of " +
                                             std::to_string(total) + when;
    // What the BBS confirmed it took, from the sent record of the mail run.
    const auto sent =
        std::count_if(messages.begin(), messages.end(),
                      [](const folders::OutboxMessage& m) { return m.sent.has_value(); });
    // The sent part is added only when some message has a sent stamp, so "0 sent" is never shown.
    if (const auto* last = newestStamp(messages, &folders::OutboxMessage::sent))
        text += "; " + std::to_string(sent) + " sent on " + last->when();
    return text;
}

model::DialogResource replyExportDialog(const PacketFormats& formats) {
    return {buildTemplate(formats),
            {
                "Here you can export any OUTBOX messages to a reply packet",
                "whenever you wish. Click on the outbox and then on Export.",
                "If you use the user-telecom feature in Setup|Paths, this",
                "dialog will come up to remind you to erase the old outbox.",
                "To delete an OUTBOX or REP packet, click on it and then on Erase.",
            },
            "outbox-rep-manager.html"};
}

std::vector<std::string> terminalArgv(const std::string& terminalCommand,
                                      const platform::AliasTable& aliases) {
    return platform::buildArgv(terminalCommand, {}, aliases);
}

std::string ReplyExportDialog::repDir() const {
    // Read from the configuration at each call rather than kept, so a path changed while the
    // dialog is open is picked up.
    return ctx_.config.path(model::kRepPath);
}
std::string ReplyExportDialog::workDir() const {
    return ctx_.config.path(model::kWorkPath);
}

void ReplyExportDialog::tell(std::string_view text, Icon icon) {
    model::tell(ctx_.ui, std::string(text), icon);
}

// ReplyExportResource has to be constructed before ResourceDialog, which is handed the resource
// that the first base builds.
ReplyExportDialog::ReplyExportDialog(ReplyExportContext& ctx, ReplyExportOps& ops)
    : ReplyExportResource{replyExportDialog(ctx.formats)},
      ResourceDialog(ReplyExportResource::resource, ctx.ui, ctx.helpViewer), ctx_(ctx), ops_(ops) {
    for (int listId : {kOutboxList, kRepList})
        on(listId, SelChange, [this, listId](DialogHost& host) { selected(host, listId); });
    // Each format with a button gets its own handler, which holds a pointer to the format; the
    // formats must therefore outlive the dialog.
    for (const PacketFormat* format : ctx.formats.all())
        if (const auto button = format->replyButton())
            on(button->id, Clicked,
               [this, format](DialogHost& host) { exportSelected(host, *format); });
    on(kDelete, Clicked, &ReplyExportDialog::remove);
    on(kBackup, Clicked, [this](DialogHost&) {
        model::tell(ctx_.ui, std::string(kBackupLaterText), Icon::Information);
    });
}

void ReplyExportDialog::onInit(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    StringList& rep = host.list(kRepList);
    for (const auto& e : core::findFiles(folders::outboxDirectory(ctx_.startDir), kOutboxPattern))
        outbox.add(e.name);
    for (const auto& e : core::findFiles(repDir(), kAllPattern))
        if (e.name.size() >= kShortestName) rep.add(e.name);
    // Selects only after both lists are filled. The first outbox is preferred, and a REP file is
    // selected only when there are no outboxes.
    selectFirst(host, kOutboxList, kRepList);
    showOutboxState(host);
}

// One selection between the two lists.
void ReplyExportDialog::selected(DialogHost& host, int listId) {
    // A change that leaves this list without a selection does not clear the other list.
    if (host.list(listId).selected() != StringList::kNone)
        host.list(listId == kOutboxList ? kRepList : kOutboxList).select(StringList::kNone);
    showOutboxState(host);
}

void ReplyExportDialog::exportSelected(DialogHost& host, const PacketFormat& format) {
    StringList& outbox = host.list(kOutboxList);
    if (outbox.empty()) {
        // The button can be dereferenced without a test because this handler is registered only
        // for formats that have one.
        tell(format.replyButton()->nothingToExport, Icon::Information);
        return;
    }
    // A REP entry is selected: there is no outbox to take.
    const std::string entry(outbox.get(outbox.selected()));
    // The file name up to its first dot serves as the BBS id. It has to pass isPlainBbsId before
    // it is used to select the BBS and to build the path of the message file.
    const std::string bbsId = baseOf(entry);
    if (outbox.selected() == StringList::kNone || !formats::isPlainBbsId(bbsId)) {
        tell(kNothingToExportText, Icon::Information);
        return;
    }
    const std::string outboxPath = core::joinPath(folders::outboxDirectory(ctx_.startDir), entry);
    // Asked before selectBbs, so a user who cancels stays with the BBS that was current.
    const Choice choice = chooseMessages(outboxPath);
    if (choice.cancelled) return;
    // The archiver of the BBS current now: the exported one's is read only afterwards.
    const std::string archiver = ctx_.config.packetInfo(model::kArchiverCommand);
    ops_.selectBbs(bbsId);
    const std::optional<std::string> messageFile = messageFileFor(bbsId, outboxPath, choice);
    if (!messageFile) return;
    // Both callbacks capture this dialog, so the job must not be used after the dialog is gone.
    const ReplyJob job{bbsId,
                       *messageFile,
                       outboxPath,
                       archiver,
                       repDir(),
                       workDir(),
                       ctx_.startDir,
                       ctx_.aliases,
                       ctx_.config,
                       ctx_.lists,
                       [this] { ops_.eraseWork(); },
                       [this](std::string_view text, Icon icon) { tell(text, icon); }};
    // Without a packet the export ends here, before the archiver is run and before any message is
    // stamped.
    const std::optional<ReplyPacket> packet = format.prepareReplies(job);
    if (!packet) return;
    const std::string& made = packet->name;
    // The result is kept and tested later so that the file of chosen messages is removed whether
    // or not packing worked. Comparing the paths protects the outbox, which is itself the message
    // file when all messages are exported.
    const bool packed = pack(packet->argv, made);
    // One that stays is written over or removed by the next export.
    if (*messageFile != outboxPath) (void)core::removeFile(*messageFile);
    // A failure keeps the dialog open, so the user can free space and try again.
    if (!packed) return;
    format.repliesPacked(job);
    host.list(kRepList).add(made);
    // Only a packet that was made counts: killed before this line, the next
    // export packs the same messages again into a packet made whole anew.
    recordExport(outboxPath, choice, made);
    // Comes after recordExport because the state line is read back from disk and should show the
    // new stamps.
    showOutboxState(host);
    tell(packetWrittenText(made, shownDirectory(repDir(), ctx_.startDir),
                           static_cast<int>(choice.messages.size())),
         Icon::Information);
    // With a single outbox listed nothing else is left to export, so the dialog closes as if Done
    // had been pressed.
    if (outbox.count() == 1) host.end(kDone);
}

// Asks only when some messages were exported before. With 5 messages, 2 of them exported, Yes
// keeps all 5, No keeps the 3 new ones and Cancel stops the export.
ReplyExportDialog::Choice ReplyExportDialog::chooseMessages(const std::string& outboxPath) {
    Choice choice;
    choice.messages = folders::readOutboxMessages(outboxPath);
    const auto exported = exportedOf(choice.messages);
    if (exported.empty()) return choice;
    const auto answer = ctx_.ui.message(exportedAgainQuestion(exported), "", Icon::Question,
                                        platform::Buttons::YesNoCancel);
    if (answer == platform::Answer::Yes) return choice;
    // No with every message already exported leaves nothing to pack, so it also cancels, but tells
    // the user why. A plain Cancel is silent.
    if (answer != platform::Answer::No || exported.size() == choice.messages.size()) {
        if (answer == platform::Answer::No) tell(kNothingNewText, Icon::Information);
        choice.cancelled = true;
        return choice;
    }
    std::erase_if(choice.messages, [](const auto& m) { return m.exported.has_value(); });
    // Makes messageFileFor write the remaining messages to a file of their own instead of handing
    // over the whole outbox.
    choice.all = false;
    return choice;
}

std::optional<std::string> ReplyExportDialog::messageFileFor(const std::string& bbsId,
                                                             const std::string& outboxPath,
                                                             const Choice& choice) {
    // The outbox already is the message file when nothing was left out, so no copy is made. The
    // caller recognises this case by the equal path.
    if (choice.all) return outboxPath;
    // Where the message file for the archiver goes, under the member's name
    // in the packet.
    const std::string path = replyMessagesPath(ctx_.startDir, bbsId);
    // The error code keeps create_directories from throwing. It is not examined, since the result
    // of the write that follows is what decides.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (auto saved = folders::writeChosenMessages(outboxPath, choice.messages, path); !saved) {
        tell("\r\n" + saved.message(), Icon::Stop);
        return std::nullopt;
    }
    return path;
}

// Runs the archiver and reports any failure to the user itself, so the caller needs only the
// result.
bool ReplyExportDialog::pack(const std::vector<std::string>& argv, const std::string& packet) {
    // Outside input never reaches a shell: each path is one argument.
    if (argv.empty()) {
        tell(kPkZipFailedText, Icon::Stop);
        return false;
    }
    const std::string target = core::joinPath(repDir(), packet);
    bool packed = ctx_.programs.run(argv, "", {});
    // Fetched right after the run, while the last error output still belongs to this archiver. The
    // file test below applies only if the runner waits for the program's end; otherwise the packet
    // might simply not be there yet.
    std::string reason = shownReason(ctx_.programs.lastErrorOutput());
    // An archiver that says it worked must have left the packet.
    if (packed && ctx_.programs.waitsForEnd() && !core::fileExists(target)) {
        packed = false;
        if (reason.empty()) reason = target + " was not made";
    }
    if (!packed)
        tell(std::string(kPkZipFailedText) + (reason.empty() ? "" : "\r\n" + reason), Icon::Stop);
    return packed;
}

void ReplyExportDialog::recordExport(const std::string& outboxPath, const Choice& choice,
                                     const std::string& packet) {
    // Stands in when the context supplies no clock.
    static const platform::SystemClock systemClock;
    const folders::ExportStamp stamp = stampNow(ctx_.clock ? *ctx_.clock : systemClock, packet);
    // The whole outbox is read again because the choice may hold only part of it, and messages
    // left out must keep their earlier stamps. A message is stamped only if both offset and
    // fingerprint match, so another message now at the same offset is not marked.
    auto messages = folders::readOutboxMessages(outboxPath);
    for (auto& m : messages)
        for (const auto& p : choice.messages)
            if (m.offset == p.offset && m.fingerprint == p.fingerprint) m.exported = stamp;
    // A failed save is only reported: the packet already exists and is kept, and its messages
    // still count as not exported by it.
    if (auto saved = folders::saveExportRecord(outboxPath, messages); !saved)
        tell("\r\n" + saved.message(), Icon::Stop);
}

void ReplyExportDialog::showOutboxState(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    // Stays empty when no outbox is selected, which clears the line left by the previous
    // selection.
    std::string text;
    if (outbox.selected() != StringList::kNone) {
        const std::string name(outbox.get(outbox.selected()));
        text = outboxStateText(name, folders::readOutboxMessages(core::joinPath(
                                         folders::outboxDirectory(ctx_.startDir), name)));
        // Each format may add its own remark after the outbox state, joined with "; ".
        for (const auto* format : ctx_.formats.all())
            if (auto beside = format->waitingBesideReplies(ctx_.startDir, baseOf(name));
                !beside.empty())
                text += "; " + beside;
    }
    host.setText(kOutboxState, text);
}

void ReplyExportDialog::remove(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    StringList& rep = host.list(kRepList);
    // The outbox selection decides first; a REP file is deleted only when no outbox is selected.
    // With neither selected nothing is removed.
    if (outbox.selected() == StringList::kNone) {
        int at = rep.selected();
        if (at != StringList::kNone) {
            const std::string name(rep.get(at));
            // A file already gone is no error; one that stays stays listed.
            const std::string path = core::joinPath(repDir(), name);
            // A name that isSafeFileName turns down touches no file; only its list entry goes.
            if (folders::isSafeFileName(name) && !core::removeFile(path))
                return tell("\r\nCannot delete\r\n" + path, Icon::Stop);
            rep.remove(at);
            selectFirst(host, kRepList, kOutboxList);
        }
    } else {
        int at = outbox.selected();
        const std::string name(outbox.get(at));
        if (folders::isSafeFileName(name)) {
            const std::string path = core::joinPath(folders::outboxDirectory(ctx_.startDir), name);
            // The outbox goes first, and if it cannot be deleted, its companion files and its list
            // entry are left alone.
            if (!core::removeFile(path)) return tell("\r\nCannot delete\r\n" + path, Icon::Stop);
            // The files kept for this outbox go with it. One that cannot be deleted is reported,
            // and the loop carries on with the rest.
            for (const std::string& kept :
                 {replyHeadersPath(ctx_.startDir, baseOf(name)),
                  replyMessagesPath(ctx_.startDir, baseOf(name)), folders::exportRecordPath(path),
                  folders::sentRecordPath(path)})
                if (!core::removeFile(kept)) tell("\r\nCannot delete\r\n" + kept, Icon::Stop);
        }
        outbox.remove(at);
        // Moves the selection to a REP entry that begins with the same BBS id, so after "ABC.MSG"
        // a second Delete would take "ABC.REP".
        int match = rep.findPrefix(baseOf(name));
        if (match != StringList::kNone)
            select(host, kRepList, match);
        else
            selectFirst(host, kOutboxList, kRepList);
    }
    showOutboxState(host);
    if (outbox.empty() && rep.empty()) host.end(kDone);
}

void ReplyExportDialog::select(DialogHost& host, int listId, int index) {
    // The other list is cleared first, which keeps the rule of one selection between the two.
    host.list(listId == kOutboxList ? kRepList : kOutboxList).select(StringList::kNone);
    host.list(listId).select(index);
}

void ReplyExportDialog::selectFirst(DialogHost& host, int listId, int otherwiseId) {
    // With both lists empty no selection is made.
    if (!host.list(listId).empty())
        select(host, listId, 0);
    else if (!host.list(otherwiseId).empty())
        select(host, otherwiseId, 0);
}

void runReplyExport(ReplyExportContext& ctx, ReplyExportOps& ops) {
    ReplyExportDialog logic(ctx, ops);
    // The resource run here is built anew so that its default button reflects the outboxes at the
    // moment of opening. It uses the same formats as the dialog logic, so the button ids match the
    // registered handlers.
    replyExportDialogFor(ctx.startDir, ctx.formats).run(ctx.ui, logic);
}

bool startUserTelecom(ReplyExportContext& ctx) {
    auto argv = terminalArgv(ctx.config.path(model::kTerminalCommand), ctx.aliases);
    // The empty test comes first so that start is never called without a program.
    if (argv.empty() || !ctx.programs.start(argv, ""))
        model::tell(ctx.ui, std::string(kUserTelecomFailedText), Icon::Stop);
    // The result tells whether REP files are present, not whether the program started; after a
    // failed start, packets already there still bring up the dialog.
    return !core::findFiles(ctx.config.path(model::kRepPath), kRepPattern).empty();
}

void userTelecom(ReplyExportContext& ctx, ReplyExportOps& ops) {
    if (startUserTelecom(ctx)) runReplyExport(ctx, ops);
}

} // namespace ks::packets
