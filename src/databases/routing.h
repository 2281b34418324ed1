#pragma once
// The routing run: the messages of a newly opened packet (MESSAGES.DAT in
// WORK) copied byte for byte into the databases their BBS and conference
// pair is routed to, done a slice at a time in the progress dialog. A pair
// met for the first time is asked about once and learned.
//
// Each batch lands in its database whole or not at all, and the run stops at
// the first one that cannot be written. KS.RTD (databases/routing_record.h)
// keeps which messages are done, so opening the packet again after a run cut
// short routes only the rest. Cancel puts back every file the run touched
// as it was before it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "databases/routes.h"
#include "databases/routing_record.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"
#include "packets/progress_dialog.h"

namespace ks::databases {

// Records are appended a round at a time, once this many bytes wait for
// their databases: one write per database, one flush of the disk, and one
// save of KS.RTD before and after the round.
inline constexpr std::size_t kRoutingBatchBytes = 4 * 1024 * 1024;

struct RoutingInput {
    std::string workDir, startDir;
    std::string bbsId;
    std::string userName; // from the packet's control file
    formats::ConferenceLists conferences;
    bool routePersonal = false;
    // Bytes gathered for the databases before they are appended.
    std::size_t batchBytes = kRoutingBatchBytes;
};

packets::ProgressTexts routingProgressTexts();

// The route key of a message of the packet in conference `conference`.
std::string routeKeyOf(const RoutingInput& input, int conference);
// The keys of the packet's messages that have no route yet, in the order
// they first occur, each once: asked about together before the run.
std::vector<std::string> newRouteKeys(const RoutingInput& input, const RouteList& routes);

// After the fault that stopped a run.
inline constexpr std::string_view kRoutingStoppedText =
    "\r\n\r\nThe packet stays in QWK; the messages not routed yet are routed\r\n"
    "when it is opened again.";

class RoutingRun final : public packets::ProgressTask {
  public:
    // Asked with the key of an unknown pair: the chosen destination, or
    // nullopt when the user cancelled (the pair then stays in the INBOX).
    using Ask = std::function<std::optional<std::string>(const std::string& key)>;
    // Told each fault (a file that could not be written), as the text shown.
    using Tell = std::function<void(const std::string& text)>;

    RoutingRun(RoutingInput input, RouteList& routes, Ask ask, Tell tell);

    bool step() override;
    std::uint64_t done() const override { return reader_ ? reader_->position() : 0; }
    std::uint64_t total() const override { return reader_ ? reader_->size() : 0; }
    long firstCount() const override { return routed_; }
    long secondCount() const override { return unrouted_; }
    // The databases are cut back, the files made removed, KS.RTD, KS.RTE and
    // the discarded indexes written back, the routes learned forgotten.
    bool canCancel() const override { return undoable_; }
    void cancel() override;

    // Whether a new database file was made (the caller rebuilds the lists).
    bool createdDatabase() const { return created_; }
    // Every message of the packet is where it belongs; false after a fault
    // (the packet is to be opened again) or before the end.
    bool completed() const { return finished_ && !stopped_; }

  private:
    // A database receiving messages in this run: its file, found or made
    // once, and the records not yet appended to it.
    struct Receiver {
        std::string path, fileName;
        std::string pending;
        MessageSpans messages; // the records in `pending`
    };

    [[nodiscard]] bool open();
    void end();
    void routeRecord();
    Receiver* receiver(const std::string& destination);
    [[nodiscard]] bool appendRound();
    [[nodiscard]] bool nameRound();
    void endRound(std::size_t appended);
    [[nodiscard]] bool saveRecord();
    void stop(const std::string& text);
    std::string destinationFor(int conference);
    std::string learn(const std::string& key);
    void keepWhole(const std::string& path);
    void putBack(const std::string& path);

    RoutingInput input_;
    RouteList& routes_;
    Ask ask_;
    Tell tell_;
    std::optional<folders::FolderReader> reader_;
    bool started_ = false, finished_ = false, created_ = false, stopped_ = false;
    RoutingRecord record_;
    PacketRouting* entry_ = nullptr; // in record_
    long routed_ = 0, unrouted_ = 0;
    std::map<std::string, Receiver> receivers_;
    std::size_t pendingBytes_ = 0; // of every receiver
    // What Cancel puts back: files as they were (nullopt: there was none),
    // and the lengths of the databases appended to.
    std::map<std::string, std::optional<std::string>> filesBefore_;
    std::map<std::string, std::uintmax_t> sizesBefore_;
    RouteList routesBefore_;
    bool undoable_ = true;
};

} // namespace ks::databases
