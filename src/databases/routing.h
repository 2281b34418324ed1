#pragma once
// The routing run: the messages of a newly opened packet (MESSAGES.DAT in
// WORK) copied byte for byte into the databases their BBS and conference
// pair is routed to, done a slice at a time in the progress dialog. A pair
// met for the first time is asked about once and learned.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "databases/routes.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"
#include "packets/progress_dialog.h"

namespace ks::databases {

struct RoutingInput {
    std::string workDir, startDir;
    std::string bbsId;
    std::string userName; // from the packet's control file
    formats::ConferenceLists conferences;
    bool routePersonal = false;
};

packets::ProgressTexts routingProgressTexts();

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

    // Whether a new database file was made (the caller rebuilds the lists).
    bool createdDatabase() const { return created_; }

  private:
    // A database receiving messages in this run: its file, found or made
    // once, and the records not yet appended to it.
    struct Receiver {
        std::string path;
        std::string pending;
    };

    [[nodiscard]] bool open();
    void end();
    void routeRecord();
    Receiver* receiver(const std::string& destination);
    void flush(Receiver& receiver);
    std::string destinationFor(int conference);
    std::string learn(const std::string& key);

    RoutingInput input_;
    RouteList& routes_;
    Ask ask_;
    Tell tell_;
    std::optional<folders::FolderReader> reader_;
    bool started_ = false, finished_ = false, created_ = false;
    long routed_ = 0, unrouted_ = 0;
    std::map<std::string, Receiver> receivers_;
    std::set<std::string> failedFiles_;
};

} // namespace ks::databases
