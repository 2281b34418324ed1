#pragma once
// The quick index of the current folder: one index line and one header offset
// per message, the conference runs and, for a packet, the user and subject
// lists. One pass over the folder file builds it, inside the progress dialog,
// so the scan is a resumable object that does a slice of the work per step.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bytes.h"
#include "core/offsets.h"
#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "formats/headers_dat.h"
#include "formats/index_counts.h"
#include "formats/message_record.h"
#include "model/config.h"
#include "platform/canvas.h"

namespace ks::packets {

// The lists the quick index fills; the main window owns them.
struct QuickIndexLists {
    core::StringList& indexLines;     // 534: marker, from, " > ", to, " : ", subject
    core::OffsetList& messageOffsets; // 535: header offset of each index line
    core::StringList& runs;           // 532, the visible conference list: "name : count"
    core::OffsetList& runOffsets;     // 533: header offset of each run's first message
    core::StringList& users;          // 536, sorted
    core::StringList& subjects;       // 537, sorted
};

using formats::IndexCounts;

// Clear quick index: runs, run offsets, index lines and message offsets
// emptied, every count 0. The user and subject lists grow for the whole run.
void clearQuickIndex(QuickIndexLists lists, IndexCounts& counts);

// The index line of a header: "* " unread (status none of '-', '*', '`'),
// "+ " kept, "- " marked for deletion (the mark wins), nothing for a read
// message; then the right-trimmed from, " > ", to, " : ", subject. A NUL ends
// a field early.
std::string indexLine(core::ConstByteSpan header);
// The same line written from `out`, which has room for kMaxIndexLine bytes;
// returns its end.
inline constexpr std::size_t kMaxIndexLine = 2 + formats::header::kFrom.width + 3 +
                                             formats::header::kTo.width + 3 +
                                             formats::header::kSubject.width;
char* writeIndexLine(core::ConstByteSpan header, char* out);
// The line with the whole texts HEADERS.DAT gives for the message; a text it
// does not give is the header's field.
std::string indexLine(core::ConstByteSpan header, const formats::LongHeader& whole);

// Progress dialog PARUSE while the quick index is built.
inline constexpr std::string_view kScanCaption =
    "Creating quick index list...user list...subject list...";
inline constexpr std::string_view kProcessedLabel = "Messages Processed:"; // text 103
inline constexpr std::string_view kSkippedLabel = "Messages Skipped:";     // text 104
inline constexpr platform::Rgb kProgressBarColour{128, 0, 0};
// The bar fills (17, 22) to (17 + w, 88) in dialog pixels.
inline constexpr int kProgressBarLeft = 17, kProgressBarTop = 22, kProgressBarBottom = 88;
inline constexpr int kProgressBarWidth = 517;
// Sound event played for every damaged record.
inline constexpr int kDamagedRecordSound = 0;
// The scan reads the folder file sequentially in pieces of this size.
inline constexpr std::size_t kScanReadSize = std::size_t{1} << 18;

// What the dialog shows: counters 105 and 106 and the bar. It changes only
// every tenth message and once at the end.
struct ScanProgress {
    std::uint64_t position = 0; // bytes read
    std::uint64_t fileSize = 0;
    int messages = 0;
    int skipped = 0;
    // trunc(position / file size x full width).
    int barWidth(int fullWidth = kProgressBarWidth) const;
};

struct ScanHooks {
    // Sound events by slot.
    std::function<void(int slot)> playSound;
    // The twit filter, run after the scan when the twit list is enabled: it
    // removes twit messages' index lines and offsets and lowers the message
    // count. The runs and the user and subject lists stay as scanned.
    std::function<void(QuickIndexLists lists, IndexCounts& counts)> twitFilter;
};

// Scan folder. Usage: start(); while (step(n)) show(shown()); finish().
class QuickIndexScan {
  public:
    QuickIndexScan(QuickIndexLists lists, IndexCounts& counts, formats::ConferenceLists conferences,
                   model::ConfigRecord& config, ScanHooks hooks = {});
    ~QuickIndexScan();
    QuickIndexScan(const QuickIndexScan&) = delete;
    QuickIndexScan& operator=(const QuickIndexScan&) = delete;

    // Clear quick index, then open the folder file, which is read to its last
    // whole block; the INBOX (a packet) also fills the user and subject
    // lists. False when there is nothing to index: no file, or 128 bytes or
    // less.
    [[nodiscard]] bool start(const std::string& folderFile, model::FolderKind kind);
    // The whole texts of HEADERS.DAT for the index lines and the user and
    // subject lists, by header offset; null (the default) for none. They
    // must outlive the scan.
    void useLongHeaders(const formats::LongHeaders* headers) { longHeaders_ = headers; }
    // Reads up to `records` records; true while more remain.
    [[nodiscard]] bool step(int records);
    // Closes the last run and the file, stores the message count in packet
    // information slot 9 and runs the twit filter when the twit list is
    // enabled. Nothing happens when start found nothing to index.
    void finish();

    // The figures as the dialog last showed them, and as they are now.
    const ScanProgress& shown() const { return shown_; }
    ScanProgress current() const;
    bool done() const { return done_; }

  private:
    [[nodiscard]] bool readHeader();
    [[nodiscard]] bool fill(std::size_t needed);
    void skip(std::uint64_t bytes);
    void record();
    std::string_view leadingBody(std::uint64_t body);
    void addEntry(core::ConstByteSpan header, std::string_view body);
    const formats::LongHeader* longHeaderAt(std::uint64_t offset) const;
    void closeRun();
    const std::string& runName(int conference);

    QuickIndexLists lists_;
    IndexCounts& counts_;
    formats::ConferenceLists conferences_;
    model::ConfigRecord& config_;
    ScanHooks hooks_;
    const formats::LongHeaders* longHeaders_ = nullptr;

    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::size_t bufferStart_ = 0, bufferEnd_ = 0; // unread bytes of the buffer
    bool packet_ = false;
    bool started_ = false;
    bool done_ = true;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    int skipped_ = 0;
    // Run state: the previous message's conference, messages in the run, the
    // read position after the header of the run's first message.
    int previousConference_ = -1;
    int runCount_ = 0;
    std::uint64_t runStart_ = 256;
    // Run names, looked up once per conference: conference number to its
    // place in runNames_.
    std::unordered_map<int, int> runNameSlot_;
    std::vector<std::string> runNames_;
    ScanProgress shown_;
};

} // namespace ks::packets
