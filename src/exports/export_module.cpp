/*
 * Carries out the Export Folder command from dialog to final message. The command handler shows
 * the dialog; an accepted request is resolved to a folder and its file, then to a source, a
 * selection and a writer, which together make an ExportRun. The progress dialog drives that run,
 * and its status afterwards decides which message appears.
 */
#include "exports/export_module.h"

#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"

namespace ks::exports {

using platform::Icon;

std::string exportedText(long messages, const std::string& destination) {
    return "\r\n" + std::to_string(messages) + (messages == 1 ? " message" : " messages") +
           " exported to " + destination + ".";
}

ExportModule::ExportModule(model::Session& session) : session_(session) {
    // The handler captures this, so the module must stay alive and in place for as long as the
    // command can be performed.
    session_.commands.bind(model::cmd::kExportFolder, [this] { exportFolder(); });
}

void ExportModule::exportFolder() {
    ExportFolderDialog logic(session_);
    if (exportFolderDialog().run(session_.ui(), logic) != platform::kOkId || !logic.request())
        return;
    // The request belongs to logic, which lives until this function returns, so passing a
    // reference is enough.
    run(*logic.request());
}

ExportSource ExportModule::sourceFor(const folders::Folder& folder, const std::string& path) const {
    // An inbox is read from the unpacked packet, with its own names and headers. Without a packet
    // there, the plain folder path is used, and a missing file then makes an empty export.
    if (folder.kind == model::FolderKind::Inbox)
        if (auto packet = packetSource(session_.config.path(model::kWorkPath))) return *packet;
    const std::string bbsId = core::rightTrim(session_.config.text(model::cfg::kBbsId));
    return folderSource(path, session_.startDirectory, bbsId);
}

void ExportModule::run(const ExportRequest& request) {
    const std::string bbsId = core::rightTrim(session_.config.text(model::cfg::kBbsId));
    const folders::Folder folder =
        folders::folderForEntry(request.folderEntry, formats::deriveNames(bbsId).outboxFile);
    const std::string path =
        folders::folderFilePath(folder.kind, folder.fileName, session_.startDirectory,
                                session_.config.path(model::kWorkPath));
    ExportSelection selection;
    selection.conference = request.conference;
    // The pick list belongs to the current folder only.
    const bool current =
        folder.kind == session_.config.folderKind() &&
        core::equalsIgnoreCase(folder.fileName,
                               core::rightTrim(session_.config.text(model::cfg::kFolderFileName)));
    if (request.pickListOnly && current) {
        // The set is made before the loop so that an empty pick list gives an empty set, which
        // takes nothing. An absent set would take every message.
        selection.offsets.emplace();
        for (const std::uint64_t offset : session_.lists.pickOffsets)
            selection.offsets->insert(offset);
    }
    ExportRun task(sourceFor(folder, path), std::move(selection),
                   makeWriter(request.format, request.destination));
    packets::ProgressDialog dialog(task, exportProgressTexts());
    session_.ui().runDialog(packets::progressTemplate(), dialog);
    // A dialog that ended before the run did (the close box): the run goes on
    // to its end unless it was cancelled.
    while (task.stepRecords(1000)) {
    }
    switch (task.status()) {
    case ExportRun::Status::Done:
        session_.message(exportedText(task.exported(), request.destination), Icon::Information);
        return;
    case ExportRun::Status::Failed:
        session_.message("\r\n" + task.failure(), Icon::Stop);
        return;
    // A cancelled run ends without a message.
    default:
        return;
    }
}

} // namespace ks::exports
