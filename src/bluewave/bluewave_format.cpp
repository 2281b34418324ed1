/*
 * Recognises an unpacked Blue Wave packet by its member files, runs its conversion with a progress
 * display, and prepares the replies for packing. The free functions search one directory and take
 * the BBS ID from a file name; the BlueWaveFormat methods build on them and get their directories
 * and settings from the arguments. For replies, prepareReplies clears WORK, has exportToBlueWave
 * write the upload files there, and returns the archive name with the archiver's argv, leaving the
 * run itself to the caller.
 */
#include "bluewave/bluewave_format.h"

#include "bluewave/bluewave_areas.h"
#include "bluewave/bluewave_convert.h"
#include "bluewave/bluewave_export.h"
#include "core/files.h"
#include "core/text.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "packets/progress_dialog.h"

namespace ks::bluewave {

namespace {

// The first file the search finds, when it holds anything.
std::optional<core::DirEntry> firstWithContent(const std::string& dir, std::string_view pattern) {
    auto found = core::findFiles(dir, pattern);
    // Only the first match is judged: if it is empty the answer is nullopt, even when a later
    // match has content.
    if (found.empty() || found.front().size == 0) return std::nullopt;
    return found.front();
}

std::string baseName(const std::string& name) {
    // Cuts at the first dot, so "BOARD.MIX" gives "BOARD"; without a dot, find returns npos and
    // the whole name is kept.
    return name.substr(0, name.find('.'));
}

} // namespace

std::optional<std::string> blueWaveFilesArrived(const std::string& dir) {
    // These two need only exist with content; their base names are not compared with that of the
    // .MIX, which alone supplies the ID.
    if (!firstWithContent(dir, "*.DAT") || !firstWithContent(dir, "*.FTI")) return std::nullopt;
    auto mix = firstWithContent(dir, "*.MIX");
    if (!mix) return std::nullopt;
    return baseName(mix->name);
}

std::optional<std::string> blueWavePacketIn(const std::string& dir) {
    if (auto bbsId = blueWaveFilesArrived(dir)) return bbsId;
    // Unlike the three files above, an .INF counts here whatever its size.
    auto inf = core::findFiles(dir, "*.INF");
    if (inf.empty()) return std::nullopt;
    return baseName(inf.front().name);
}

std::vector<std::string> blueWaveExportArgv(const std::string& archiverCommand,
                                            const std::string& repDir, const std::string& bbsId,
                                            const std::string& workDir,
                                            const platform::AliasTable& aliases) {
    // The *.* names everything in WORK, so a leftover file would be packed too; prepareReplies
    // therefore erases WORK before the export writes into it.
    return platform::buildArgv(
        archiverCommand, {core::joinPath(repDir, bbsId + ".NEW"), core::joinPath(workDir, "*.*")},
        aliases);
}

packets::ManagerView BlueWaveFormat::managerView() const {
    return {kManagerView, "BlueWave", kPacketPattern, "BW packets found: ", kPacketPattern};
}

std::optional<std::string> BlueWaveFormat::convert(const packets::ConversionJob& job) const {
    BlueWaveConversion task(job.workDir, job.startDir, job.bbsId, job.config, job.ui);
    packets::runProgress(job.ui, task, blueWaveProgressTexts());
    // The outcome is kept in the task, so it can be read only after runProgress has returned.
    if (task.result().status != ConversionResult::Status::Converted) return std::nullopt;
    return task.result().bbsId;
}

std::optional<std::string> BlueWaveFormat::packetLeftInWork(const std::string& workDir,
                                                            const std::string& bbsId) const {
    // Presence is enough here: an empty .MIX also counts as a packet left behind.
    if (core::findFiles(workDir, "*.MIX").empty()) return std::nullopt;
    return "The Blue Wave packet " + bbsId;
}

std::optional<packets::ReplyButton> BlueWaveFormat::replyButton() const {
    return packets::ReplyButton{kExportButton, "Exp. BW", std::string(kNothingToExportText)};
}

std::optional<packets::ReplyPacket>
BlueWaveFormat::prepareReplies(const packets::ReplyJob& job) const {
    // The upload files are written into WORK and packed from there.
    job.eraseWork();
    UploadSource source;
    source.outboxPath = job.messageFile;
    source.bbsId = job.bbsId;
    source.userName = core::rightTrim(job.config.packetInfo(model::kUserName));
    source.readerTitle = model::kApplicationTitle;
    source.echotags = readAreaFile(job.startDir, job.bbsId);
    formats::ConferenceLists lists = job.lists;
    // The lambda holds its own copy of the lists; uploadEchotag calls it only for a conference
    // without a usable echotag.
    source.conferenceName = [lists](int conference) {
        return formats::lookUpConferenceName(conference, lists);
    };
    // Any result but Written ends here, before an archiver command is built.
    if (exportToBlueWave(source, job.workDir) != ExportResult::Written) {
        job.tell(kUploadFailedText, platform::Icon::Stop);
        return std::nullopt;
    }
    return packets::ReplyPacket{
        job.bbsId + ".NEW",
        blueWaveExportArgv(job.archiver, job.repDir, job.bbsId, job.workDir, job.aliases)};
}

packets::OriginMark BlueWaveFormat::originMark() const {
    return {kOriginByte, "BW"};
}

const packets::PacketFormat& blueWaveFormat() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // while the program runs.
    static const BlueWaveFormat format;
    return format;
}

} // namespace ks::bluewave
