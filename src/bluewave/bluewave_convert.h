#pragma once
// Convert Blue Wave: the .INF, .MIX, .FTI and .DAT that the un-archiver put
// into WORK become a QWK MESSAGES.DAT and CONTROL.DAT beside them, which the
// next timer tick opens like any QWK packet. The converted messages carry the
// origin byte 'B'; their whole names and subjects, which the headers cut at
// 25 characters, go into a HEADERS.DAT. The run goes slice by slice inside the progress dialog.

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bluewave/bluewave_areas.h"
#include "core/save_file.h"
#include "model/config.h"
#include "packets/progress_dialog.h"
#include "platform/ui.h"

namespace ks::bluewave {

// The origin byte of every converted message's header.
inline constexpr char kOriginByte = 'B';
inline constexpr std::string_view kBigBlockText = "Big block or 0";
inline constexpr std::string_view kSizeErrorText = "Size Error.";
inline constexpr std::string_view kConvertWriteFailedText =
    "\r\nThe converted packet could not be written to the WORK directory.";

// The progress dialog's caption, labels and olive bar.
packets::ProgressTexts blueWaveProgressTexts();

// A .FTI date in the QWK header's date (MM-DD-YY) and time (HH:MM) fields.
struct QwkDateTime {
    std::string date;
    std::string time; // empty when the text has no time
    bool operator==(const QwkDateTime&) const = default;
};
// The common forms: "01 Jan 24  12:34:56" (Fido), "Mon 01 Jan 24 12:34",
// "01-02-24 12:34" (month first) or with '/', a four-digit year in any of
// them, and "2024-01-02 12:34". nullopt for anything else.
[[nodiscard]] std::optional<QwkDateTime> parseBlueWaveDate(std::string_view text);

// A text as stated at its .DAT offset, turned into a QWK body: one leading
// space dropped, CR LF, a lone CR, a lone LF and 0x8D each one 0xE3, a final
// 0xE3 when the text does not end a line, and no more than 159 blocks (a
// longer text is cut at the last whole line that fits, or at the limit, and
// ends with a line saying how much was left out). `unread`: bytes of the
// text after `text` that were not read.
std::string blueWaveBody(std::string_view text, std::uint64_t unread = 0);

// Conference numbers for area number texts: a number from 0 to 65535 stands
// for itself; any other text gets its own number above the highest numeric
// area (highest + 1 + its position), never one in use.
class ConferenceNumbers {
  public:
    // The .INF areas, in file order.
    explicit ConferenceNumbers(const std::vector<std::string>& areaTexts);
    // The number of an .INF area by position.
    int ofArea(std::size_t position) const { return numbers_.at(position); }
    // The number of a .MIX area text: its .INF area's, else its own.
    int lookUp(const std::string& text);

  private:
    int freeNumber(long wanted);

    void markUsed(int number);
    int firstFreeFrom(int number);
    std::map<std::string, int> firstOfKey_; // key to its first place in numbers_
    // Union-find over the numbers: how far ahead a used number points; an
    // unused number has no entry, so a packet of few areas costs little.
    std::unordered_map<int, int> skip_;
    int skipOf(int number) const {
        auto it = skip_.find(number);
        return it == skip_.end() ? 0 : it->second;
    }
    std::vector<int> numbers_;
    std::set<int> assigned_; // given to texts that are no number
    long highest_ = -1;
};

struct ConversionResult {
    enum class Status { Running, Converted, WriteFailed };
    Status status = Status::Running;
    // The BBS ID afterwards: the .INF packet ID when it has one, else the one
    // given.
    std::string bbsId;
    long records = 0; // .FTI records read
    long skipped = 0; // records left out, extra records included
    long kept = 0;    // messages written
};

class BlueWaveConversion : public packets::ProgressTask {
  public:
    // bbsId is the base name of the .MIX file in workDir. The packet
    // information slots of config are set as the new CONTROL.DAT gives them;
    // the area file goes to startDir.
    BlueWaveConversion(std::string workDir, std::string startDir, std::string bbsId,
                       model::ConfigRecord& config, platform::Ui& ui);

    [[nodiscard]] bool step() override;
    std::uint64_t done() const override;
    std::uint64_t total() const override;
    long firstCount() const override { return result_.records; }
    long secondCount() const override { return result_.skipped; }

    const ConversionResult& result() const { return result_; }

    // Records per slice: the counters change every tenth record.
    static constexpr int kSlice = 10;

  private:
    struct Area {
        std::string number; // area number text
        std::string echotag;
        std::string title;
    };
    // The .FTI records of one .MIX area.
    struct Run {
        int conference = 0;
        std::uint64_t start = 0; // byte offset of its first record
        long count = 0;
    };

    void begin();
    void readInf();
    void planRuns();
    [[nodiscard]] bool convertNext();
    void convertRecord(const std::vector<std::uint8_t>& record, int conference);
    [[nodiscard]] std::string readBody(std::uint64_t offset, std::uint64_t length);
    void skip();
    void finish();
    void writeControl();
    void fail();

    std::string workDir_, startDir_, tagId_;
    model::ConfigRecord& config_;
    platform::Ui& ui_;
    ConversionResult result_;
    bool begun_ = false, bigBlockShown_ = false;

    std::size_t infHeaderLength_, areaLength_, mixLength_, ftiLength_;
    std::vector<std::uint8_t> infHeader_;
    std::vector<Area> areas_;
    std::vector<int> areaConferences_;
    std::vector<Run> runs_;
    std::size_t runAt_ = 0;
    long usedInRun_ = 0;

    std::ifstream fti_, dat_;
    std::uint64_t ftiSize_ = 0, datSize_ = 0;
    // MESSAGES.DAT, written through a temporary whose name is no *.DAT, so
    // the tick never takes a half-written file for the packet.
    std::optional<core::SaveFile> out_;
    std::uint64_t written_ = 0;
    // HEADERS.DAT beside it: the whole from, to and subject of every message.
    std::string headersText_;
    // What the .FTI and .DAT can make: a header per record, the .DAT text
    // once, and a block per record for line ends and padding.
    std::uint64_t outputLimit_ = 0;
    std::vector<std::uint8_t> record_;
    std::vector<char> text_;
};

} // namespace ks::bluewave
