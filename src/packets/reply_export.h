#pragma once
// Reply export, the "Outbox/Rep Manager" (resource EXPORT): the outbox files
// of the start directory's OUTBOX and the files of the REP directory, with
// one selection between the two lists. Each registered packet format that
// exports replies has a button; its export packs an outbox file's messages
// (all, or when the user says so only those never exported) the way its
// format wants them, and each export is kept in the outbox's export record.
// Delete removes a file. User Telecom starts the terminal program and then
// offers the dialog.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folders/export_record.h"
#include "formats/bbs_info.h"
#include "model/config.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "packets/packet_format.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/programs.h"
#include "platform/ui.h"

namespace ks::packets {

inline constexpr std::string_view kNothingToExportText = "Nothing to export.";
inline constexpr std::string_view kPkZipFailedText = "\r\nPKZip failed!";
inline constexpr std::string_view kUserTelecomFailedText = "\r\nUser telecomm failed.";
inline constexpr std::string_view kBackupLaterText = "Online in v2.11";
inline constexpr std::string_view kNothingNewText = "Nothing new to export.";

// The resource as it is stored, Done the default button, an export button
// per format that exports replies.
model::DialogResource replyExportDialog(const PacketFormats& formats);
// The resource the dialog opens with: Export the default button when an
// outbox file of startDir holds a message not yet exported.
model::DialogResource replyExportDialogFor(const std::string& startDir,
                                           const PacketFormats& formats);

// The texts about exports. "3 messages were already exported on 01-04-27
// 14:35. Export them again?", with the newest of their exports.
std::string exportedAgainQuestion(const std::vector<folders::OutboxMessage>& exported);
// "NODE.REP written to REP (4 messages)".
std::string packetWrittenText(const std::string& packet, const std::string& repDir, int messages);
// What the dialog shows of an outbox file: "NODE.MSG: 3 of 4 exported on
// 01-04-27 14:35 in NODE.REP", with the newest export.
std::string outboxStateText(const std::string& name,
                            const std::vector<folders::OutboxMessage>& messages);

// The argument vectors of the outside programs: the configured command split
// into words, its program resolved through the aliases, every path one whole
// argument. Empty when the command holds no program.
// The terminal program with exactly its configured command line.
std::vector<std::string> terminalArgv(const std::string& terminalCommand,
                                      const platform::AliasTable& aliases);

// What the dialog needs of the main window.
class ReplyExportOps {
  public:
    virtual ~ReplyExportOps() = default;
    // Makes the BBS current (its derived names too) and reads its BBS
    // information, so its user name and conferences serve the export.
    virtual void selectBbs(const std::string& bbsId) = 0;
    // Erase WORK.
    virtual void eraseWork() = 0;
};

// The services and settings the dialog reads; the configuration and the
// conference lists at every use, so what selectBbs changed is seen.
struct ReplyExportContext {
    platform::Ui& ui;
    platform::HelpViewer& helpViewer;
    platform::Programs& programs;
    const platform::AliasTable& aliases;
    const model::ConfigRecord& config;
    formats::ConferenceLists lists;
    std::string startDir;
    const PacketFormats& formats;
    // The time an export is recorded with; none: the system clock.
    const platform::Clock* clock = nullptr;
};

// The export's resource, built from the formats, held before the dialog's
// logic is made from it.
struct ReplyExportResource {
    model::DialogResource resource;
};

class ReplyExportDialog : private ReplyExportResource, public model::ResourceDialog {
  public:
    static constexpr int kOutboxList = 101, kRepList = 102;
    static constexpr int kEraseAllReps = 103, kExportAllOutboxes = 104, kOutboxState = 105;
    // kExport: the first format's export button.
    static constexpr int kExport = 678, kDelete = 528, kBackup = 516, kHelp = 205, kDone = 1;

    ReplyExportDialog(ReplyExportContext& ctx, ReplyExportOps& ops);

    void onInit(platform::DialogHost& host) override;

  private:
    // The messages a packet is to hold: all, those not yet exported, or
    // none when the user cancelled.
    struct Choice {
        bool cancelled = false;
        bool all = true;
        std::vector<folders::OutboxMessage> messages;
    };

    void exportSelected(platform::DialogHost& host, const PacketFormat& format);
    [[nodiscard]] Choice chooseMessages(const std::string& outboxPath);
    // The message file to pack: the outbox file itself when every message
    // goes, else a copy of the chosen ones beside HEADERS.DAT; nullopt (told)
    // when the copy could not be written.
    [[nodiscard]] std::optional<std::string>
    messageFileFor(const std::string& bbsId, const std::string& outboxPath, const Choice& choice);
    // Runs the archiver to its end; false (told, with the archiver's reason)
    // when it failed or left no packet.
    [[nodiscard]] bool pack(const std::vector<std::string>& argv, const std::string& packet);
    void recordExport(const std::string& outboxPath, const Choice& choice,
                      const std::string& packet);
    void showOutboxState(platform::DialogHost& host);
    void remove(platform::DialogHost& host);
    void selected(platform::DialogHost& host, int listId);
    // Selects an entry of one list and clears the other's selection.
    void select(platform::DialogHost& host, int listId, int index);
    void selectFirst(platform::DialogHost& host, int listId, int otherwiseId);
    void tell(std::string_view text, platform::Icon icon);
    std::string repDir() const;
    std::string workDir() const;

    ReplyExportContext& ctx_;
    ReplyExportOps& ops_;
};

// Runs the dialog modally.
void runReplyExport(ReplyExportContext& ctx, ReplyExportOps& ops);

// User Telecom, first half: starts the terminal program (reporting a failed
// start) and says whether the REP directory holds a *.REP file, that is
// whether the dialog is to be offered.
[[nodiscard]] bool startUserTelecom(ReplyExportContext& ctx);
// The whole command: the terminal program, then the dialog when a REP waits.
void userTelecom(ReplyExportContext& ctx, ReplyExportOps& ops);

} // namespace ks::packets
