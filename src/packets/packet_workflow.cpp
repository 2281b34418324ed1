#include "packets/packet_workflow.h"

#include <algorithm>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "core/unpack_record.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"
#include "formats/headers_dat.h"
#include "model/application.h"
#include "model/message_box.h"
#include "packets/packet_manager.h"

namespace ks::packets {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr std::string_view kMessagesFile = "MESSAGES.DAT";

// The settings "At startup" and "At exit".
enum WorkSetting : std::uint8_t { kAskAbout = 0, kLeave = 1, kEraseWork = 2 };

Answer tell(const WorkflowContext& ctx, std::string_view text, Icon icon,
            Buttons buttons = Buttons::Ok) {
    return model::tell(ctx.ui, std::string(text), icon, buttons);
}

bool anyFile(const std::string& dir, std::string_view pattern) {
    return !core::findFiles(dir, pattern).empty();
}

bool hasContent(const std::string& dir, std::string_view name) {
    auto path = core::findExisting(dir, name);
    if (!path) return false;
    auto size = core::fileSize(*path);
    return size && *size > 0;
}

bool sameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

// A rename within a drive; across file systems a copy and a delete.
bool moveFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (fs::exists(to, ec)) return false; // never over another file
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) {
        fs::remove(to, ec);
        return false;
    }
    return fs::remove(from, ec) && !ec;
}

// Whether WORK is to be erased for an "At startup" or "At exit" setting.
bool eraseWanted(const WorkflowContext& ctx, std::uint8_t setting, std::string_view question,
                 Buttons buttons = Buttons::YesNo) {
    switch (setting) {
    case kAskAbout:
        return tell(ctx, question, Icon::Question, buttons) != Answer::No;
    case kEraseWork:
        return true;
    default: // "Leave", and anything a damaged KS.CFG holds
        return false;
    }
}

// Moves a file aside when the directory holds it: its new path, or the
// empty text when it was not there. A move that fails is told, naming the
// file, and gives nullopt.
std::optional<std::string> moveAsideIfThere(const WorkflowContext& ctx, const PacketDirs& dirs,
                                            const std::string& dir, const std::string& name) {
    auto source = core::findExisting(dir, name);
    if (!source || !core::fileExists(*source)) return std::string();
    if (auto moved = moveAside(dirs, dir, name)) return moved;
    tell(ctx, "\r\nCould not move\r\n" + *source, Icon::Stop);
    return std::nullopt;
}

std::string unusableBbsIdText(std::string_view bbsId) {
    if (core::rightTrim(bbsId).empty())
        return "\r\nThe packet gives no BBS ID; replies cannot be saved for it.";
    std::string shown(bbsId);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "\r\nThe packet's BBS ID \"" + shown +
           "\" is not a usable name; replies cannot be saved for it.";
}

// The name next to the packet that the archiver packs into: the packet is
// replaced only by a whole new one, once the archiver has ended.
std::string newPacketPath(const std::string& packetPath) {
    const std::string prefix(kNewPacketPrefix);
    auto slash = packetPath.rfind('/');
    if (slash == std::string::npos) return prefix + packetPath;
    return packetPath.substr(0, slash + 1) + prefix + packetPath.substr(slash + 1);
}

// What Close packet packs: when WORK holds the un-archiver's record of a
// whole unpack of this very packet, its members; otherwise every file of
// WORK, and the packet's former bytes are kept in BACKUPS, since nothing
// shows that WORK holds all of them.
struct PackList {
    std::vector<std::string> names;
    bool whole = false;
};

// `removed`: a member Close packet dropped on purpose (one whose mail WORK
// holds converted; then the files converted from the packet go in with it).
PackList packListFor(const std::string& workDir, const std::string& packetPath,
                     const std::string& removed) {
    auto record = core::readUnpackRecord(workDir);
    auto packet = core::stampOf(packetPath);
    if (!record || !packet || !(*packet == record->packet)) return {allWorkFiles(workDir), false};
    PackList list{{}, true};
    bool replaced = false; // the dropped member, whose mail WORK holds converted
    for (const auto& [name, stamp] : record->members) {
        if (core::fileExists(core::joinPath(workDir, name)))
            list.names.push_back(name);
        else if (core::equalsIgnoreCase(name, removed))
            replaced = true;
        else
            list.whole = false; // gone from WORK since
    }
    // The converted files stand in for the text file.
    if (replaced) list.names = allWorkFiles(workDir);
    return list;
}

// The packet moved into BACKUPS (under a numbered name when BACKUPS has its
// name already), out of the new one's way. True when it is safe there or
// there was none; a move that fails is told.
bool keepFormerPacket(const WorkflowContext& ctx, const PacketDirs& dirs,
                      const std::string& packetPath) {
    if (!core::fileExists(packetPath)) return true;
    auto slash = packetPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : packetPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? packetPath : packetPath.substr(slash + 1);
    if (moveAside(dirs, dir, name)) return true;
    tell(ctx, "\r\nCould not keep the packet's former contents in BACKUPS:\r\n" + packetPath,
         Icon::Stop);
    return false;
}

// Puts the archiver's new packet in the old one's place in one rename.
bool replacePacket(const std::string& fresh, const std::string& packetPath) {
    std::error_code ec;
    if (!fs::is_regular_file(fresh, ec)) return false;
    fs::rename(fresh, packetPath, ec);
    return !ec;
}

// The packet files WORK holds now, in the formats' order.
void lookForArrival(TickDecision& decision, const std::string& workDir,
                    const PacketFormats& formats) {
    auto found = formats.foundIn(workDir, false);
    decision.arrival = found.format;
    decision.bbsId = found.bbsId;
}

// The arrival steps: the QWK layout opened as the INBOX, any other converted.
void arrive(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops,
            const TickDecision& decision) {
    if (!decision.arrival) return;
    state.waiting = false;
    if (decision.arrival->isQwkLayout()) {
        ops.steps.repaintWindow();
        ops.folder.clearQuickIndex();
        ops.folder.makeInboxCurrent();
        refreshPresenceFlags(state, ctx.dirs(), ctx.formats);
        processPacket(state, ctx, ops);
        return;
    }
    // The next look finds the converted MESSAGES.DAT and CONTROL.DAT. A
    // conversion that failed has told the user once; trying it again every
    // second would only repeat the message.
    state.waiting = ops.steps.convert(*decision.arrival, decision.bbsId);
}

// Everything the un-archiver made, moved from its own directory into WORK.
bool moveUnpackedFiles(const std::string& unpackDir, const std::string& workDir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(unpackDir, ec)) {
        std::error_code e2;
        fs::rename(entry.path(), fs::path(workDir) / entry.path().filename(), e2);
        if (e2) return false;
    }
    return !ec;
}

// The members the formats drop on Close packet (a packet's own mail file
// whose messages WORK holds converted), deleted from WORK; the last one's
// name. Never the QWK files themselves (HEADERS.DAT among them), whatever
// the BBS ID is called.
std::string dropOnClose(const WorkflowContext& ctx, const PacketDirs& dirs, const std::string& id) {
    std::string dropped;
    for (const auto* format : ctx.formats.all()) {
        auto name = format->droppedOnClose(id);
        if (!name) continue;
        dropped = *name;
        if (!formats::isPlainBbsId(id) ||
            core::equalsIgnoreCase(*name, formats::kControlFileName) ||
            core::equalsIgnoreCase(*name, kMessagesFile) ||
            core::equalsIgnoreCase(*name, formats::kHeadersFileName))
            continue;
        if (auto path = core::findExisting(dirs.work, *name); path && !core::removeFile(*path))
            tell(ctx, "\r\nCannot delete\r\n" + *path, Icon::Stop);
    }
    return dropped;
}

// Runs the packet manager and takes its choice over.
void choosePacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketDirs& dirs,
                  int view = 0) {
    state.chosenPacket.clear();
    applyChoice(state, runPacketManager(ctx.ui, ctx.helpViewer, dirs, ctx.formats, view));
}

} // namespace

PacketDirs packetDirs(const model::ConfigRecord& config, const std::string& startDir) {
    return {config.path(model::kQwkPath),      config.path(model::kRepPath),
            config.path(model::kWorkPath),     config.path(model::kBackupsPath),
            config.path(model::kDatabasePath), startDir};
}

PresenceFlags findPresence(const PacketDirs& dirs, const PacketFormats& formats) {
    PresenceFlags flags;
    flags.packetInWork = core::findExisting(dirs.work, "control.dat").has_value();
    for (const auto* format : formats.all()) {
        if (!packetsWaitingIn(dirs.qwk, format->managerView().waitingPattern)) continue;
        flags.newPackets = true;
        if (format != &formats.base()) flags.otherPackets = true;
    }
    flags.repliesWaiting = anyFile(dirs.rep, "*.re?");
    flags.outboxWaiting = anyFile(folders::outboxDirectory(dirs.start), "*.msg");
    return flags;
}

int waitingView(const std::string& qwkDir, const PacketFormats& formats) {
    const auto& all = formats.all();
    if (all.empty() || packetsWaitingIn(qwkDir, formats.base().managerView().waitingPattern))
        return 0;
    for (const auto* format : all)
        if (packetsWaitingIn(qwkDir, format->managerView().waitingPattern))
            return format->managerView().id;
    return 0;
}

void refreshPresenceFlags(PacketWorkflow& state, const PacketDirs& dirs,
                          const PacketFormats& formats) {
    state.presence = findPresence(dirs, formats);
}

void applyChoice(PacketWorkflow& state, const PacketChoice& choice) {
    state.newPacket = choice.newPacket;
    if (!choice.chosen()) return;
    state.chosenPacket = choice.chosenPacket;
    state.packetPath = choice.chosenPacket;
    state.packetFileName = choice.packetFileName;
}

std::vector<std::string> unarchiverArgv(const std::string& command, const std::string& packet,
                                        const std::string& workDir,
                                        const platform::AliasTable& aliases) {
    return platform::buildArgv(command, {packet, workDir}, aliases);
}

std::vector<std::string> allWorkFiles(const std::string& workDir) {
    std::vector<std::string> names;
    for (const auto& entry : core::findFiles(workDir, "*.*"))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> archiverArgv(const std::string& command, const std::string& packetPath,
                                      const std::string& workDir,
                                      const platform::AliasTable& aliases) {
    return archiverArgv(command, packetPath, workDir, allWorkFiles(workDir), aliases);
}

std::vector<std::string> archiverArgv(const std::string& command, const std::string& packetPath,
                                      const std::string& workDir,
                                      const std::vector<std::string>& names,
                                      const platform::AliasTable& aliases) {
    // Each file by its own path: a pattern would be taken for a file that a
    // packet named like it.
    std::vector<std::string> args{packetPath};
    for (const auto& name : names)
        args.push_back(core::joinPath(workDir, name));
    return platform::buildArgv(command, args, aliases);
}

std::size_t removeStaleTemporaries(const PacketDirs& dirs) {
    std::size_t removed = 0;
    for (const std::string& dir : {dirs.qwk, dirs.rep, dirs.work, dirs.backups, dirs.database,
                                   folders::outboxDirectory(dirs.start), dirs.start})
        if (!dir.empty())
            removed += core::removeStaleTemporaries(dir, {core::kSaveTempPrefix, kNewPacketPrefix});
    return removed;
}

std::size_t eraseWork(const PacketDirs& dirs) {
    if (dirs.work.empty() || sameDirectory(dirs.work, dirs.start)) return 0;
    std::size_t erased = 0;
    // Every file, hidden ones too: no listing shows those.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dirs.work, ec)) {
        std::error_code e2;
        if (entry.is_regular_file(e2) && core::removeFile(entry.path().string())) ++erased;
    }
    return erased;
}

std::optional<std::string> moveAside(const PacketDirs& dirs, const std::string& dir,
                                     const std::string& name) {
    // Names come from packets and directory listings: never a path.
    if (!folders::isSafeFileName(name)) return std::nullopt;
    auto source = core::findExisting(dir, name);
    if (!source || !core::fileExists(*source)) return std::nullopt;
    std::string target = folders::moveAsideDirectory(name, dirs.start, dirs.database, dirs.backups);
    if (target.empty()) return std::nullopt;
    std::string targetName = name;
    if (core::findExisting(target, name)) {
        auto free = folders::numberedFreeName(target, name);
        if (!free) return std::nullopt;
        targetName = *free;
    }
    std::string targetPath = core::joinPath(target, targetName);
    if (!moveFile(*source, targetPath)) return std::nullopt;
    return targetPath;
}

bool attachmentPresent(const std::string& workDir) {
    for (const auto& entry : core::findFiles(workDir, "*.000"))
        if (entry.name.size() > 2) return true;
    return false;
}

bool qwkFilesArrived(const std::string& workDir) {
    return hasContent(workDir, kMessagesFile) && hasContent(workDir, formats::kControlFileName);
}

std::optional<std::string> notAPacketText(std::string_view packetName, const std::string& dir,
                                          const PacketFormats& formats) {
    if (formats.foundIn(dir, true).format) return std::nullopt;
    // The first of the two QWK files that is missing or empty.
    std::string_view file = formats::kControlFileName;
    if (hasContent(dir, file)) file = kMessagesFile;
    const bool empty = core::findExisting(dir, file).has_value();
    return std::string(packetName) + " is not a QWK packet: " +
           (empty ? std::string(file) + " is empty" : "no " + std::string(file));
}

std::string titleText(TitleMode mode, int phase, const platform::DateTime& now,
                      std::string_view packetPath) {
    bool alternate = mode == TitleMode::Alternate;
    if (mode == TitleMode::Clock || (alternate && phase == 0))
        return "Date: " + model::dateText(now) + " Time: " + model::timeText(now);
    if (mode == TitleMode::Packet || (alternate && phase == 2)) {
        auto slash = packetPath.find_last_of("/\\");
        return std::string(slash == std::string_view::npos ? packetPath
                                                           : packetPath.substr(slash + 1));
    }
    return model::kApplicationTitle;
}

TickDecision decideTick(PacketWorkflow& state, const TickInputs& inputs) {
    TickDecision decision;
    std::uint16_t tick = ++state.tickCounter;
    if (tick % 10 == 0) {
        int phase = state.titlePhase % 3;
        decision.title = titleText(inputs.titleMode, phase, inputs.now, state.packetPath);
        state.titlePhase = (phase + 1) % 3;
    }
    const SlideShowState& slides = inputs.slideShow;
    if (slides.on && !slides.quickIndexEmpty && slides.seconds > 0 && tick % slides.seconds == 0)
        decision.slideStep = true;
    if (!state.waiting || state.unpacking || tick <= 5 || !inputs.formats) return decision;
    lookForArrival(decision, inputs.workDir, *inputs.formats);
    return decision;
}

namespace {

// Without a program's end to wait for, the un-archiver unpacks straight
// into WORK and the ticks look for its files after five seconds.
[[nodiscard]] bool startUnpacking(PacketWorkflow& state, const WorkflowContext& ctx,
                                  const PacketDirs& dirs, const std::string& packet) {
    auto argv = unarchiverArgv(ctx.config.packetInfo(model::kUnarchiverCommand), packet, dirs.work,
                               ctx.aliases);
    eraseWork(dirs);
    if (argv.empty() || !ctx.programs.start(argv, "")) {
        tell(ctx, kUnarchiverFailedText, Icon::Stop);
        return false;
    }
    state.tickCounter = 0;
    state.waiting = true;
    return true;
}

// Runs the un-archiver to its end in a directory of its own; only a packet
// unpacked whole replaces what WORK holds.
[[nodiscard]] bool unpackWhole(PacketWorkflow& state, const WorkflowContext& ctx,
                               const PacketDirs& dirs, const std::string& packet) {
    const std::string unpackDir = core::joinPath(dirs.work, std::string(kUnpackDirName));
    std::error_code ec;
    fs::remove_all(unpackDir, ec); // left by a run that was killed
    fs::create_directories(unpackDir, ec);
    auto argv = unarchiverArgv(ctx.config.packetInfo(model::kUnarchiverCommand), packet, unpackDir,
                               ctx.aliases);
    state.unpacking = true;
    // No working directory of its own: the paths are whole.
    bool unpacked = !ec && !argv.empty() && ctx.programs.run(argv, "", {});
    state.unpacking = false;
    if (!unpacked) {
        fs::remove_all(unpackDir, ec);
        std::string reason = core::rightTrim(ctx.programs.lastErrorOutput());
        tell(ctx, std::string(kUnarchiverFailedText) + (reason.empty() ? "" : "\r\n" + reason),
             Icon::Stop);
        return false;
    }
    // An archive of something else: said so, and the packet open stays.
    if (auto notAPacket =
            notAPacketText(fs::path(packet).filename().string(), unpackDir, ctx.formats)) {
        fs::remove_all(unpackDir, ec);
        tell(ctx, *notAPacket, Icon::Stop);
        return false;
    }
    eraseWork(dirs);
    unpacked = moveUnpackedFiles(unpackDir, dirs.work);
    fs::remove_all(unpackDir, ec);
    if (!unpacked) tell(ctx, kUnarchiverFailedText, Icon::Stop);
    return unpacked;
}

} // namespace

bool openPacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops,
                const std::string& packet) {
    const PacketDirs dirs = ctx.dirs();
    if (!ctx.programs.waitsForEnd()) return startUnpacking(state, ctx, dirs, packet);
    if (!unpackWhole(state, ctx, dirs, packet)) return false;
    state.tickCounter = 0;
    state.waiting = true;
    // Unpacked whole, a packet is known by its members, whatever its name,
    // and may open with no mail at all.
    TickDecision found;
    auto format = ctx.formats.foundIn(dirs.work, true);
    found.arrival = format.format;
    found.bbsId = format.bbsId;
    arrive(state, ctx, ops, found);
    // A converted packet opens now rather than on the next tick.
    if (found.arrival && !found.arrival->isQwkLayout() && state.waiting &&
        qwkFilesArrived(dirs.work)) {
        found.arrival = &ctx.formats.base();
        arrive(state, ctx, ops, found);
    }
    return true;
}

bool openChosenPacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops,
                      const PacketChoice& choice) {
    const PacketWorkflow before = state;
    applyChoice(state, choice);
    if (openPacket(state, ctx, ops, state.chosenPacket)) return true;
    // Close packet must not pack WORK into the packet that failed.
    state.packetPath = before.packetPath;
    state.packetFileName = before.packetFileName;
    state.chosenPacket = before.chosenPacket;
    state.newPacket = before.newPacket;
    return false;
}

void openPacketCommand(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops) {
    ops.steps.playSound(kOpenPacketSound);
    state.chosenPacket.clear();
    PacketChoice choice = runPacketManager(ctx.ui, ctx.helpViewer, ctx.dirs(), ctx.formats);
    if (choice.chosen())
        (void)openChosenPacket(state, ctx, ops, choice);
    else
        applyChoice(state, choice);
}

void packetTick(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops,
                const SlideShowState& slideShow) {
    // Close packet keeps the window painting while the archiver runs; the
    // tick must not open or convert anything meanwhile.
    if (state.archiving) return;
    PacketDirs dirs = ctx.dirs();
    TickInputs inputs{static_cast<TitleMode>(ctx.config.byte(model::cfg::kTitleMode)),
                      ctx.clock.now(), slideShow, dirs.work, &ctx.formats};
    TickDecision decision = decideTick(state, inputs);
    if (decision.title) ops.steps.setTitle(*decision.title);
    if (decision.slideStep) ops.folder.nextMessage();
    arrive(state, ctx, ops, decision);
}

void processPacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops) {
    ops.view.stopSlideShow();
    if (!ops.bbs.readControlFile()) return;
    ops.steps.showWelcome();
    ops.bbs.adoptPacketBbsId();
    PacketDirs dirs = ctx.dirs();
    if (state.newPacket && ctx.config.flag(model::cfg::kRoutingEnabled)) {
        // A packet routed only in part stays in QWK, so that opening it
        // again routes the rest. One that could not be moved is still where
        // it was, and is packed there again on Close packet.
        if (ops.steps.routePacket()) {
            // Close packet packs into the packet where it went, never into
            // an older one of the same name in BACKUPS.
            std::optional<std::string> moved;
            if (!state.packetFileName.empty())
                moved = moveAsideIfThere(ctx, dirs, dirs.qwk, state.packetFileName);
            if (moved && !moved->empty()) state.packetPath = *moved;
            (void)moveAsideIfThere(ctx, dirs, dirs.work, ops.bbs.bbsId() + ".PTR");
        }
        state.newPacket = false;
    }
    // An ID that names no plain file is no BBS (adoptPacketBbsId): say so
    // rather than that a file of no name cannot be written.
    if (ops.bbs.bbsId().empty())
        tell(ctx,
             unusableBbsIdText(formats::bbsIdFromPacketId(ctx.config.packetInfo(model::kPacketId))),
             Icon::Exclamation);
    else if (auto saved = ops.bbs.saveBbsInformation(); !saved)
        tell(ctx, "\r\n" + saved.message(), Icon::Stop);
    // Mail all to others: the Total list rather than an empty screen. The
    // pick list is built once, by the command that shows it.
    ops.folder.rebuildListsFor(PickMode::Personal, PickMode::Total);
    ops.folder.selectCurrentFolder();
    ops.folder.pickCommand(PickMode::Personal);
    if (ops.folder.counts().personal == 0 && ops.folder.counts().messages > 0)
        ops.folder.pickCommand(PickMode::Total);
    if (attachmentPresent(dirs.work)) tell(ctx, kAttachmentText, Icon::Information);
}

bool closePacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops) {
    if (!state.packetOpen()) {
        tell(ctx, kNoPacketLoadedText, Icon::Exclamation);
        return false;
    }
    ops.steps.playSound(kClosePacketSound);
    PacketDirs dirs = ctx.dirs();
    const std::string dropped = dropOnClose(ctx, dirs, ops.bbs.bbsId());
    const PackList list = packListFor(dirs.work, state.packetPath, dropped);

    // The old packet stays until the archiver has ended with a new one; one
    // left from an interrupted close is no packet.
    const std::string fresh = newPacketPath(state.packetPath);
    if (!core::removeFile(fresh)) {
        tell(ctx, "\r\nCannot delete\r\n" + fresh, Icon::Stop);
        return false;
    }
    auto argv = list.names.empty() ? std::vector<std::string>{}
                                   : archiverArgv(ctx.config.packetInfo(model::kArchiverCommand),
                                                  fresh, dirs.work, list.names, ctx.aliases);
    state.archiving = true;
    bool packed = !argv.empty() && ctx.programs.run(argv, "", {}) && core::fileExists(fresh);
    state.archiving = false;
    if (packed && !list.whole && !keepFormerPacket(ctx, dirs, state.packetPath)) {
        // Told there; a half packet that stays is refused by the next close.
        (void)core::removeFile(fresh);
        return false;
    }
    if (!packed || !replacePacket(fresh, state.packetPath)) {
        // The packet and WORK stay as they were; a half packet that will not
        // go now is refused by the next close.
        (void)core::removeFile(fresh);
        tell(ctx, kArchiverFailedText, Icon::Stop);
        return false;
    }
    tell(ctx, kWaitForArchiverText, Icon::Information);
    eraseWork(dirs);
    state.packetPath = kNoPacketOpened;
    return true;
}

std::string packetLeftInWork(const std::string& workDir, const PacketFormats& formats) {
    auto path = core::findExisting(workDir, formats::kControlFileName);
    if (!path) return {};
    core::LineReader in(*path);
    if (!in.isOpen()) return {};
    std::string packetId;
    for (int line = 0; line <= model::kPacketId; ++line)
        packetId = in.nextOrEmpty(formats::kInfoLineWidth);
    const std::string id = core::rightTrim(formats::bbsIdFromPacketId(packetId));
    if (!formats::isPlainBbsId(id)) return {};
    // A converted packet's own name is not kept; its BBS ID stands for it.
    for (const auto* format : formats.all())
        if (auto name = format->packetLeftInWork(workDir, id)) return *name;
    return id + ".QWK";
}

std::string eraseAtStartupQuestion(const std::string& workDir, const PacketFormats& formats) {
    const std::string packet = packetLeftInWork(workDir, formats);
    if (packet.empty()) return std::string(kEraseAtStartupText);
    return "\r\n" + packet + " is still open in WORK. Erase it?";
}

void startupPacketCheck(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops) {
    ops.steps.showWindow();
    ops.view.clearLineMarks();
    ops.folder.blankBody();
    // The tagline generator is seeded and the sound map loaded by their own
    // modules as the program starts, before this check.
    (void)ops.bbs.readBbsInformation(); // none yet on a first start

    PacketDirs dirs = ctx.dirs();
    refreshPresenceFlags(state, dirs, ctx.formats);
    if (state.presence.packetInWork) {
        // WORK holds the read marks of the packet left open: only Yes erases.
        if (eraseWanted(ctx, ctx.config.byte(model::cfg::kAtStartup),
                        eraseAtStartupQuestion(dirs.work, ctx.formats), Buttons::YesNoDefaultNo))
            eraseWork(dirs);
        refreshPresenceFlags(state, dirs, ctx.formats);
    }
    bool inWork = state.presence.packetInWork;
    if (!inWork && !state.presence.newPackets) {
        ops.view.appendText(std::string(kNoOpenPacketsText));
        ops.view.refreshView();
    }
    if (!inWork) {
        if (ops.folder.inboxIsCurrent()) ops.folder.makeDefaultDatabaseCurrent();
        if (!ops.folder.loadIndexFileAndPickList()) {
            ops.folder.rebuildLists();
            ops.folder.saveIndexFile();
        }
    }
    ops.steps.showWelcome();
    ops.folder.fillFolderList();
    ops.steps.loadDataFiles();
    // Opened again without unpacking; the packet path stays "No packet opened.".
    // The packet is shown even when a database was the folder last time, as
    // when a packet arrives.
    if (inWork) {
        ops.folder.makeInboxCurrent();
        processPacket(state, ctx, ops);
    }

    refreshPresenceFlags(state, dirs, ctx.formats);
    if (state.presence.repliesWaiting || state.presence.outboxWaiting) ops.steps.openReplyExport();
    if (!state.presence.packetInWork && state.presence.newPackets) {
        ops.steps.playSound(kOpenPacketSound);
        // Only other formats' packets waiting: they are shown, not an empty QWK list.
        choosePacket(state, ctx, dirs,
                     state.presence.otherPackets ? waitingView(dirs.qwk, ctx.formats) : 0);
        if (!state.chosenPacket.empty()) {
            if (!openPacket(state, ctx, ops, state.chosenPacket)) {
                state.packetPath = kNoPacketOpened;
            } else if (state.presence.packetInWork) {
                // Opened at once, it has shown its first message (and asked
                // about its tagline) already.
                return;
            }
        }
    }
    if (ops.folder.pickPosition() > ops.folder.counts().messages ||
        (ops.folder.pickMode() == PickMode::Unread))
        ops.folder.setPickPosition(1);
    if (ops.folder.counts().messages > 0) ops.folder.loadMessage();
}

void exitQuestion(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops) {
    PacketDirs dirs = ctx.dirs();
    refreshPresenceFlags(state, dirs, ctx.formats);
    if (eraseWanted(ctx, ctx.config.byte(model::cfg::kAtExit), kEraseAtExitText)) {
        if (!state.packetOpen() || !state.presence.packetInWork)
            eraseWork(dirs);
        else
            (void)closePacket(state, ctx, ops);
    }
    if (state.presence.outboxWaiting) ops.steps.openReplyExport();
}

} // namespace ks::packets
