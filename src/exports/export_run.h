#pragma once
// Export of a folder: its messages (all, one conference's, or those of the
// pick list shown) read record by record and handed to a mail writer, a
// slice at a time in the progress dialog. Cancel drops what was written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "exports/mail_message.h"
#include "exports/mail_writers.h"
#include "folders/folder_files.h"
#include "packets/progress_dialog.h"

namespace ks::exports {

// The folder file and what is known beside it.
struct ExportSource {
    std::string folderFile;
    MessageContext context;
};

// The packet unpacked in workDir: MESSAGES.DAT, the BBS ID and conference
// names of CONTROL.DAT, HEADERS.DAT. nullopt when it holds no MESSAGES.DAT.
[[nodiscard]] std::optional<ExportSource> packetSource(const std::string& workDir);
// A folder file (database or outbox): messages name their BBS by their tag;
// the conference names come from <bbsId>.DAT of startDir when there is one.
ExportSource folderSource(const std::string& path, const std::string& startDir,
                          const std::string& bbsId);

struct ExportSelection {
    std::optional<int> conference; // none: all
    // The header offsets of the pick list shown; none: every message.
    std::optional<std::unordered_set<std::uint64_t>> offsets;
    bool takes(std::uint64_t offset, int conference) const;
};

// "Exporting Messages...", "Messages Exported:", "Messages Skipped:".
packets::ProgressTexts exportProgressTexts();

class ExportRun final : public packets::ProgressTask {
  public:
    enum class Status { Running, Done, Cancelled, Failed };

    ExportRun(ExportSource source, ExportSelection selection, std::unique_ptr<MailWriter> writer);

    // Up to `records` records; false when the run is over.
    [[nodiscard]] bool stepRecords(int records);
    bool step() override;
    std::uint64_t done() const override { return reader_.position(); }
    std::uint64_t total() const override { return reader_.size(); }
    long firstCount() const override { return exported_; }
    long secondCount() const override { return skipped_; }
    bool canCancel() const override { return true; }
    void cancel() override;

    Status status() const { return status_; }
    // The text shown for Failed.
    std::string failure() const;
    long exported() const { return exported_; }

  private:
    void end();

    ExportSource source_;
    ExportSelection selection_;
    std::unique_ptr<MailWriter> writer_;
    folders::FolderReader reader_;
    Status status_ = Status::Running;
    core::SaveResult result_;
    long exported_ = 0, skipped_ = 0;
};

} // namespace ks::exports
