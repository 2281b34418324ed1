#include "bluewave/bluewave_convert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <span>

#include "bluewave/bluewave_records.h"
#include "core/bytes.h"
#include "core/files.h"
#include "core/text.h"
#include "formats/bbs_info.h"
#include "formats/headers_dat.h"
#include "formats/long_body.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "model/message_box.h"

namespace ks::bluewave {

namespace {

constexpr char kLineEnd = '\xE3';
constexpr std::size_t kMaxBody = (formats::kMaxBlocks - 1) * formats::kHeaderSize;
// Of a longer text only this much is read: the rest is not shown.
constexpr std::size_t kTextReadLimit = 2 * formats::kBodyBufferSize;
constexpr int kMaxConference = 0xFFFF;
// Slots 0-6, 9 and 10 name what a Blue Wave packet may not tell.
constexpr const char* kUnknown = "?";
// Names go into slots of 40 characters with room to spare, as the door's
// fields were copied.
constexpr std::size_t kNameWidth = 39;
constexpr std::size_t kBbsTagWidth = 8;

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long> number(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
    if (!allDigits(s) || s.size() < minDigits || s.size() > maxDigits) return std::nullopt;
    return core::parseWholeInt(s);
}

int indexIn(std::span<const char* const> names, std::string_view word) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (core::equalsIgnoreCase(word, names[i])) return static_cast<int>(i);
    return -1;
}

int monthOf(std::string_view word) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return indexIn(kMonths, word) + 1;
}

bool isWeekday(std::string_view word) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return indexIn(kDays, word) >= 0;
}

struct Ymd {
    long year = -1, month = 0, day = 0;
};

// "01-02-24", "1/2/2024", "2024-01-02".
std::optional<Ymd> numericDate(std::string_view word) {
    char sep = word.find('-') != std::string_view::npos ? '-' : '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= word.size(); ++i)
        if (i == word.size() || word[i] == sep) {
            parts.emplace_back(word.substr(start, i - start));
            start = i + 1;
        }
    if (parts.size() != 3) return std::nullopt;
    Ymd d;
    if (parts[0].size() == 4) {
        auto y = number(parts[0], 4, 4), m = number(parts[1], 1, 2), day = number(parts[2], 1, 2);
        if (!y || !m || !day) return std::nullopt;
        return Ymd{*y, *m, *day};
    }
    auto m = number(parts[0], 1, 2), day = number(parts[1], 1, 2), y = number(parts[2], 2, 4);
    if (!m || !day || !y || parts[2].size() == 3) return std::nullopt;
    d = Ymd{*y, *m, *day};
    // A day-first date gives itself away by its month above 12.
    if (d.month > 12 && d.day <= 12) std::swap(d.month, d.day);
    return d;
}

std::optional<std::string> timeOf(std::string_view word) {
    auto colon = word.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto h = number(word.substr(0, colon), 1, 2);
    std::string_view rest = word.substr(colon + 1);
    auto second = rest.find(':');
    auto m = number(rest.substr(0, second), 2, 2);
    if (second != std::string_view::npos && !number(rest.substr(second + 1), 2, 2))
        return std::nullopt;
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return core::twoDigits(*h) + ":" + core::twoDigits(*m);
}

std::string fieldText(core::ConstByteSpan record, core::Field f) {
    return core::readZText(record, f);
}

// The whole texts of a .FTI record as a HEADERS.DAT section for the message
// whose header is at `offset`: the QWK header keeps only 25 characters. The
// values stay in the .FTI's own character set, as HEADERS.DAT without a
// Utf8 line holds them.
std::string wholeTextsSection(std::uint64_t offset, core::ConstByteSpan record) {
    auto value = [&record](core::Field f) {
        return core::rightTrim(core::oneLine(fieldText(record, f)));
    };
    const std::string from = value(records::fti::kFrom);
    return formats::headersSectionName(offset) + "\r\nSender: " + from + "\r\nFrom: " + from +
           "\r\nTo: " + value(records::fti::kTo) + "\r\nSubject: " + value(records::fti::kSubject) +
           "\r\n\r\n";
}

} // namespace

packets::ProgressTexts blueWaveProgressTexts() {
    return {"Converting BlueWave to QWK format...",
            "Messages Kept:",
            "Messages Skipped:",
            {128, 128, 0}};
}

std::optional<QwkDateTime> parseBlueWaveDate(std::string_view text) {
    std::vector<std::string> w = words(text);
    std::size_t at = 0;
    if (at < w.size() && isWeekday(w[at])) ++at;
    if (at >= w.size()) return std::nullopt;
    std::optional<Ymd> date;
    if (w[at].find_first_of("-/") != std::string::npos) {
        date = numericDate(w[at]);
        ++at;
    } else if (at + 2 < w.size()) {
        auto day = number(w[at], 1, 2);
        int month = monthOf(w[at + 1]);
        auto year = number(w[at + 2], 2, 4);
        if (day && month > 0 && year && w[at + 2].size() != 3) date = Ymd{*year, month, *day};
        at += 3;
    }
    if (!date || date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31)
        return std::nullopt;
    QwkDateTime out;
    out.date = core::twoDigits(date->month) + "-" + core::twoDigits(date->day) + "-" +
               core::twoDigits(date->year % 100);
    if (at < w.size()) out.time = timeOf(w[at]).value_or("");
    return out;
}

std::string blueWaveBody(std::string_view text, std::uint64_t unread) {
    // The leading space belongs to the .DAT's own layout.
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::string body;
    body.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            body += kLineEnd;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n' || c == '\x8D') {
            body += kLineEnd;
        } else {
            body += c;
        }
    }
    // The last line shows only when it ends.
    if (body.empty() || body.back() != kLineEnd) body += kLineEnd;
    return formats::cutLongBody(body, kMaxBody, body.size() + unread);
}

namespace {

std::string areaKey(const std::string& text) {
    return core::toUpper(core::rightTrim(text));
}

std::optional<int> areaNumber(const std::string& text) {
    auto n = core::parseWholeInt(core::rightTrim(text));
    if (!n || *n < 0 || *n > kMaxConference) return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace

ConferenceNumbers::ConferenceNumbers(const std::vector<std::string>& areaTexts)
    : numbers_(areaTexts.size(), -1) {
    for (std::size_t i = 0; i < areaTexts.size(); ++i) {
        firstOfKey_.emplace(areaKey(areaTexts[i]), static_cast<int>(i));
        if (auto n = areaNumber(areaTexts[i])) {
            numbers_[i] = *n;
            markUsed(*n);
            highest_ = std::max<long>(highest_, *n);
        }
    }
    for (std::size_t i = 0; i < areaTexts.size(); ++i)
        if (numbers_[i] < 0) numbers_[i] = freeNumber(highest_ + 1 + static_cast<long>(i));
}

void ConferenceNumbers::markUsed(int number) {
    skip_[number] = 1;
}

// The first unused number at or after `number`, kMaxConference + 1 when
// none; the path is shortened as it is walked, so a packet of many areas
// takes no quadratic time.
int ConferenceNumbers::firstFreeFrom(int number) {
    int root = number;
    for (int step = skipOf(root); step != 0; step = skipOf(root))
        root += step;
    while (number != root) {
        int next = number + skipOf(number);
        skip_[number] = root - number;
        number = next;
    }
    return root;
}

int ConferenceNumbers::freeNumber(long wanted) {
    int n = wanted > kMaxConference ? 0 : static_cast<int>(wanted);
    int found = firstFreeFrom(n);
    if (found > kMaxConference) found = firstFreeFrom(0);
    // Every number taken: the wanted one is shared.
    if (found > kMaxConference) found = n;
    markUsed(found);
    assigned_.insert(found);
    return found;
}

int ConferenceNumbers::lookUp(const std::string& text) {
    std::string key = areaKey(text);
    if (auto it = firstOfKey_.find(key); it != firstOfKey_.end())
        return numbers_[static_cast<std::size_t>(it->second)];
    // An area the .INF does not list: a number of its own all the same.
    auto n = areaNumber(text);
    int conference = n && !assigned_.count(*n)
                         ? *n
                         : freeNumber(highest_ + 1 + static_cast<long>(numbers_.size()));
    markUsed(conference);
    firstOfKey_.emplace(key, static_cast<int>(numbers_.size()));
    numbers_.push_back(conference);
    return conference;
}

BlueWaveConversion::BlueWaveConversion(std::string workDir, std::string startDir, std::string bbsId,
                                       model::ConfigRecord& config, platform::Ui& ui)
    : workDir_(std::move(workDir)), startDir_(std::move(startDir)), tagId_(std::move(bbsId)),
      config_(config), ui_(ui), infHeaderLength_(records::inf::kDefaultHeaderLength),
      areaLength_(records::inf::kDefaultAreaLength), mixLength_(records::mix::kDefaultLength),
      ftiLength_(records::fti::kDefaultLength), text_(formats::kBodyBufferSize) {
    result_.bbsId = tagId_;
}

std::uint64_t BlueWaveConversion::done() const {
    return static_cast<std::uint64_t>(result_.records) * ftiLength_;
}

std::uint64_t BlueWaveConversion::total() const {
    // The bar is full when the last record has been read.
    return ftiSize_ > ftiLength_ ? ftiSize_ - ftiLength_ : ftiSize_;
}

bool BlueWaveConversion::step() {
    if (result_.status != ConversionResult::Status::Running) return false;
    if (!begun_) {
        begun_ = true;
        begin();
        return result_.status == ConversionResult::Status::Running;
    }
    for (int i = 0; i < kSlice; ++i)
        if (!convertNext()) {
            finish();
            return false;
        }
    return true;
}

namespace {

// More than the largest .INF (65535 areas) or .MIX a door writes; a damaged
// file is read no further.
constexpr std::size_t kMaxIndexBytes = 8u << 20;

std::string readIndexFile(const std::string& path) {
    return core::readBlocks(path, 0, kMaxIndexBytes / core::kBlockSize).value_or("");
}

std::optional<std::string> blueWaveFile(const std::string& dir, const std::string& id,
                                        std::string_view extension) {
    auto path = core::findExisting(dir, id + std::string(extension));
    if (path && core::fileExists(*path)) return path;
    return std::nullopt;
}

// A record length the door declares: 0 (and anything shorter than the
// fields read) means the published length.
std::size_t declaredLength(core::ConstByteSpan header, std::size_t offset, std::size_t fallback) {
    if (header.size() < offset + 2) return fallback;
    std::size_t n = core::readU16(header, offset);
    return n < fallback ? fallback : n;
}

// The .FTI bytes the planned runs read, as disjoint [start, end) ranges, so
// that no record is converted twice however the .MIX areas overlap.
class FtiClaims {
  public:
    explicit FtiClaims(std::uint64_t fileSize) : fileSize_(fileSize) {}

    // Whether [start, end), cut at the end of the file, meets a claimed range.
    bool overlaps(std::uint64_t start, std::uint64_t end) const {
        end = std::min(end, fileSize_);
        if (start >= end) return false;
        auto next = ranges_.upper_bound(start);
        if (next != ranges_.end() && next->first < end) return true;
        return next != ranges_.begin() && std::prev(next)->second > start;
    }

    // Claims up to `count` whole records from `start`, stopping at the end of
    // the file or at the first byte already claimed; returns how many.
    long claim(std::uint64_t start, long count, std::size_t length) {
        if (start >= fileSize_ || overlaps(start, start + 1)) return 0;
        auto next = ranges_.upper_bound(start);
        std::uint64_t limit = next == ranges_.end() ? fileSize_ : next->first;
        long fits = static_cast<long>(
            std::min<std::uint64_t>((limit - start) / length, static_cast<std::uint64_t>(count)));
        if (fits > 0) ranges_.emplace(start, start + static_cast<std::uint64_t>(fits) * length);
        return fits;
    }

  private:
    std::uint64_t fileSize_;
    std::map<std::uint64_t, std::uint64_t> ranges_; // start to end
};

} // namespace

void BlueWaveConversion::readInf() {
    std::string inf;
    if (auto path = blueWaveFile(workDir_, tagId_, ".INF")) inf = readIndexFile(*path);
    core::ConstByteSpan raw(reinterpret_cast<const std::uint8_t*>(inf.data()), inf.size());
    infHeaderLength_ =
        declaredLength(raw, records::inf::kHeaderLength, records::inf::kDefaultHeaderLength);
    areaLength_ = declaredLength(raw, records::inf::kAreaLength, records::inf::kDefaultAreaLength);
    mixLength_ = declaredLength(raw, records::inf::kMixLength, records::mix::kDefaultLength);
    ftiLength_ = declaredLength(raw, records::inf::kFtiLength, records::fti::kDefaultLength);

    // A short header reads as zeros past its end.
    infHeader_.assign(infHeaderLength_, 0);
    std::copy_n(raw.begin(), std::min(raw.size(), infHeaderLength_), infHeader_.begin());
    for (std::size_t at = infHeaderLength_; at + areaLength_ <= raw.size(); at += areaLength_) {
        auto rec = raw.subspan(at, areaLength_);
        areas_.push_back({core::oneLine(fieldText(rec, records::area::kNumber)),
                          core::oneLine(fieldText(rec, records::area::kEchotag)),
                          core::oneLine(fieldText(rec, records::area::kTitle))});
    }
}

void BlueWaveConversion::planRuns() {
    std::vector<std::string> texts;
    for (const auto& a : areas_)
        texts.push_back(a.number);
    ConferenceNumbers numbers(texts);
    for (std::size_t i = 0; i < areas_.size(); ++i)
        areaConferences_.push_back(numbers.ofArea(i));

    std::string mix;
    if (auto path = blueWaveFile(workDir_, tagId_, ".MIX")) mix = readIndexFile(*path);
    core::ConstByteSpan raw(reinterpret_cast<const std::uint8_t*>(mix.data()), mix.size());
    std::uint64_t cursor = 0; // where file order goes on
    FtiClaims claims(ftiSize_);
    for (std::size_t at = 0; at + mixLength_ <= raw.size(); at += mixLength_) {
        auto rec = raw.subspan(at, mixLength_);
        long count = core::readU16(rec, records::mix::kMessages);
        if (count == 0) continue;
        std::uint64_t first = core::readU32(rec, records::mix::kFirstHeader);
        std::uint64_t end = first + static_cast<std::uint64_t>(count) * ftiLength_;
        // The area's own offset, unless it is outside the file or points into
        // another area's records (a door that leaves it 0).
        bool inside = first + ftiLength_ <= ftiSize_ && !claims.overlaps(first, end);
        std::uint64_t start = inside ? first : cursor;
        long taken = claims.claim(start, count, ftiLength_);
        runs_.push_back({numbers.lookUp(fieldText(rec, records::mix::kNumber)), start, taken});
        cursor = start + static_cast<std::uint64_t>(count) * ftiLength_;
    }
}

void BlueWaveConversion::begin() {
    readInf();
    if (auto path = blueWaveFile(workDir_, tagId_, ".FTI")) {
        fti_.open(*path, std::ios::binary);
        ftiSize_ = core::fileSize(*path).value_or(0);
    }
    if (auto path = blueWaveFile(workDir_, tagId_, ".DAT")) {
        dat_.open(*path, std::ios::binary);
        datSize_ = core::fileSize(*path).value_or(0);
    }
    planRuns();
    outputLimit_ =
        formats::kHeaderSize + (ftiSize_ / ftiLength_) * 2 * formats::kHeaderSize + datSize_;

    out_.emplace(core::resolveName(workDir_, "MESSAGES.DAT"));
    const std::string firstBlock(formats::kHeaderSize, ' ');
    written_ = firstBlock.size();
    if (!out_->write(firstBlock)) fail();
}

bool BlueWaveConversion::convertNext() {
    record_.resize(ftiLength_);
    while (runAt_ < runs_.size()) {
        const Run& run = runs_[runAt_];
        std::uint64_t at = run.start + static_cast<std::uint64_t>(usedInRun_) * ftiLength_;
        // An area that claims more records than the file holds ends with it.
        if (usedInRun_ >= run.count || at + ftiLength_ > ftiSize_) {
            ++runAt_;
            usedInRun_ = 0;
            continue;
        }
        fti_.seekg(static_cast<std::streamoff>(at));
        fti_.read(reinterpret_cast<char*>(record_.data()),
                  static_cast<std::streamsize>(ftiLength_));
        if (fti_.gcount() != static_cast<std::streamsize>(ftiLength_)) {
            fti_.clear();
            runAt_ = runs_.size();
            break;
        }
        ++usedInRun_;
        ++result_.records;
        convertRecord(record_, run.conference);
        return result_.status == ConversionResult::Status::Running;
    }
    // Records no area announced are left out and counted.
    long inFile = static_cast<long>(ftiSize_ / ftiLength_);
    if (inFile > result_.records) result_.skipped += inFile - result_.records;
    return false;
}

void BlueWaveConversion::skip() {
    ++result_.skipped;
}

std::string BlueWaveConversion::readBody(std::uint64_t offset, std::uint64_t length) {
    // A text that runs past the end of the .DAT ends with it.
    const std::uint64_t inFile = std::min<std::uint64_t>(length, datSize_ - offset);
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(inFile, kTextReadLimit));
    text_.resize(std::max(text_.size(), n));
    dat_.seekg(static_cast<std::streamoff>(offset));
    dat_.read(text_.data(), static_cast<std::streamsize>(n));
    n = static_cast<std::size_t>(std::max<std::streamsize>(dat_.gcount(), 0));
    dat_.clear();
    return blueWaveBody(std::string_view(text_.data(), n), inFile - n);
}

void BlueWaveConversion::convertRecord(const std::vector<std::uint8_t>& record, int conference) {
    std::uint32_t offset = core::readU32(record, records::fti::kTextOffset);
    std::uint32_t length = core::readU32(record, records::fti::kTextLength);
    // A text of 0 or 1 bytes is at most the leading space.
    if (length <= 1) {
        if (!bigBlockShown_) {
            bigBlockShown_ = true;
            model::tell(ui_, std::string(kBigBlockText), platform::Icon::None);
        }
        return skip();
    }
    if (offset >= datSize_) return skip();
    std::string body = readBody(offset, length);

    std::array<std::uint8_t, formats::kHeaderSize> h;
    h.fill(' ');
    std::uint16_t flags = core::readU16(record, records::fti::kFlags);
    h[formats::header::kStatus.offset] = (flags & records::fti::kPrivate) ? '+' : ' ';
    // The door's number of the message, so that a reply names it (0: none).
    if (const auto number = core::readU16(record, records::fti::kNumber); number != 0)
        core::writePadded(h, formats::header::kNumber, std::to_string(number));
    std::string dateText = fieldText(record, records::fti::kDate);
    if (auto qwk = parseBlueWaveDate(dateText)) {
        core::writePadded(h, formats::header::kDate, qwk->date);
        core::writePadded(h, formats::header::kTime, qwk->time);
    } else {
        core::writePadded(h, formats::header::kDate, dateText);
    }
    core::writePadded(h, formats::header::kTo, fieldText(record, records::fti::kTo));
    core::writePadded(h, formats::header::kFrom, fieldText(record, records::fti::kFrom));
    core::writePadded(h, formats::header::kSubject, fieldText(record, records::fti::kSubject));
    h[formats::header::kOriginByte] = kOriginByte;
    core::writePadded(h, formats::header::kBbsTag, core::cut(tagId_, kBbsTagWidth));
    std::size_t bodyBlocks = (body.size() + formats::kHeaderSize - 1) / formats::kHeaderSize;
    core::writePadded(h, formats::header::kBlockCount, std::to_string(bodyBlocks + 1));
    core::writeU16(h, formats::header::kConference.offset, static_cast<std::uint16_t>(conference));
    core::writeU16(h, formats::header::kLogicalNumber.offset, 0);

    body.resize(bodyBlocks * formats::kHeaderSize, ' ');
    // Records that share a text would repeat it without end.
    if (written_ + h.size() + body.size() > outputLimit_) return skip();
    headersText_ += wholeTextsSection(written_, record);
    written_ += h.size() + body.size();
    ++result_.kept;
    if (!out_->write({reinterpret_cast<const char*>(h.data()), h.size()}) || !out_->write(body))
        fail();
}

void BlueWaveConversion::writeControl() {
    auto infText = [this](core::Field f) { return core::oneLine(fieldText(infHeader_, f)); };
    const std::string serial = infText(records::inf::kSerial);
    const std::string packetId = core::rightTrim(infText(records::inf::kPacketId));
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        config_.setPacketInfo(slot, kUnknown);
    config_.setPacketInfo(model::kUserName,
                          core::cut(infText(records::inf::kUserName), kNameWidth));
    config_.setPacketInfo(model::kSysopName, core::cut(infText(records::inf::kSysop), kNameWidth));
    config_.setPacketInfo(model::kBbsName, core::cut(infText(records::inf::kBbsName), kNameWidth));
    // A packet ID that could not name a file leaves the BBS ID as it was.
    if (!packetId.empty() && packetId != " " && formats::isPlainBbsId(packetId))
        result_.bbsId = packetId;
    config_.setPacketInfo(model::kPacketId, serial + "," + result_.bbsId);
    config_.setPacketInfo(model::kMessageCount, std::to_string(result_.records));
    config_.setPacketInfo(model::kConferenceCount,
                          std::to_string(static_cast<long>(areas_.size()) - 1));

    std::vector<std::string> lines;
    for (int slot = 0; slot < model::cfg::kPacketInfoSlots; ++slot)
        lines.push_back(config_.packetInfo(slot));
    // In ascending order, so that looking a conference up by the first entry
    // its number begins finds its own.
    std::vector<std::size_t> order(areas_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return areaConferences_[a] < areaConferences_[b];
    });
    for (std::size_t i : order) {
        lines.push_back(std::to_string(areaConferences_[i]));
        lines.push_back(areas_[i].title);
    }
    if (!core::writeLines(core::resolveName(workDir_, formats::kControlFileName), lines))
        return fail();

    std::vector<AreaTag> tags;
    for (std::size_t i = 0; i < areas_.size(); ++i)
        tags.push_back({areaConferences_[i], core::rightTrim(areas_[i].echotag)});
    // The messages stand without their echotags; replies then name no area.
    if (auto saved = writeAreaFile(startDir_, result_.bbsId, tags); !saved)
        model::tell(ui_, "\r\n" + saved.message(), platform::Icon::Stop);
}

void BlueWaveConversion::finish() {
    if (result_.status != ConversionResult::Status::Running) return;
    fti_.close();
    dat_.close();
    if (written_ % formats::kHeaderSize != 0) {
        // A file of partial records never replaces MESSAGES.DAT.
        model::tell(ui_, std::string(kSizeErrorText), platform::Icon::None);
        model::tell(ui_, std::to_string(written_ % formats::kHeaderSize), platform::Icon::None);
        out_->discard();
        result_.status = ConversionResult::Status::WriteFailed;
        return;
    }
    if (!out_->commit()) return fail();
    // Before CONTROL.DAT, whose arrival opens the packet.
    if (!headersText_.empty() &&
        !core::saveFile(core::resolveName(workDir_, formats::kHeadersFileName), headersText_))
        return fail();
    writeControl();
    if (result_.status == ConversionResult::Status::Running)
        result_.status = ConversionResult::Status::Converted;
}

void BlueWaveConversion::fail() {
    if (result_.status == ConversionResult::Status::WriteFailed) return;
    result_.status = ConversionResult::Status::WriteFailed;
    if (out_) out_->discard();
    model::tell(ui_, std::string(kConvertWriteFailedText), platform::Icon::Stop);
}

} // namespace ks::bluewave
