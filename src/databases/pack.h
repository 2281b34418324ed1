#pragma once
// Packing a database: its file rewritten without the messages the chosen
// options delete (read ones, those marked 'D', those older than a number of
// days), never those marked 'K', and damaged records dropped. The previous
// file stays beside it as <base>.BAK, one generation. The database is
// replaced by one atomic rename of the finished copy, so at every moment
// either the old or the new database is there, and the backup.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bytes.h"
#include "core/save_file.h"
#include "folders/folder_files.h"
#include "packets/progress_dialog.h"
#include "platform/clock.h"

namespace ks::databases {

struct PackOptions {
    bool deleteRead = false;
    bool deleteMarked = true;
    bool deleteDays = false;
    int days = 30;
    platform::DateTime today;
};

// The age in whole calendar days of a header date "MM-DD-YY" on `today`
// (negative when it lies ahead). The day is the two characters after the
// first '-', the month the first two characters, the year the two after the
// second '-', read in the century that puts it at most ten years after today's.
// nullopt for a date that is no real day.
std::optional<long> messageAgeDays(std::string_view date, const platform::DateTime& today);

// Whether a sound message survives the pack.
[[nodiscard]] bool keepMessage(core::ConstByteSpan header, const PackOptions& options);

// "Packing Database: '<name>'", "Messages Kept:", "Messages Deleted:".
packets::ProgressTexts packProgressTexts(std::string_view databaseName);

// What a finished pack tells: "DB01 packed: 1,204 messages kept, 96 removed".
std::string packedText(std::string_view databaseName, long kept, long removed);

// The pack of one database, a slice at a time in the progress dialog.
// Usage: while (run.step()) ...; then run.result().
class PackRun final : public packets::ProgressTask {
  public:
    enum class Status { Running, Packed, NoFile, Failed, Cancelled };

    PackRun(std::string startDir, std::string_view databaseName, PackOptions options);

    bool step() override;
    std::uint64_t done() const override { return reader_ ? reader_->position() : 0; }
    std::uint64_t total() const override { return reader_ ? reader_->size() : 0; }
    long firstCount() const override { return kept_; }
    long secondCount() const override { return deleted_; }
    // The copy is dropped: the database and its backup stay as they were.
    bool canCancel() const override { return true; }
    void cancel() override;

    Status status() const { return status_; }
    // The text shown for Failed.
    const std::string& failure() const { return failure_; }
    const std::string& fileName() const { return fileName_; }

  private:
    [[nodiscard]] bool start();
    void finish();
    void fail(std::string text);
    [[nodiscard]] bool writePending();

    std::string startDir_, fileName_, path_;
    PackOptions options_;
    std::optional<folders::FolderReader> reader_;
    std::optional<core::SaveFile> copy_;
    std::string pending_;
    Status status_ = Status::Running;
    bool started_ = false;
    long kept_ = 0, deleted_ = 0;
    std::string failure_;
};

// The one-generation backup of a database file: <base>.BAK in the same
// directory replaced by a hard link to the file (a copy where the file
// system has no links), never leaving a half backup.
[[nodiscard]] core::SaveResult backUpDatabase(const std::string& startDir,
                                              std::string_view fileName);

} // namespace ks::databases
