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
#include "packets/bluewave_areas.h"
#include "packets/bluewave_export.h"
#include "packets/reply_headers.h"

namespace ks::packets {

using core::StringList;
using platform::ControlKind;
using platform::DialogHost;
using platform::Icon;
using platform::Notice;

namespace {

constexpr const char* kOutboxPattern = "*.MSG";
constexpr const char* kRepPattern = "*.REP";
constexpr const char* kAllPattern = "*.*";
// "." and ".." are no files to list.
constexpr std::size_t kShortestName = 3;

platform::DialogTemplate buildTemplate() {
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
    add(D::kExport, ControlKind::Button, "Export", {10, 268, 66, 38});
    add(D::kExportBlueWave, ControlKind::Button, "Exp. BW", {82, 268, 66, 38});
    add(D::kDelete, ControlKind::Button, "Delete", {154, 268, 66, 38});
    add(D::kBackup, ControlKind::Button, "Backup", {226, 268, 66, 38});
    add(D::kHelp, ControlKind::Button, "Help", {298, 268, 66, 38});
    add(D::kDone, ControlKind::DefaultButton, "Done", {374, 268, 66, 38}, platform::kDefault);
    return t;
}

// Makes the button the only default one.
void makeDefault(platform::DialogTemplate& t, int id) {
    for (auto& c : t.controls) {
        const bool wanted = c.id == id;
        if (c.kind == ControlKind::DefaultButton && !wanted) c.kind = ControlKind::Button;
        if (wanted) c.kind = ControlKind::DefaultButton;
        c.flags = wanted ? (c.flags | platform::kDefault) : (c.flags & ~platform::kDefault);
    }
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The newest export of the messages (stamps compare by year, then date, then time).
const folders::ExportStamp* newestExport(const std::vector<folders::OutboxMessage>& messages) {
    const folders::ExportStamp* newest = nullptr;
    auto key = [](const folders::ExportStamp& s) {
        return s.date.substr(std::min<std::size_t>(6, s.date.size())) + s.date + s.time;
    };
    for (const auto& m : messages)
        if (m.exported && (!newest || key(*m.exported) > key(*newest))) newest = &*m.exported;
    return newest;
}

std::vector<folders::OutboxMessage> exportedOf(const std::vector<folders::OutboxMessage>& all) {
    std::vector<folders::OutboxMessage> out;
    for (const auto& m : all)
        if (m.exported) out.push_back(m);
    return out;
}

// A program's error output as message lines: "\r\n" between its lines,
// none after the last.
std::string shownReason(const std::string& output) {
    std::string out;
    for (char c : output)
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

// A directory inside the start directory by its path from there ("REP"),
// any other whole.
std::string shownDirectory(const std::string& dir, const std::string& startDir) {
    namespace fs = std::filesystem;
    const fs::path relative =
        fs::path(dir).lexically_normal().lexically_relative(fs::path(startDir).lexically_normal());
    if (relative.empty() || *relative.begin() == ".." || relative == ".") return dir;
    return relative.string();
}

folders::ExportStamp stampNow(const platform::Clock& clock, const std::string& packet) {
    return folders::exportStampAt(clock.now(), packet);
}

std::string baseOf(const std::string& name) {
    return name.substr(0, name.find('.'));
}

} // namespace

model::DialogResource replyExportDialogFor(const std::string& startDir) {
    model::DialogResource r = replyExportDialog();
    const std::string dir = folders::outboxDirectory(startDir);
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
    const folders::ExportStamp* newest = newestExport(messages);
    const std::string when = " exported on " + newest->when() + " in " + newest->packet;
    if (total == 1) return name + ": 1 message," + when;
    if (done == total) return name + ": all " + std::to_string(total) + when;
    return name + ": " + std::to_string(done) + " of " + std::to_string(total) + when;
}

const model::DialogResource& replyExportDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "Here you can export any OUTBOX messages to a reply packet",
            "whenever you wish. Click on the outbox and then on Export.",
            "If you use the user-telecom feature in Setup|Paths, this",
            "dialog will come up to remind you to erase the old outbox.",
            "To delete an OUTBOX or REP packet, click on it and then on Erase.",
        },
        "outbox-rep-manager.html"};
    return r;
}

std::vector<std::string> qwkExportArgv(const std::string& archiverCommand,
                                       const std::string& repDir, const std::string& bbsId,
                                       const std::string& outboxPath,
                                       const platform::AliasTable& aliases,
                                       const std::string& headersPath) {
    std::vector<std::string> files{core::joinPath(repDir, bbsId + ".REP"), outboxPath};
    if (!headersPath.empty()) files.push_back(headersPath);
    return platform::buildArgv(archiverCommand, files, aliases);
}

std::vector<std::string> blueWaveExportArgv(const std::string& archiverCommand,
                                            const std::string& repDir, const std::string& bbsId,
                                            const std::string& workDir,
                                            const platform::AliasTable& aliases) {
    return platform::buildArgv(
        archiverCommand,
        {core::joinPath(repDir, bbsId + ".NEW"), core::joinPath(workDir, kAllPattern)}, aliases);
}

std::vector<std::string> terminalArgv(const std::string& terminalCommand,
                                      const platform::AliasTable& aliases) {
    return platform::buildArgv(terminalCommand, {}, aliases);
}

std::string ReplyExportDialog::repDir() const {
    return ctx_.config.path(model::kRepPath);
}
std::string ReplyExportDialog::workDir() const {
    return ctx_.config.path(model::kWorkPath);
}

void ReplyExportDialog::tell(std::string_view text, Icon icon) {
    model::tell(ctx_.ui, std::string(text), icon);
}

void ReplyExportDialog::onInit(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    StringList& rep = host.list(kRepList);
    for (const auto& e : core::findFiles(folders::outboxDirectory(ctx_.startDir), kOutboxPattern))
        outbox.add(e.name);
    for (const auto& e : core::findFiles(repDir(), kAllPattern))
        if (e.name.size() >= kShortestName) rep.add(e.name);
    selectFirst(host, kOutboxList, kRepList);
    showOutboxState(host);
}

void ReplyExportDialog::onCommand(DialogHost& host, int id, Notice notice) {
    if (id == kOutboxList || id == kRepList) {
        // One selection between the two lists.
        if (notice == Notice::SelChange && host.list(id).selected() != StringList::kNone)
            host.list(id == kOutboxList ? kRepList : kOutboxList).select(StringList::kNone);
        if (notice == Notice::SelChange) showOutboxState(host);
        return;
    }
    if (notice != Notice::Clicked) return;
    switch (id) {
    case kExport:
        exportSelected(host, Kind::Qwk);
        break;
    case kExportBlueWave:
        exportSelected(host, Kind::BlueWave);
        break;
    case kDelete:
        remove(host);
        break;
    case kBackup:
        model::tell(ctx_.ui, std::string(kBackupLaterText), Icon::Information);
        break;
    case kHelp:
        replyExportDialog().showHelp(ctx_.ui, ctx_.helpViewer);
        break;
    case kDone:
    case platform::kCancelId: // the close box
        host.end(id);
        break;
    default:
        break;
    }
}

void ReplyExportDialog::exportSelected(DialogHost& host, Kind kind) {
    StringList& outbox = host.list(kOutboxList);
    if (outbox.empty()) {
        tell(kind == Kind::Qwk ? kNothingToExportText : kNothingToExportBlueWaveText,
             Icon::Information);
        return;
    }
    // A REP entry is selected: there is no outbox to take.
    const std::string entry(outbox.get(outbox.selected()));
    const std::string bbsId = baseOf(entry);
    if (outbox.selected() == StringList::kNone || !formats::isPlainBbsId(bbsId)) {
        tell(kNothingToExportText, Icon::Information);
        return;
    }
    const std::string outboxPath = core::joinPath(folders::outboxDirectory(ctx_.startDir), entry);
    const Choice choice = chooseMessages(outboxPath);
    if (choice.cancelled) return;
    // The archiver of the BBS current now: the exported one's is read only afterwards.
    const std::string archiver = ctx_.config.packetInfo(model::kArchiverCommand);
    std::vector<std::string> argv;
    std::string made;
    std::optional<std::string> messageFile;
    if (kind == Kind::Qwk) {
        ops_.selectBbs(bbsId);
        messageFile = messageFileFor(bbsId, outboxPath, choice);
        if (!messageFile) return;
        auto files = writeReplyFiles(bbsId, *messageFile);
        if (!files) return;
        argv =
            qwkExportArgv(archiver, repDir(), bbsId, files->messages, ctx_.aliases, files->headers);
        made = bbsId + ".REP";
    } else {
        ops_.eraseWork();
        argv = blueWaveExportArgv(archiver, repDir(), bbsId, workDir(), ctx_.aliases);
        made = bbsId + ".NEW";
        ops_.selectBbs(bbsId);
        messageFile = messageFileFor(bbsId, outboxPath, choice);
        if (!messageFile) return;
        if (!exportUpload(bbsId, *messageFile)) {
            tell(kUploadFailedText, Icon::Stop);
            return;
        }
    }
    const bool packed = pack(argv, made);
    // One that stays is written over or removed by the next export.
    if (*messageFile != outboxPath) (void)core::removeFile(*messageFile);
    // A failure keeps the dialog open, so the user can free space and try again.
    if (!packed) return;
    host.list(kRepList).add(made);
    // Only a packet that was made counts: killed before this line, the next
    // export packs the same messages again into a packet made whole anew.
    recordExport(outboxPath, choice, made);
    showOutboxState(host);
    tell(packetWrittenText(made, shownDirectory(repDir(), ctx_.startDir),
                           static_cast<int>(choice.messages.size())),
         Icon::Information);
    if (outbox.count() == 1) host.end(kDone);
}

ReplyExportDialog::Choice ReplyExportDialog::chooseMessages(const std::string& outboxPath) {
    Choice choice;
    choice.messages = folders::readOutboxMessages(outboxPath);
    const auto exported = exportedOf(choice.messages);
    if (exported.empty()) return choice;
    const auto answer = ctx_.ui.message(exportedAgainQuestion(exported), "", Icon::Question,
                                        platform::Buttons::YesNoCancel);
    if (answer == platform::Answer::Yes) return choice;
    if (answer != platform::Answer::No || exported.size() == choice.messages.size()) {
        if (answer == platform::Answer::No) tell(kNothingNewText, Icon::Information);
        choice.cancelled = true;
        return choice;
    }
    std::erase_if(choice.messages, [](const auto& m) { return m.exported.has_value(); });
    choice.all = false;
    return choice;
}

std::optional<std::string> ReplyExportDialog::messageFileFor(const std::string& bbsId,
                                                             const std::string& outboxPath,
                                                             const Choice& choice) {
    if (choice.all) return outboxPath;
    // Where the message file for the archiver goes, under the member's name
    // in the packet.
    const std::string path = replyMessagesPath(ctx_.startDir, bbsId);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (auto saved = folders::writeChosenMessages(outboxPath, choice.messages, path); !saved) {
        tell("\r\n" + saved.message(), Icon::Stop);
        return std::nullopt;
    }
    return path;
}

bool ReplyExportDialog::pack(const std::vector<std::string>& argv, const std::string& packet) {
    // Outside input never reaches a shell: each path is one argument.
    if (argv.empty()) {
        tell(kPkZipFailedText, Icon::Stop);
        return false;
    }
    const std::string target = core::joinPath(repDir(), packet);
    bool packed = ctx_.programs.run(argv, "", {});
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
    static const platform::SystemClock systemClock;
    const folders::ExportStamp stamp = stampNow(ctx_.clock ? *ctx_.clock : systemClock, packet);
    auto messages = folders::readOutboxMessages(outboxPath);
    for (auto& m : messages)
        for (const auto& p : choice.messages)
            if (m.offset == p.offset && m.fingerprint == p.fingerprint) m.exported = stamp;
    if (auto saved = folders::saveExportRecord(outboxPath, messages); !saved)
        tell("\r\n" + saved.message(), Icon::Stop);
}

void ReplyExportDialog::showOutboxState(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    std::string text;
    if (outbox.selected() != StringList::kNone) {
        const std::string name(outbox.get(outbox.selected()));
        text = outboxStateText(name, folders::readOutboxMessages(core::joinPath(
                                         folders::outboxDirectory(ctx_.startDir), name)));
    }
    host.setText(kOutboxState, text);
}

namespace {

// Writes one file for the archiver, or removes it when it has no text: a
// file left from an earlier export must not travel with this one. The
// message to show when that failed; empty when it worked.
[[nodiscard]] std::string writeOrRemove(const std::string& path, const std::string& text) {
    if (text.empty())
        return core::removeFile(path) ? std::string() : "\r\nCannot delete\r\n" + path;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    auto saved = core::saveFile(path, text);
    return saved ? std::string() : "\r\n" + saved.message();
}

} // namespace

std::optional<ReplyExportDialog::PackedFiles>
ReplyExportDialog::writeReplyFiles(const std::string& bbsId, const std::string& outboxPath) {
    const std::string messagesPath = replyMessagesPath(ctx_.startDir, bbsId);
    const std::string headersPath = replyHeadersPath(ctx_.startDir, bbsId);
    auto files = replyFiles(outboxPath, ctx_.config.packetInfo(model::kUserName));
    if (!files) files.emplace(); // unreadable: the archiver packs what is there
    for (const auto& [path, text] :
         {std::pair{messagesPath, files->messages}, std::pair{headersPath, files->headers}}) {
        // The messages chosen for this export may be that file already.
        if (text.empty() && path == outboxPath) continue;
        if (auto failure = writeOrRemove(path, text); !failure.empty()) {
            tell(failure, Icon::Stop);
            return std::nullopt;
        }
    }
    return PackedFiles{files->messages.empty() ? outboxPath : messagesPath,
                       files->headers.empty() ? std::string() : headersPath};
}

bool ReplyExportDialog::exportUpload(const std::string& bbsId, const std::string& outboxPath) {
    UploadSource source;
    source.outboxPath = outboxPath;
    source.bbsId = bbsId;
    source.userName = core::rightTrim(ctx_.config.packetInfo(model::kUserName));
    source.readerTitle = model::kApplicationTitle;
    source.echotags = readAreaFile(ctx_.startDir, bbsId);
    formats::ConferenceLists lists = ctx_.lists;
    source.conferenceName = [lists](int conference) {
        return formats::lookUpConferenceName(conference, lists);
    };
    return exportToBlueWave(source, workDir()) == ExportResult::Written;
}

void ReplyExportDialog::remove(DialogHost& host) {
    StringList& outbox = host.list(kOutboxList);
    StringList& rep = host.list(kRepList);
    if (outbox.selected() == StringList::kNone) {
        int at = rep.selected();
        if (at != StringList::kNone) {
            const std::string name(rep.get(at));
            // A file already gone is no error; one that stays stays listed.
            const std::string path = core::joinPath(repDir(), name);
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
            if (!core::removeFile(path)) return tell("\r\nCannot delete\r\n" + path, Icon::Stop);
            for (const std::string& kept :
                 {replyHeadersPath(ctx_.startDir, baseOf(name)),
                  replyMessagesPath(ctx_.startDir, baseOf(name)), folders::exportRecordPath(path)})
                if (!core::removeFile(kept)) tell("\r\nCannot delete\r\n" + kept, Icon::Stop);
        }
        outbox.remove(at);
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
    host.list(listId == kOutboxList ? kRepList : kOutboxList).select(StringList::kNone);
    host.list(listId).select(index);
}

void ReplyExportDialog::selectFirst(DialogHost& host, int listId, int otherwiseId) {
    if (!host.list(listId).empty())
        select(host, listId, 0);
    else if (!host.list(otherwiseId).empty())
        select(host, otherwiseId, 0);
}

void runReplyExport(ReplyExportContext& ctx, ReplyExportOps& ops) {
    ReplyExportDialog logic(ctx, ops);
    replyExportDialogFor(ctx.startDir).run(ctx.ui, logic);
}

bool startUserTelecom(ReplyExportContext& ctx) {
    auto argv = terminalArgv(ctx.config.path(model::kTerminalCommand), ctx.aliases);
    if (argv.empty() || !ctx.programs.start(argv, ""))
        model::tell(ctx.ui, std::string(kUserTelecomFailedText), Icon::Stop);
    return !core::findFiles(ctx.config.path(model::kRepPath), kRepPattern).empty();
}

void userTelecom(ReplyExportContext& ctx, ReplyExportOps& ops) {
    if (startUserTelecom(ctx)) runReplyExport(ctx, ops);
}

} // namespace ks::packets
