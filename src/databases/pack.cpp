/*
 * Streams a database into a replacement copy, leaving out the messages keepMessage rejects.
 * PackRun opens the reader and the copy on its first step, then works through slices of reader
 * steps, gathering surviving records in pending_ and writing them out in batches. When the reader
 * ends, finish flushes the rest, makes the backup and then commits, in that order. status_ leaves
 * Running once, and from then on step returns false and cancel does nothing.
 */
#include "databases/pack.h"

#include <cerrno>
#include <unistd.h>

#include "core/files.h"
#include "core/text.h"
#include "formats/message_record.h"

namespace ks::databases {

namespace {

// Counts reader steps, not messages, so a slice also ends in a stretch of damaged records.
constexpr int kSliceRecords = 200;
// Two-digit years fall in the hundred years ending this far ahead: in 2024 that is 1935 to 2034,
// so "34" reads as 2034 and "35" as 1935.
constexpr int kYearsAhead = 10;
// The copy is written a batch of records at a time.
constexpr std::size_t kBatchBytes = 256 * 1024;

std::optional<int> twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size()) return std::nullopt;
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(int y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below free of leap years.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down to their
    // 400-year era.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 is the count for 1970-01-01 itself: era 4, year 369, day
    // 306 give 584388 + 135080 = 719468, hence 0.
    return era * 146097 + doe - 719468;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; messageAgeDays checks it before calling.
int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

std::optional<long> messageAgeDays(std::string_view date, const platform::DateTime& today) {
    auto firstDash = date.find('-');
    if (firstDash == std::string_view::npos) return std::nullopt;
    auto secondDash = date.find('-', firstDash + 1);
    if (secondDash == std::string_view::npos) return std::nullopt;
    auto month = twoDigits(date, 0), day = twoDigits(date, firstDash + 1),
         yy = twoDigits(date, secondDash + 1);
    if (!month || !day || !yy || *month < 1 || *month > 12) return std::nullopt;
    // Starts in today's century, then moves by a hundred years if needed: in 1995, "05" gives
    // 1905, which is not above 1905, and becomes 2005.
    int year = today.year / 100 * 100 + *yy;
    // Mail is dated in the past: a year more than ten ahead is last century's.
    if (year > today.year + kYearsAhead)
        year -= 100;
    else if (year <= today.year + kYearsAhead - 100)
        year += 100;
    // The day is checked only now because the length of February depends on the resolved year.
    if (*day < 1 || *day > daysInMonth(year, *month)) return std::nullopt;
    return daysFromCivil(today.year, today.month, today.day) - daysFromCivil(year, *month, *day);
}

// 'K' is tested first and so overrides the other rules; after that, one matching rule is enough to
// delete.
bool keepMessage(core::ConstByteSpan header, const PackOptions& options) {
    char mark = static_cast<char>(header[formats::header::kMarkByte]);
    if (mark == 'K') return true;
    if (options.deleteRead &&
        formats::isReadStatus(static_cast<char>(header[formats::header::kStatus.offset])))
        return false;
    if (options.deleteMarked && mark == 'D') return false;
    if (options.deleteDays) {
        std::string_view date(reinterpret_cast<const char*>(header.data()) +
                                  formats::header::kDate.offset,
                              formats::header::kDate.width);
        // A date that is no real day gives no age, and no reason to delete.
        auto age = messageAgeDays(date, options.today);
        // Strictly older: with a limit of 30, a message aged 30 days stays and one aged 31 goes.
        if (age && *age > options.days) return false;
    }
    return true;
}

namespace {

std::string grouped(long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567.
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return number < 0 ? "-" + digits : digits;
}

} // namespace

std::string packedText(std::string_view databaseName, long kept, long removed) {
    return std::string(databaseName) + " packed: " + grouped(kept) +
           (kept == 1 ? " message kept, " : " messages kept, ") + grouped(removed) + " removed";
}

packets::ProgressTexts packProgressTexts(std::string_view databaseName) {
    return {"Packing Database: '" + core::rightTrim(databaseName) + "'",
            "Messages Kept:", "Messages Deleted:"};
}

core::SaveResult backUpDatabase(const std::string& startDir, std::string_view fileName) {
    std::string from = core::resolveName(startDir, fileName);
    std::string backup = core::resolveName(startDir, folders::baseName(fileName) +
                                                         std::string(folders::kBackupExtension));
    // A link made under a fresh name and renamed over the old backup: the
    // old backup stays until the new one is whole.
    std::string temp = backup + ".lnk" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    // link() refuses a name that exists, hence the unlink before it. The link shares its data with
    // the live database, so the backup keeps the old contents only because the pack replaces the
    // database by rename and does not write into it.
    if (::link(from.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), backup.c_str()) == 0) return {backup, 0};
        // Saved before unlink, which may overwrite errno.
        int error = errno;
        ::unlink(temp.c_str());
        return {backup, error};
    }
    auto bytes = core::readFile(from);
    // EIO stands in for a zero errno, because an error of 0 would report success.
    if (!bytes) return {backup, errno ? errno : EIO};
    return core::saveFile(backup, *bytes);
}

PackRun::PackRun(std::string startDir, std::string_view databaseName, PackOptions options)
    : startDir_(std::move(startDir)),
      fileName_(folders::databaseFileName(core::rightTrim(databaseName))), options_(options) {}

// Dropping the copy leaves the database as it was. Callers build the text from copy_->result()
// before this discards the copy.
void PackRun::fail(std::string text) {
    if (copy_) copy_->discard();
    status_ = Status::Failed;
    failure_ = std::move(text);
}

void PackRun::cancel() {
    if (status_ != Status::Running) return;
    if (copy_) copy_->discard();
    // Without a reader, done() and total() report 0.
    reader_.reset();
    status_ = Status::Cancelled;
}

bool PackRun::start() {
    started_ = true;
    // A name refused by isSafeFileName is not looked up and ends as NoFile, like a missing
    // database.
    auto path = folders::isSafeFileName(fileName_) ? core::findExisting(startDir_, fileName_)
                                                   : std::nullopt;
    if (!path) {
        status_ = Status::NoFile;
        return false;
    }
    path_ = *path;
    reader_.emplace(path_);
    folders::FolderReader::Block nameRecord;
    if (!reader_->isOpen() || !reader_->readNameRecord(nameRecord)) {
        status_ = Status::NoFile;
        return false;
    }
    copy_.emplace(path_);
    // The name record goes over unchanged and ahead of the messages; a file where it cannot be
    // read counts as NoFile.
    if (!copy_->write({reinterpret_cast<const char*>(nameRecord.data()), nameRecord.size()})) {
        fail("\r\n" + copy_->result().message());
        return false;
    }
    return true;
}

bool PackRun::step() {
    if (status_ != Status::Running) return false;
    if (!started_ && !start()) return false;
    for (int i = 0; i < kSliceRecords; ++i) {
        auto kind = reader_->next();
        if (kind == folders::FolderReader::Step::End) {
            finish();
            return false;
        }
        // Steps that yield no sound message are left out of the copy and of both counts.
        if (kind != folders::FolderReader::Step::Message) continue;
        const auto& header = reader_->header();
        if (!keepMessage(header, options_)) {
            ++deleted_;
            continue;
        }
        ++kept_;
        auto body = reader_->body();
        pending_.append(reinterpret_cast<const char*>(header.data()), header.size());
        pending_.append(body.data(), body.size());
        // A failed write has already set Failed, so the slice just stops.
        if (pending_.size() >= kBatchBytes && !writePending()) return false;
    }
    return true;
}

bool PackRun::writePending() {
    bool written = copy_->write(pending_);
    pending_.clear();
    if (!written) fail("\r\n" + copy_->result().message());
    return written;
}

void PackRun::finish() {
    // The reader can also end because of a read error; committing then would replace the database
    // with a shortened copy.
    if (reader_->failed()) return fail("\r\n" + path_ + ": cannot read");
    if (!writePending()) return;
    // The backup has to come before the commit, while the database name still leads to the old
    // contents. If it fails, the database is not replaced.
    if (auto backup = backUpDatabase(startDir_, fileName_); !backup)
        return fail("\r\n" + backup.message());
    if (auto saved = copy_->commit(); !saved) return fail("\r\n" + saved.message());
    status_ = Status::Packed;
}

} // namespace ks::databases
