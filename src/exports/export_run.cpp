/*
 * Reads a folder's messages one record at a time and passes the selected ones to a mail writer. A
 * source joins the folder file with what is known about its BBS, taken from the unpacked packet or
 * from stored BBS information. The run begins as Running and leaves that state once, for Done,
 * Failed or Cancelled; after that, further steps and cancels do nothing. Each way out either
 * finishes the writer or discards its output.
 */
#include "exports/export_run.h"

#include "core/cp437.h"
#include "core/files.h"
#include "core/string_list.h"
#include "core/text.h"
#include "formats/bbs_info.h"
#include "formats/utf8_body.h"
#include "model/config.h"

namespace ks::exports {

namespace {

std::map<int, std::string> conferenceNames(const core::StringList& numbers,
                                           const core::StringList& names) {
    std::map<int, std::string> out;
    // The two lists run in parallel; stopping at the shorter one keeps both indexes valid.
    for (int i = 0; i < numbers.count() && i < names.count(); ++i) {
        const std::string number(numbers.get(i));
        // For number "12" and name "Main Board - 12" the suffix is five characters, the number's
        // two and the separator's three, which leaves "Main Board".
        std::string_view name = names.get(i);
        // The lists hold display names: the name, " - ", the number.
        if (name.ends_with(" - " + number)) name.remove_suffix(number.size() + 3);
        // emplace keeps the first name when a number occurs twice. Names not recognised as UTF-8
        // are converted from CP437, so the map holds UTF-8.
        out.emplace(static_cast<int>(core::leadingInt(number)),
                    formats::isUtf8Body(name) ? std::string(name) : core::cp437ToUtf8(name));
    }
    return out;
}

} // namespace

std::optional<ExportSource> packetSource(const std::string& workDir) {
    auto messages = core::findExisting(workDir, folders::kInboxFileName);
    if (!messages) return std::nullopt;
    ExportSource source;
    source.folderFile = *messages;
    auto record = std::make_unique<model::ConfigRecord>();
    core::StringList numbers(false), names(false);
    // When the control file can't be read, the source is still returned, without BBS ID and names.
    if (formats::readControlFile(workDir, *record, {numbers, names})) {
        source.context.bbsId =
            core::rightTrim(formats::bbsIdFromPacketId(record->packetInfo(model::kPacketId)));
        source.context.conferenceNames = conferenceNames(numbers, names);
    }
    source.context.longHeaders =
        formats::readHeadersDat(workDir, &source.context.threads, formats::HeaderValues::AsWritten);
    return source;
}

ExportSource folderSource(const std::string& path, const std::string& startDir,
                          const std::string& bbsId) {
    ExportSource source;
    source.folderFile = path;
    source.context.bbsId = bbsId;
    if (!startDir.empty() && !bbsId.empty()) {
        auto record = std::make_unique<model::ConfigRecord>();
        core::StringList numbers(false), names(false);
        std::string id = bbsId;
        if (formats::readBbsInformation(startDir, id, *record, {numbers, names}))
            source.context.conferenceNames = conferenceNames(numbers, names);
    }
    return source;
}

bool ExportSelection::takes(std::uint64_t offset, int number) const {
    // Both conditions must hold: with conference 5 chosen, a message of conference 3 is refused
    // even if its offset is in the pick list.
    if (conference && *conference != number) return false;
    return !offsets || offsets->contains(offset);
}

packets::ProgressTexts exportProgressTexts() {
    return {"Exporting Messages...",
            "Messages Exported:", "Messages Skipped:", packets::ProgressTexts{}.bar};
}

ExportRun::ExportRun(ExportSource source, ExportSelection selection,
                     std::unique_ptr<MailWriter> writer)
    : source_(std::move(source)), selection_(std::move(selection)), writer_(std::move(writer)) {
    reader_.open(source_.folderFile);
    folders::FolderReader::Block name;
    if (!reader_.isOpen() || !reader_.readNameRecord(name)) {
        // A missing or empty folder exports nothing; the writer still makes
        // an empty mbox, Maildir or index.
        reader_ = folders::FolderReader();
    }
}

bool ExportRun::stepRecords(int records) {
    // Makes calls after the end harmless, so a caller can loop until false without knowing whether
    // the run was already over.
    if (status_ != Status::Running) return false;
    for (int i = 0; i < records; ++i) {
        const auto step = reader_.next();
        if (step == folders::FolderReader::Step::End) {
            end();
            return false;
        }
        // A damaged record uses up one of the slice's records but counts as neither exported nor
        // skipped.
        if (step == folders::FolderReader::Step::Damaged) continue;
        const auto& header = reader_.header();
        const int conference = formats::parseConferenceNumber(header);
        if (!selection_.takes(reader_.offset(), conference)) {
            ++skipped_;
            continue;
        }
        const auto body = reader_.body();
        const MailMessage message = mailMessageOf(
            header, std::string_view(body.data(), body.size()), reader_.offset(), source_.context);
        if (!writer_->add(message)) {
            // The writer's error is saved before its output is discarded, for failure() to report.
            result_ = writer_->result();
            writer_->discard();
            status_ = Status::Failed;
            return false;
        }
        ++exported_;
    }
    return true;
}

bool ExportRun::step() {
    return packets::runSlice([this] { return stepRecords(100); });
}

void ExportRun::end() {
    // The reader can also stop because reading failed; the partial output is then dropped instead
    // of being finished as if complete.
    if (reader_.failed()) {
        writer_->discard();
        result_ = {source_.folderFile, EIO};
        status_ = Status::Failed;
        return;
    }
    result_ = writer_->finish();
    status_ = result_ ? Status::Done : Status::Failed;
}

void ExportRun::cancel() {
    // A cancel that arrives after the end must not remove a finished export.
    if (status_ != Status::Running) return;
    writer_->discard();
    status_ = Status::Cancelled;
}

std::string ExportRun::failure() const {
    return result_.message();
}

} // namespace ks::exports
