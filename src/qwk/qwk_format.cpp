#include "qwk/qwk_format.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/save_file.h"
#include "packets/packet_workflow.h"
#include "packets/reply_export.h"
#include "packets/reply_headers.h"
#include "qwk/qwke.h"

namespace ks::qwk {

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

// The message file and HEADERS.DAT the archiver packs (packets/
// reply_headers.h): the message file itself when it needs no change, no
// HEADERS.DAT (empty) when no message needs it; nullopt (told) when one could
// not be written.
struct PackedFiles {
    std::string messages, headers;
};

std::optional<PackedFiles> writeReplyFiles(const packets::ReplyJob& job) {
    const std::string messagesPath = packets::replyMessagesPath(job.startDir, job.bbsId);
    const std::string headersPath = packets::replyHeadersPath(job.startDir, job.bbsId);
    auto files = packets::replyFiles(job.messageFile, job.config.packetInfo(model::kUserName));
    if (!files) files.emplace(); // unreadable: the archiver packs what is there
    for (const auto& [path, text] :
         {std::pair{messagesPath, files->messages}, std::pair{headersPath, files->headers}}) {
        // The messages chosen for this export may be that file already.
        if (text.empty() && path == job.messageFile) continue;
        if (auto failure = writeOrRemove(path, text); !failure.empty()) {
            job.tell(failure, platform::Icon::Stop);
            return std::nullopt;
        }
    }
    return PackedFiles{files->messages.empty() ? job.messageFile : messagesPath,
                       files->headers.empty() ? std::string() : headersPath};
}

} // namespace

std::vector<std::string> qwkExportArgv(const std::string& archiverCommand,
                                       const std::string& repDir, const std::string& bbsId,
                                       const std::string& outboxPath,
                                       const platform::AliasTable& aliases,
                                       const std::string& headersPath,
                                       const std::string& toDoorPath) {
    std::vector<std::string> files{core::joinPath(repDir, bbsId + ".REP"), outboxPath};
    if (!headersPath.empty()) files.push_back(headersPath);
    if (!toDoorPath.empty()) files.push_back(toDoorPath);
    return platform::buildArgv(archiverCommand, files, aliases);
}

packets::ManagerView QwkFormat::managerView() const {
    // Any *.?w? waiting counts as a new packet; the view lists *.qw?.
    return {kManagerView, "QWK", "*.qw?", "QWK packets found: ", "*.?w?"};
}

std::optional<std::string> QwkFormat::arrivedIn(const std::string& dir) const {
    // CONTROL.DAT names the BBS.
    if (packets::qwkFilesArrived(dir)) return std::string();
    return std::nullopt;
}

std::vector<packets::NamedBulletin> QwkFormat::namedBulletins(const std::string& dir) const {
    std::vector<packets::NamedBulletin> named;
    if (auto toReader = readToReader(dir))
        for (const auto& b : toReader->bulletins)
            named.push_back({b.file, b.description});
    return named;
}

std::optional<packets::ReplyButton> QwkFormat::replyButton() const {
    return packets::ReplyButton{packets::ReplyExportDialog::kExport, "Export",
                                std::string(packets::kNothingToExportText)};
}

std::optional<packets::ReplyPacket> QwkFormat::prepareReplies(const packets::ReplyJob& job) const {
    auto files = writeReplyFiles(job);
    if (!files) return std::nullopt;
    // The offline conference changes travel as TODOOR.EXT.
    const std::string toDoor = waitingChanges(job.startDir, job.bbsId).empty()
                                   ? std::string()
                                   : toDoorPath(job.startDir, job.bbsId);
    return packets::ReplyPacket{job.bbsId + ".REP",
                                qwkExportArgv(job.archiver, job.repDir, job.bbsId, files->messages,
                                              job.aliases, files->headers, toDoor)};
}

void QwkFormat::repliesPacked(const packets::ReplyJob& job) const {
    if (waitingChanges(job.startDir, job.bbsId).empty()) return;
    if (auto kept = keepChanges(job.startDir, job.bbsId, {}); !kept)
        job.tell("\r\n" + kept.message(), platform::Icon::Stop);
}

std::string QwkFormat::waitingBesideReplies(const std::string& startDir,
                                            const std::string& bbsId) const {
    return changesText(waitingChanges(startDir, bbsId));
}

const packets::PacketFormat& qwkFormat() {
    static const QwkFormat format;
    return format;
}

} // namespace ks::qwk
