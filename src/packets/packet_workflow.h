#pragma once
// The road of a packet through the WORK directory: the presence flags, the
// un-archiver started on a chosen packet, the one-second tick that notices
// the unpacked files, Process packet, Close packet with the archiver, Erase
// WORK, Move aside, the start-up packet check and the exit question.
//
// The packet module keeps a PacketWorkflow and hands these functions the
// roles of the other modules they work on through PacketOps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/current_bbs.h"
#include "model/config.h"
#include "packets/current_folder.h"
#include "packets/message_view.h"
#include "packets/packet_format.h"
#include "platform/clock.h"
#include "platform/help_viewer.h"
#include "platform/programs.h"
#include "platform/ui.h"

namespace ks::packets {

inline constexpr std::string_view kNoPacketOpened = "No packet opened.";
inline constexpr std::string_view kNoPacketLoadedText = "No packet loaded!";
inline constexpr std::string_view kWaitForArchiverText = "Wait for archiver.";
inline constexpr std::string_view kArchiverFailedText = "Archiver failed.";
inline constexpr std::string_view kUnarchiverFailedText = "UnArchiver failed.";
inline constexpr std::string_view kAttachmentText = "Message Attachment detected.";
// A newcomer's first start: where the mail comes from.
inline constexpr std::string_view kNoOpenPacketsText =
    "No open packets found.\r\nPress F2 to open a packet from the QWK directory.\r\n";
inline constexpr std::string_view kEraseAtStartupText = "\r\nErase WORK directory?";
inline constexpr std::string_view kEraseAtExitText = "\r\n\r\nErase work directory?";

// Sound events played before the commands.
constexpr int kOpenPacketSound = 20;
constexpr int kClosePacketSound = 15;

// The directories a packet passes through.
struct PacketDirs {
    std::string qwk;      // new packets arrive here
    std::string rep;      // reply packets
    std::string work;     // the unpacked packet
    std::string backups;  // packets already opened
    std::string database; // pointer files
    std::string start;    // the start directory
};
PacketDirs packetDirs(const model::ConfigRecord& config, const std::string& startDir);

struct PresenceFlags {
    bool packetInWork = false;   // control.dat in WORK
    bool newPackets = false;     // a new packet of any format in QWK
    bool repliesWaiting = false; // *.re? in REP
    bool outboxWaiting = false;  // *.msg in the start directory's OUTBOX
    bool otherPackets = false;   // a new packet of a format other than the first
    bool operator==(const PresenceFlags&) const = default;
};
PresenceFlags findPresence(const PacketDirs& dirs, const PacketFormats& formats);
// The packet manager's view to open in when only packets of other formats
// than the first wait in QWK: the first such format's; 0 otherwise.
int waitingView(const std::string& qwkDir, const PacketFormats& formats);

// What the packet manager leaves for the opening step.
struct PacketChoice {
    // Full path of the chosen packet; empty when nothing was chosen.
    std::string chosenPacket;
    // Its bare name when it was chosen from the list; empty after Browse.
    std::string packetFileName;
    // The new-packet flag as the dialog left it: set by the formats' views,
    // cleared by Backups and by a Browse choice.
    bool newPacket = false;

    bool chosen() const { return !chosenPacket.empty(); }
};

// The run-time state of the workflow.
struct PacketWorkflow {
    std::string packetPath{kNoPacketOpened};
    std::string packetFileName;
    std::string chosenPacket;
    bool newPacket = false;
    // The un-archiver was started and its files have not been seen yet.
    bool waiting = false;
    // Seconds since the un-archiver was started; counts on every tick.
    std::uint16_t tickCounter = 0;
    PresenceFlags presence;
    int titlePhase = 0; // 0, 1, 2: what the Alternate title shows next
    // Close packet is waiting for the archiver; the tick holds still.
    bool archiving = false;
    // The un-archiver is running and waited for: the tick counts and titles
    // but looks for no files, which are still being written.
    bool unpacking = false;

    bool packetOpen() const { return packetPath.find(kNoPacketOpened) == std::string::npos; }
};

void refreshPresenceFlags(PacketWorkflow& state, const PacketDirs& dirs,
                          const PacketFormats& formats);
// The dialog's choice taken over: the new-packet flag always, the packet
// path, chosen packet and file name when something was chosen.
void applyChoice(PacketWorkflow& state, const PacketChoice& choice);

// The argument vectors of the outside programs. The configured command is
// split into words and its program name resolved through the aliases; every
// path is one whole argument, whatever spaces or shell characters it holds.
// Empty when the command holds no program.
std::vector<std::string> unarchiverArgv(const std::string& command, const std::string& packet,
                                        const std::string& workDir,
                                        const platform::AliasTable& aliases);
// The archiver gets the packet path and the path of every file in WORK, by
// name; an empty list when WORK holds nothing.
std::vector<std::string> archiverArgv(const std::string& command, const std::string& packetPath,
                                      const std::string& workDir,
                                      const platform::AliasTable& aliases);
// The same for the named files of WORK only.
std::vector<std::string> archiverArgv(const std::string& command, const std::string& packetPath,
                                      const std::string& workDir,
                                      const std::vector<std::string>& names,
                                      const platform::AliasTable& aliases);
// The names of WORK's files (hidden ones left out), sorted.
std::vector<std::string> allWorkFiles(const std::string& workDir);

// Close Packet's archiver packs into this name next to the packet.
inline constexpr std::string_view kNewPacketPrefix = ".ks-new-";
// At start-up: the temporaries an earlier run left when it was killed (ours
// only, by their exact prefixes) removed from QWK, REP, WORK, BACKUPS,
// DATABASE, OUTBOX and the start directory; the number removed.
std::size_t removeStaleTemporaries(const PacketDirs& dirs);

// Deletes every file of WORK (directories stay); the number deleted. An empty
// WORK path, or one that names the start directory, erases nothing: the
// program's own files live there.
std::size_t eraseWork(const PacketDirs& dirs);

// Moves the file `name` of `dir` aside: into DATABASE for a name holding
// ".PTR", the start directory for ".DAT", BACKUPS otherwise, under the
// numbered free name when the target already has that name. The new path, or
// nullopt when the file is not there, the name is not a bare file name, or
// the move failed.
[[nodiscard]] std::optional<std::string> moveAside(const PacketDirs& dirs, const std::string& dir,
                                                   const std::string& name);

// A *.000 file (a message attachment) in WORK.
[[nodiscard]] bool attachmentPresent(const std::string& workDir);
// MESSAGES.DAT and CONTROL.DAT of WORK, both longer than 0 bytes.
[[nodiscard]] bool qwkFilesArrived(const std::string& workDir);
// What the user is told when the files unpacked into dir are no packet,
// "NODE.ZIP is not a QWK packet: no CONTROL.DAT"; nothing when they are a
// packet of one of the formats.
[[nodiscard]] std::optional<std::string>
notAPacketText(std::string_view packetName, const std::string& dir, const PacketFormats& formats);

enum class TitleMode : std::uint8_t { Clock = 0, Version = 1, Alternate = 2, Packet = 3 };
// The main window's title in a mode; Alternate shows by phase the clock, the
// application title and the packet name. Unknown modes show the application
// title.
std::string titleText(TitleMode mode, int phase, const platform::DateTime& now,
                      std::string_view packetPath);

struct SlideShowState {
    bool on = false;
    int seconds = 15;
    bool quickIndexEmpty = true;
};

struct TickInputs {
    TitleMode titleMode = TitleMode::Alternate;
    platform::DateTime now;
    SlideShowState slideShow;
    std::string workDir;
    const PacketFormats* formats = nullptr; // none: nothing arrives
};

struct TickDecision {
    std::optional<std::string> title; // a new main window title
    bool slideStep = false;           // perform the next-message action
    // The format whose files arrived in WORK, and the BBS ID they give.
    const PacketFormat* arrival = nullptr;
    std::string bbsId;
};

// One tick: counts, advances the title phase every tenth tick, and looks for
// arrived files only while waiting and after more than five ticks. It leaves
// the waiting flag alone; packetTick acts on the decision.
TickDecision decideTick(PacketWorkflow& state, const TickInputs& inputs);

// The steps of the workflow that are the packet module's own: sounds, the
// window's title, the welcome screen, routing, a format's conversion, the
// data files and the reply export.
class PacketSteps {
  public:
    virtual ~PacketSteps() = default;

    virtual void playSound(int slot) = 0;
    // The View "Welcome" command: the first welcome.* of WORK shown.
    virtual void showWelcome() = 0;
    // Routing of the packet's messages into databases; false when it
    // stopped at a fault (and said so) before every message was routed.
    virtual bool routePacket() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void repaintWindow() = 0;
    virtual void showWindow() = 0; // shown and repainted
    // The packet of that format in WORK converted into MESSAGES.DAT and
    // CONTROL.DAT; false when it failed (and said so).
    [[nodiscard]] virtual bool convert(const PacketFormat& format, const std::string& bbsId) = 0;
    // The route file, the user list, the taglines and the font file.
    virtual void loadDataFiles() = 0;
    virtual void openReplyExport() = 0;
};

// What the workflow works on, by role.
struct PacketOps {
    CurrentFolder& folder;
    MessageView& view;
    formats::CurrentBbs& bbs;
    PacketSteps& steps;
};

// The services and settings the workflow reads. The configuration is read
// at every use, so changes made by the other modules are seen.
struct WorkflowContext {
    platform::Ui& ui;
    platform::HelpViewer& helpViewer;
    platform::Programs& programs;
    const platform::AliasTable& aliases;
    const platform::Clock& clock;
    const model::ConfigRecord& config;
    std::string startDir;
    const PacketFormats& formats;

    PacketDirs dirs() const { return packetDirs(config, startDir); }
};

// The File "&Open Packet..." command: sound 20, the packet manager, and for
// a choice Open packet. A packet that cannot be unpacked leaves the packet
// path and the window as they were before the command.
void openPacketCommand(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops);
// Opens a packet. Where the platform waits for a program's end, the
// un-archiver runs into a directory of its own inside WORK (kUnpackDirName)
// while the window goes on painting; only a packet it unpacked whole
// replaces the files of WORK, and they are opened at once. When it fails,
// kUnarchiverFailedText and its own reason are shown, WORK is left as it was
// and false is returned; so too, with notAPacketText, when what it unpacked
// is no packet. Elsewhere WORK is erased, the un-archiver started
// on it, and the ticks look for the files after five seconds (tick counter 0,
// waiting set); a start that fails is reported the same way.
inline constexpr std::string_view kUnpackDirName = ".ks-unpack";
[[nodiscard]] bool openPacket(PacketWorkflow& state, const WorkflowContext& ctx,
                              const PacketOps& ops, const std::string& packet);
// A packet chosen (in the packet manager, or handed over) taken over and
// opened; when it cannot be unpacked the packet path, its name and the
// new-packet flag stay as they were.
[[nodiscard]] bool openChosenPacket(PacketWorkflow& state, const WorkflowContext& ctx,
                                    const PacketOps& ops, const PacketChoice& choice);
// The one-second timer of the main window.
void packetTick(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops,
                const SlideShowState& slideShow);
// Opens the packet unpacked in WORK.
void processPacket(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops);
// File "&Close Packet": WORK packed back into the packet file, and erased
// only once the archiver has ended. The archiver packs into a new name next
// to the packet, renamed over it only after the archiver ended with it.
// True when the packet was packed and WORK erased.
[[nodiscard]] bool closePacket(PacketWorkflow& state, const WorkflowContext& ctx,
                               const PacketOps& ops);
// The packet a crash left unpacked in WORK, by the BBS ID of its CONTROL.DAT
// ("NODE.QWK"); empty when WORK gives no plain ID.
std::string packetLeftInWork(const std::string& workDir, const PacketFormats& formats);
// The start-up question about it, naming it where it can (No is the
// default button: WORK holds its read marks).
std::string eraseAtStartupQuestion(const std::string& workDir, const PacketFormats& formats);
// Once, after the main window is shown.
void startupPacketCheck(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops);
// At shutdown, after the goodbye screen and the saved configuration. A
// packet opened in this run is closed (packed again) before WORK is erased,
// so its read, delete and keep marks are not lost; when packing fails WORK
// stays.
void exitQuestion(PacketWorkflow& state, const WorkflowContext& ctx, const PacketOps& ops);

} // namespace ks::packets
