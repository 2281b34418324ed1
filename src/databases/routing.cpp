/*
 * Copies the messages of a packet's inbox file into the databases their conferences are routed to.
 * The first step() opens the run; each call then feeds a slice of records to routeRecord, which
 * finds the destination and gathers the copy in a Receiver. appendRound writes what the receivers
 * hold, with a save of the routing record on either side, so a killed run can be settled later.
 * entry_ points into record_ and tells what is done or pending. Whatever the run changes must
 * first be noted in filesBefore_, sizesBefore_ or routesBefore_, from which cancel() restores it.
 */
#include "databases/routing.h"

#include <algorithm>
#include <set>

#include "core/bytes.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/text.h"
#include "folders/database_list.h"
#include "folders/index_file.h"
#include "formats/message_record.h"

namespace ks::databases {

namespace {

// Records per slice of the progress dialog.
constexpr int kSliceRecords = 200;

} // namespace

packets::ProgressTexts routingProgressTexts() {
    return {"Routing Messages...", "Messages Routed:", "Messages Unrouted:"};
}

// A conference missing from the packet's lists is keyed by its number, so number 12 without a name
// is looked up as "12".
std::string routeKeyOf(const RoutingInput& input, int conference) {
    auto name = formats::lookUpConferenceName(conference, input.conferences);
    return routeKey(input.bbsId, name ? *name : std::to_string(conference));
}

// A dry pass over the record headers that leaves the routes as they are. An inbox file that is
// missing or cannot be read gives an empty list.
std::vector<std::string> newRouteKeys(const RoutingInput& input, const RouteList& routes) {
    std::vector<std::string> keys;
    auto path = core::findExisting(input.workDir, folders::kInboxFileName);
    if (!path) return keys;
    folders::FolderReader reader(*path);
    folders::FolderReader::Block nameRecord;
    if (!reader.isOpen() || !reader.readNameRecord(nameRecord)) return keys;
    std::set<int> seen;
    for (auto step = reader.next(); step != folders::FolderReader::Step::End;
         step = reader.next()) {
        if (step != folders::FolderReader::Step::Message) continue;
        int conference = formats::parseConferenceNumber(reader.header());
        // A conference is looked up at its first message and skipped after that.
        if (!seen.insert(conference).second) continue;
        std::string key = routeKeyOf(input, conference);
        // Two conference numbers may share a name and so a key, which `seen` cannot tell; hence
        // the search through the keys already listed.
        if (!routes.destination(key) && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}

RoutingRun::RoutingRun(RoutingInput input, RouteList& routes, Ask ask, Tell tell)
    : input_(std::move(input)), routes_(routes), ask_(std::move(ask)), tell_(std::move(tell)) {}

// False ends the run in step(). Without an inbox file nothing is told and stopped_ stays false, so
// completed() then holds; a fault that goes through stop() makes it false.
bool RoutingRun::open() {
    started_ = true;
    // Copied before any pair can be learned, as cancel() assigns this copy back.
    routesBefore_ = routes_;
    auto path = core::findExisting(input_.workDir, folders::kInboxFileName);
    if (!path) return false;
    reader_.emplace(*path);
    folders::FolderReader::Block nameRecord;
    if (!reader_->isOpen() || !reader_->readNameRecord(nameRecord)) return false;
    auto packet = identifyPacket(input_.bbsId, *path);
    if (!packet) {
        stop("\r\nRouting stopped: cannot read\r\n" + *path);
        return false;
    }
    record_.load(input_.startDir);
    // The pointer leads into the vector inside record_. It stays good because the run neither
    // loads the record again nor asks for another entry after this.
    entry_ = &record_.entryFor(*packet);
    // A batch of a run cut short: in its database whole, or cut back out.
    // That repair stays; Cancel goes back to the state after it.
    if (settlePending(*entry_, input_.startDir) && !saveRecord()) return false;
    // Kept after the repair above, and under the same resolved name by which cancel() looks the
    // record up.
    keepWhole(core::resolveName(input_.startDir, kRoutedFileName));
    keepWhole(core::joinPath(input_.startDir, kRouteFileName));
    return true;
}

// True asks for another call. The last slice ends in end(), which appends what still waits; a
// fault inside a slice sets stopped_ and leaves the loop before the next record is read.
bool RoutingRun::step() {
    if (finished_) return false;
    if (!started_ && !open()) {
        finished_ = true;
        return false;
    }
    for (int i = 0; i < kSliceRecords && !stopped_; ++i) {
        auto kind = reader_->next();
        if (kind == folders::FolderReader::Step::End) {
            end();
            return false;
        }
        // Every message whose blocks lie in the file is routed, as the
        // quick index lists it.
        if (kind == folders::FolderReader::Step::Message) routeRecord();
    }
    return !stopped_;
}

// A message is known by the offset of its header in the inbox file. It leaves here either marked
// done at once, when it stays in the INBOX, or waiting in a receiver, where it is marked done
// after its round.
void RoutingRun::routeRecord() {
    const std::uint64_t begin = reader_->offset();
    // Routed by an earlier run of this packet that was cut short.
    if (entry_->done.contains(begin)) return;
    // The span covers the header and the body blocks. With a header size of 128, a record of 3
    // blocks at 1280 gives [1280, 1664).
    const std::uint64_t end =
        begin + static_cast<std::uint64_t>(reader_->blockCount()) * formats::kHeaderSize;
    auto header = reader_->header();
    // Every copy carries its origin, so it can find its BBS again later.
    std::size_t tag = std::min(input_.bbsId.size(), formats::header::kBbsTag.width);
    std::copy_n(input_.bbsId.begin(), tag, header.begin() + formats::header::kBbsTag.offset);

    std::string destination = destinationFor(formats::parseConferenceNumber(header));
    // Tested before the personal rule below, so a message whose pair stays in the INBOX is not
    // moved to the personal database.
    if (destination == kInboxDestination) {
        ++unrouted_;
        entry_->done.add(begin, end); // decided for good
        return;
    }
    ++routed_;
    if (input_.routePersonal && !input_.userName.empty()) {
        // The field has a fixed width and no terminator to rely on, so its length is passed. The
        // name counts wherever it stands in the field, with its case as given.
        std::string to(reinterpret_cast<const char*>(header.data()) + formats::header::kTo.offset,
                       formats::header::kTo.width);
        if (to.find(input_.userName) != std::string::npos)
            destination = std::string(kPersonalDatabase);
    }
    Receiver* to = receiver(destination);
    if (!to) return;
    to->pending.append(reinterpret_cast<const char*>(header.data()), header.size());
    to->pending.append(reader_->body().data(), reader_->body().size());
    // Bytes and span go in together: endRound marks exactly the messages whose bytes were in the
    // batch.
    to->messages.add(begin, end);
    pendingBytes_ += header.size() + reader_->body().size();
    // The limit is tested after the record is added, so a round may exceed it by part of one
    // record. The result can be dropped because a failed round has set stopped_, which step()
    // tests.
    if (pendingBytes_ >= input_.batchBytes) (void)appendRound();
}

// Receivers are keyed by file name, so destinations that lead to the same file share one. The
// first use of a database also notes what cancel() needs and discards its index. The pointer stays
// good while others are added, since map nodes do not move. Null means the name cannot be used as
// a file name.
RoutingRun::Receiver* RoutingRun::receiver(const std::string& destination) {
    std::string name = core::rightTrim(destination);
    std::string fileName = folders::databaseFileName(name);
    if (!folders::isSafeFileName(fileName)) return nullptr;
    auto found = receivers_.find(fileName);
    if (found != receivers_.end()) return &found->second;
    std::string path = core::resolveName(input_.startDir, fileName);
    // Must come before the index is discarded below, or there would be nothing left to write back.
    keepWhole(core::resolveName(input_.startDir, folders::indexFileName(fileName)));
    if (!core::fileExists(path)) {
        if (folders::createDatabase(input_.startDir, name) == folders::CreateResult::Created)
            created_ = true;
        path = core::resolveName(input_.startDir, fileName);
        // Noted as absent before, so cancel() removes the file instead of cutting it back.
        filesBefore_.try_emplace(path, std::nullopt);
    } else if (auto size = core::fileSize(path)) {
        // The run only adds to the end of an existing database, so its old length is enough to
        // undo that and the contents need not be held in memory.
        sizesBefore_.try_emplace(path, *size);
    } else {
        // With no known length there is nothing to cut back to, so Cancel is withdrawn for the
        // whole run.
        undoable_ = false;
    }
    // The index no longer matches the file it indexes; one that stays is
    // refused by the fit check when the database opens.
    (void)folders::discardIndexFileOf(input_.startDir, fileName);
    return &receivers_.emplace(fileName, Receiver{path, fileName, {}, {}}).first->second;
}

// Every database's waiting records appended: named in KS.RTD first, so a
// run killed during the round is settled by what the databases then hold.
bool RoutingRun::appendRound() {
    if (stopped_) return false;
    if (pendingBytes_ == 0) return true;
    // If the record cannot be saved, no database has grown yet and the round is given up.
    if (!nameRound()) return false;
    // Counts batches in map order, the order in which nameRound listed them, so endRound can match
    // the two by position.
    std::size_t appended = 0;
    for (auto& [fileName, receiver] : receivers_) {
        if (receiver.pending.empty()) continue;
        core::SaveResult result = core::appendWhole(receiver.path, receiver.pending, false);
        if (!result) {
            // Cut back already; the appends before it stand.
            (void)core::flushFileSystemOf(input_.startDir);
            // The batches that did land are marked done and saved, so the next run does not append
            // them again. The results are dropped since the run stops here anyway.
            endRound(appended);
            (void)record_.save(input_.startDir);
            stop("\r\nRouting stopped:\r\n" + result.message());
            return false;
        }
        ++appended;
    }
    // Counted done only once the disk holds them.
    if (core::SaveResult flushed = core::flushFileSystemOf(input_.startDir); !flushed) {
        // The batches stay named as pending in the saved record, and settlePending decides by the
        // databases' contents when the packet is opened again.
        stop("\r\nRouting stopped:\r\n" + flushed.message());
        return false;
    }
    endRound(appended);
    return saveRecord();
}

// Describes each waiting batch by where it will lie. A database of 5000 bytes about to receive 900
// is listed with 5000, 900, the hash of those bytes and their message spans.
bool RoutingRun::nameRound() {
    entry_->pending.clear();
    for (auto& [fileName, receiver] : receivers_) {
        if (receiver.pending.empty()) continue;
        auto sizeBefore = core::fileSize(receiver.path);
        if (!sizeBefore) {
            // Nothing of this round has been appended, so no batch may remain listed.
            entry_->pending.clear();
            stop("\r\nRouting stopped: cannot append to\r\n" + receiver.path);
            return false;
        }
        entry_->pending.push_back(PendingBatch{fileName, *sizeBefore, receiver.pending.size(),
                                               core::fnv1a64(receiver.pending), receiver.messages});
    }
    return saveRecord();
}

// The first `appended` batches of the round count as done; the rest go.
void RoutingRun::endRound(std::size_t appended) {
    // Receivers with nothing waiting are skipped both when listing and when appending, so the
    // first entries of the list are the ones that landed.
    for (std::size_t i = 0; i < appended && i < entry_->pending.size(); ++i)
        entry_->done.add(entry_->pending[i].messages);
    entry_->pending.clear();
    // The receivers themselves stay, so their databases are not prepared a second time.
    for (auto& [fileName, receiver] : receivers_) {
        receiver.pending.clear();
        receiver.messages = {};
    }
    pendingBytes_ = 0;
}

// A failed save stops the run, since further appends would have no record on disk to be settled
// by.
bool RoutingRun::saveRecord() {
    core::SaveResult saved = record_.save(input_.startDir);
    if (!saved) stop("\r\nRouting stopped:\r\n" + saved.message());
    return saved.ok();
}

// The first fault is the one told; later calls return at the guard.
void RoutingRun::stop(const std::string& text) {
    if (stopped_) return;
    stopped_ = finished_ = true;
    tell_(text + std::string(kRoutingStoppedText));
}

void RoutingRun::end() {
    // A fault in the last round still sets stopped_, which keeps completed() false.
    finished_ = true;
    (void)appendRound();
}

// Kept once, before the run first changes the file.
void RoutingRun::keepWhole(const std::string& path) {
    // The first copy wins: a later call would otherwise keep the run's own changes as the old
    // state.
    if (filesBefore_.contains(path)) return;
    if (!core::pathExists(path)) {
        filesBefore_.emplace(path, std::nullopt);
        return;
    }
    auto bytes = core::readFile(path);
    // The empty value stored next would mean "there was no file" to putBack, which would delete
    // it. Clearing undoable_ prevents that, as cancel() then returns at once.
    if (!bytes) undoable_ = false;
    filesBefore_.emplace(path, std::move(bytes));
}

void RoutingRun::putBack(const std::string& path) {
    auto kept = filesBefore_.find(path);
    if (kept == filesBefore_.end()) return;
    if (kept->second)
        (void)core::saveFile(path, *kept->second);
    else if (core::pathExists(path))
        (void)core::removeFile(path);
}

// KS.RTD goes back first: a crash before the databases are cut back then
// routes the packet again whole, copies twice rather than none.
void RoutingRun::cancel() {
    if (!undoable_) return;
    finished_ = stopped_ = true;
    // Before the first step() no file has been touched and routesBefore_ is still empty, so
    // assigning it back would wipe the routes.
    if (!started_) return;
    const std::string record = core::resolveName(input_.startDir, kRoutedFileName);
    putBack(record);
    for (const auto& [path, size] : sizesBefore_)
        (void)core::cutBack(path, size);
    for (const auto& [path, bytes] : filesBefore_)
        if (path != record) putBack(path);
    (void)core::flushFileSystemOf(input_.startDir);
    routes_ = routesBefore_;
    created_ = false;
}

std::string RoutingRun::destinationFor(int conference) {
    std::string key = routeKeyOf(input_, conference);
    if (auto known = routes_.destination(key)) return *known;
    return learn(key);
}

// A cancelled question is learned as the INBOX, so the pair is not asked about again. The routes
// are saved after each answer; if that fails the user is told, but the run goes on with the route
// in memory.
std::string RoutingRun::learn(const std::string& key) {
    std::string destination = ask_(key).value_or(std::string(kInboxDestination));
    routes_.learn(key, destination);
    if (auto saved = routes_.save(input_.startDir); !saved) tell_("\r\n" + saved.message());
    return destination;
}

} // namespace ks::databases
