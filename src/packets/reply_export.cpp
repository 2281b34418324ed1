#include "packets/reply_export.h"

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
    t.height = 290;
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
    add(D::kExport, ControlKind::Button, "Export", {10, 240, 66, 38});
    add(D::kExportBlueWave, ControlKind::Button, "Exp. BW", {82, 240, 66, 38});
    add(D::kDelete, ControlKind::Button, "Delete", {154, 240, 66, 38});
    add(D::kBackup, ControlKind::Button, "Backup", {226, 240, 66, 38});
    add(D::kHelp, ControlKind::Button, "Help", {298, 240, 66, 38});
    add(D::kDone, ControlKind::DefaultButton, "Done", {374, 240, 66, 38}, platform::kDefault);
    return t;
}

std::string baseOf(const std::string& name) {
    return name.substr(0, name.find('.'));
}

} // namespace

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
}

void ReplyExportDialog::onCommand(DialogHost& host, int id, Notice notice) {
    if (id == kOutboxList || id == kRepList) {
        // One selection between the two lists.
        if (notice == Notice::SelChange && host.list(id).selected() != StringList::kNone)
            host.list(id == kOutboxList ? kRepList : kOutboxList).select(StringList::kNone);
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
    // The archiver of the BBS current now: the exported one's is read only afterwards.
    const std::string archiver = ctx_.config.packetInfo(model::kArchiverCommand);
    std::vector<std::string> argv;
    std::string made;
    if (kind == Kind::Qwk) {
        ops_.selectBbs(bbsId);
        auto headers = writeReplyHeaders(bbsId, outboxPath);
        if (!headers) return;
        argv = qwkExportArgv(archiver, repDir(), bbsId, outboxPath, ctx_.aliases, *headers);
        made = bbsId + ".REP";
    } else {
        ops_.eraseWork();
        argv = blueWaveExportArgv(archiver, repDir(), bbsId, workDir(), ctx_.aliases);
        made = bbsId + ".NEW";
        ops_.selectBbs(bbsId);
        if (!exportUpload(bbsId, outboxPath)) {
            tell(kUploadFailedText, Icon::Stop);
            return;
        }
    }
    // Outside input never reaches a shell: each path is one argument.
    if (!argv.empty() && ctx_.programs.start(argv, ""))
        host.list(kRepList).add(made);
    else
        tell(kPkZipFailedText, Icon::Stop);
    if (outbox.count() == 1) host.end(kDone);
}

std::optional<std::string> ReplyExportDialog::writeReplyHeaders(const std::string& bbsId,
                                                                const std::string& outboxPath) {
    const std::string path = replyHeadersPath(ctx_.startDir, bbsId);
    const auto text = replyHeaders(outboxPath, ctx_.config.packetInfo(model::kUserName));
    // A file left from an earlier export must not travel with this one.
    if (!text || text->empty()) {
        if (core::removeFile(path)) return std::string();
        tell("\r\nCannot delete\r\n" + path, Icon::Stop);
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (auto saved = core::saveFile(path, *text); !saved) {
        tell("\r\n" + saved.message(), Icon::Stop);
        return std::nullopt;
    }
    return path;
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
            const std::string headers = replyHeadersPath(ctx_.startDir, baseOf(name));
            if (!core::removeFile(headers)) tell("\r\nCannot delete\r\n" + headers, Icon::Stop);
        }
        outbox.remove(at);
        int match = rep.findPrefix(baseOf(name));
        if (match != StringList::kNone)
            select(host, kRepList, match);
        else
            selectFirst(host, kOutboxList, kRepList);
    }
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
    replyExportDialog().run(ctx.ui, logic);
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
