#include "databases/routing.h"

#include <fstream>

#include "core/files.h"
#include "core/text.h"
#include "folders/database_list.h"
#include "folders/index_file.h"
#include "formats/message_record.h"

namespace ks::databases {

namespace {

// Records per slice of the progress dialog.
constexpr int kSliceRecords = 200;
// Records are appended a batch at a time: one open and one write per batch.
constexpr std::size_t kBatchBytes = 256 * 1024;

} // namespace

packets::ProgressTexts routingProgressTexts() {
    return {"Routing Messages...", "Messages Routed:", "Messages Unrouted:"};
}

RoutingRun::RoutingRun(RoutingInput input, RouteList& routes, Ask ask, Tell tell)
    : input_(std::move(input)), routes_(routes), ask_(std::move(ask)), tell_(std::move(tell)) {}

bool RoutingRun::open() {
    started_ = true;
    auto path = core::findExisting(input_.workDir, folders::kInboxFileName);
    if (!path) return false;
    reader_.emplace(*path);
    folders::FolderReader::Block nameRecord;
    return reader_->isOpen() && reader_->readNameRecord(nameRecord);
}

bool RoutingRun::step() {
    if (finished_) return false;
    if (!started_ && !open()) {
        finished_ = true;
        return false;
    }
    for (int i = 0; i < kSliceRecords; ++i) {
        auto kind = reader_->next();
        if (kind == folders::FolderReader::Step::End) {
            end();
            return false;
        }
        // Every message whose blocks lie in the file is routed, as the
        // quick index lists it.
        if (kind == folders::FolderReader::Step::Message) routeRecord();
    }
    return true;
}

void RoutingRun::routeRecord() {
    auto header = reader_->header();
    // Every copy carries its origin, so it can find its BBS again later.
    std::size_t tag = std::min(input_.bbsId.size(), formats::header::kBbsTag.width);
    std::copy_n(input_.bbsId.begin(), tag, header.begin() + formats::header::kBbsTag.offset);

    std::string destination = destinationFor(formats::parseConferenceNumber(header));
    if (destination == kInboxDestination) {
        ++unrouted_;
        return;
    }
    ++routed_;
    if (input_.routePersonal && !input_.userName.empty()) {
        std::string to(reinterpret_cast<const char*>(header.data()) + formats::header::kTo.offset,
                       formats::header::kTo.width);
        if (to.find(input_.userName) != std::string::npos)
            destination = std::string(kPersonalDatabase);
    }
    Receiver* to = receiver(destination);
    if (!to) return;
    to->pending.append(reinterpret_cast<const char*>(header.data()), header.size());
    to->pending.append(reader_->body().data(), reader_->body().size());
    if (to->pending.size() >= kBatchBytes) flush(*to);
}

RoutingRun::Receiver* RoutingRun::receiver(const std::string& destination) {
    std::string name = core::rightTrim(destination);
    std::string fileName = folders::databaseFileName(name);
    if (!folders::isSafeFileName(fileName)) return nullptr;
    auto found = receivers_.find(fileName);
    if (found != receivers_.end()) return &found->second;
    std::string path = core::resolveName(input_.startDir, fileName);
    if (!core::fileExists(path)) {
        if (folders::createDatabase(input_.startDir, name) == folders::CreateResult::Created)
            created_ = true;
        path = core::resolveName(input_.startDir, fileName);
    }
    // The index no longer matches the file it indexes; one that stays is
    // refused by the fit check when the database opens.
    (void)folders::discardIndexFileOf(input_.startDir, fileName);
    return &receivers_.emplace(fileName, Receiver{path, {}}).first->second;
}

void RoutingRun::flush(Receiver& receiver) {
    if (receiver.pending.empty()) return;
    std::ofstream out(receiver.path, std::ios::binary | std::ios::app);
    out.write(receiver.pending.data(), static_cast<std::streamsize>(receiver.pending.size()));
    out.close();
    receiver.pending.clear();
    if (out.fail() && failedFiles_.insert(receiver.path).second)
        tell_("\r\nCannot append to\r\n" + receiver.path);
}

void RoutingRun::end() {
    finished_ = true;
    for (auto& [fileName, receiver] : receivers_)
        flush(receiver);
}

std::string RoutingRun::destinationFor(int conference) {
    auto name = formats::lookUpConferenceName(conference, input_.conferences);
    std::string key = routeKey(input_.bbsId, name ? *name : std::to_string(conference));
    if (auto known = routes_.destination(key)) return *known;
    return learn(key);
}

std::string RoutingRun::learn(const std::string& key) {
    std::string destination = ask_(key).value_or(std::string(kInboxDestination));
    routes_.learn(key, destination);
    if (auto saved = routes_.save(input_.startDir); !saved) tell_("\r\n" + saved.message());
    return destination;
}

} // namespace ks::databases
