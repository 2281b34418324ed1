#include "packets/quick_index.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/files.h"
#include "core/text.h"
#include "formats/kludges.h"
#include "formats/message_record.h"

namespace ks::packets {

namespace {

constexpr std::uint64_t kBlock = formats::kHeaderSize;
// Entries of the user and subject lists come from the first messages only.
constexpr int kListedMessages = 100;

// A header text field as the program's C strings held it: cut at a NUL.
std::string_view fieldView(core::ConstByteSpan header, core::Field f) {
    std::string_view v(reinterpret_cast<const char*>(header.data() + f.offset), f.width);
    return v.substr(0, v.find('\0'));
}

// core::rightTrim without the copy, for the hot loop. Padding is stepped
// over eight bytes at a time, and the last byte that is not a space is found
// within its word without a loop.
std::string_view trimmed(std::string_view text) {
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    std::size_t end = text.size();
    for (; end >= 8; end -= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + end - 8, 8);
        const std::uint64_t other = word ^ kSpaces; // non-zero bytes: not a space
        if (other == 0) continue;
        // The top bit of every non-zero byte.
        const std::uint64_t marks = (((other & kLow7) + kLow7) | other) & ~kLow7;
        const int last = std::endian::native == std::endian::little
                             ? (63 - std::countl_zero(marks)) / 8
                             : 7 - std::countr_zero(marks) / 8;
        return text.substr(0, end - 8 + static_cast<std::size_t>(last) + 1);
    }
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end == 0 ? text.substr(0, 1) : text.substr(0, end);
}

// The to, from and subject fields lie side by side: one look for a NUL
// serves all three.
bool namesHoldNul(core::ConstByteSpan header) {
    return std::memchr(header.data() + formats::header::kTo.offset, 0,
                       formats::header::kSubject.end() - formats::header::kTo.offset) != nullptr;
}

std::string_view nameField(core::ConstByteSpan header, core::Field f, bool nul) {
    return trimmed(
        nul ? fieldView(header, f)
            : std::string_view(reinterpret_cast<const char*>(header.data() + f.offset), f.width));
}

// Digits of the largest offset.
constexpr std::size_t kMaxDecimal = 20;

void addUnlisted(core::StringList& list, std::string_view text) {
    if (list.findPrefix(text) == core::StringList::kNone) list.add(text);
}

} // namespace

void clearQuickIndex(QuickIndexLists lists, IndexCounts& counts) {
    lists.runs.clear();
    lists.runOffsets.clear();
    lists.indexLines.clear();
    lists.messageOffsets.clear();
    counts = IndexCounts{};
}

namespace {

// '+' kept, '-' marked for deletion, '*' unread, 0 for a read message.
char markerOf(core::ConstByteSpan header) {
    const char mark = static_cast<char>(header[formats::header::kMarkByte]);
    const char status = static_cast<char>(header[formats::header::kStatus.offset]);
    return mark == 'K' ? '+' : mark == 'D' ? '-' : !formats::isReadStatus(status) ? '*' : 0;
}

// A whole text of HEADERS.DAT in place of the header's field, when it gives one.
std::string wholeOr(const std::string& whole, core::ConstByteSpan header, core::Field f) {
    return whole.empty() ? core::rightTrim(fieldView(header, f)) : whole;
}

} // namespace

std::string indexLine(core::ConstByteSpan header, const formats::LongHeader& whole) {
    using namespace formats::header;
    const char marker = markerOf(header);
    std::string line = marker ? std::string{marker, ' '} : std::string();
    return line + wholeOr(whole.from, header, kFrom) + " > " + wholeOr(whole.to, header, kTo) +
           " : " + wholeOr(whole.subject, header, kSubject);
}

char* writeIndexLine(core::ConstByteSpan header, char* out) {
    const char marker = markerOf(header);
    if (marker) {
        *out++ = marker;
        *out++ = ' ';
    }
    const bool nul = namesHoldNul(header);
    // Each name is copied at its full width and the end put after its text:
    // fixed-size copies, cheaper than copying exactly.
    auto name = [&](core::Field f) {
        std::memcpy(out, header.data() + f.offset, f.width);
        out += nameField(header, f, nul).size();
    };
    auto separator = [&](const char(&text)[4]) {
        std::memcpy(out, text, 3);
        out += 3;
    };
    name(formats::header::kFrom);
    separator(" > ");
    name(formats::header::kTo);
    separator(" : ");
    name(formats::header::kSubject);
    return out;
}

std::string indexLine(core::ConstByteSpan header) {
    char line[kMaxIndexLine];
    return std::string(line, writeIndexLine(header, line));
}

int ScanProgress::barWidth(int fullWidth) const {
    if (fileSize == 0) return 0;
    return static_cast<int>(static_cast<double>(position) / static_cast<double>(fileSize) *
                            fullWidth);
}

QuickIndexScan::QuickIndexScan(QuickIndexLists lists, IndexCounts& counts,
                               formats::ConferenceLists conferences, model::ConfigRecord& config,
                               ScanHooks hooks)
    : lists_(lists), counts_(counts), conferences_(conferences), config_(config),
      hooks_(std::move(hooks)) {}

QuickIndexScan::~QuickIndexScan() {
    if (file_) std::fclose(file_);
}

bool QuickIndexScan::start(const std::string& folderFile, model::FolderKind kind) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    clearQuickIndex(lists_, counts_);
    started_ = false;
    done_ = true;
    skipped_ = 0;
    previousConference_ = -1;
    runCount_ = 0;
    runStart_ = 2 * kBlock;
    runNames_.clear();
    runNameSlot_.clear();
    shown_ = ScanProgress{};
    auto size = core::fileSize(folderFile);
    if (!size || *size <= kBlock) return false;
    file_ = std::fopen(folderFile.c_str(), "rb");
    if (!file_) return false;
    // A small folder gets a buffer of its own size: the scan of a packet
    // of a few messages costs no quarter megabyte.
    buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kScanReadSize, *size)));
    bufferStart_ = bufferEnd_ = 0;
    packet_ = kind == model::FolderKind::Inbox;
    size_ = *size;
    // The first block is the name record (or the mail door's), never a message.
    skip(kBlock);
    position_ = kBlock;
    shown_.fileSize = size_;
    started_ = true;
    done_ = false;
    return true;
}

bool QuickIndexScan::step(int records) {
    for (int i = 0; i < records && !done_; ++i)
        record();
    return !done_;
}

ScanProgress QuickIndexScan::current() const {
    return ScanProgress{position_, size_, counts_.messages, skipped_};
}

bool QuickIndexScan::fill(std::size_t needed) {
    std::size_t have = bufferEnd_ - bufferStart_;
    if (have >= needed) return true;
    if (!file_ || needed > buffer_.size()) return false;
    std::memmove(buffer_.data(), buffer_.data() + bufferStart_, have);
    bufferStart_ = 0;
    bufferEnd_ = have;
    while (bufferEnd_ < needed) {
        std::size_t got =
            std::fread(buffer_.data() + bufferEnd_, 1, buffer_.size() - bufferEnd_, file_);
        if (got == 0) return false;
        bufferEnd_ += got;
    }
    return true;
}

void QuickIndexScan::skip(std::uint64_t bytes) {
    if (bytes <= buffer_.size() && fill(static_cast<std::size_t>(bytes))) {
        bufferStart_ += static_cast<std::size_t>(bytes);
        return;
    }
    // Longer than the buffer (a message of more than 2,048 blocks) or
    // past the end of the file.
    std::uint64_t have = bufferEnd_ - bufferStart_;
    bufferStart_ = bufferEnd_ = 0;
    std::fseek(file_, static_cast<long>(bytes - have), SEEK_CUR);
}

void QuickIndexScan::record() {
    // A partial block at the end cannot hold a header.
    if (size_ - position_ < kBlock || !fill(kBlock)) {
        done_ = true;
        return;
    }
    const int blocks = formats::messageBlocksAt(
        core::ConstByteSpan(buffer_.data() + bufferStart_, kBlock), position_, size_);
    position_ += kBlock;
    const std::uint64_t body = blocks > 0 ? static_cast<std::uint64_t>(blocks - 1) * kBlock : 0;
    // A damaged record gives up only its header: there is no body length to
    // step over.
    if (blocks == 0) {
        bufferStart_ += kBlock;
        ++skipped_;
        if (hooks_.playSound) hooks_.playSound(kDamagedRecordSound);
    } else {
        const std::string_view leading = leadingBody(body);
        // fill() may have moved the bytes: the header is taken after it.
        addEntry(core::ConstByteSpan(buffer_.data() + bufferStart_, kBlock), leading);
        bufferStart_ += kBlock;
        skip(body);
        position_ += body;
        ++counts_.messages;
    }
    if (counts_.messages % 10 == 0) shown_ = current();
    // Every message whose blocks lie inside the file is read; a trailing
    // partial block is the only thing left out.
    if (position_ + kBlock > size_) done_ = true;
}

std::string_view QuickIndexScan::leadingBody(std::uint64_t body) {
    // The header is at bufferStart_; the body's first bytes follow it in the
    // buffer the scan reads anyway.
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(body, formats::kLeadingBytes));
    if (wanted == 0 || !fill(kBlock + wanted)) return {};
    return {reinterpret_cast<const char*>(buffer_.data() + bufferStart_ + kBlock), wanted};
}

void QuickIndexScan::addEntry(core::ConstByteSpan header, std::string_view body) {
    const int conference = formats::parseConferenceNumber(header);
    if (conference == previousConference_ || previousConference_ == -1)
        ++runCount_;
    else
        closeRun();
    previousConference_ = conference;
    const std::uint64_t offset = position_ - kBlock;
    const formats::LongHeader* dat = longHeaderAt(offset);
    std::optional<formats::LongHeader> whole;
    if (dat || formats::mayLeadWithQwkeLines(body) || formats::namesHoldHighBytes(header))
        whole = formats::wholeFields(dat, body, header);
    // Appended in file order, as the offsets are: line k names message k.
    if (whole)
        lists_.indexLines.append(indexLine(header, *whole));
    else
        lists_.indexLines.appendWritten(
            kMaxIndexLine, [header](char* out) { return writeIndexLine(header, out); });
    lists_.messageOffsets.push_back(offset);
    if (!packet_ || counts_.messages >= kListedMessages) return;
    const formats::LongHeader none;
    const formats::LongHeader& texts = whole ? *whole : none;
    addUnlisted(lists_.users, wholeOr(texts.to, header, formats::header::kTo));
    addUnlisted(lists_.users, wholeOr(texts.from, header, formats::header::kFrom));
    addUnlisted(lists_.subjects, wholeOr(texts.subject, header, formats::header::kSubject));
}

const formats::LongHeader* QuickIndexScan::longHeaderAt(std::uint64_t offset) const {
    if (!longHeaders_) return nullptr;
    auto it = longHeaders_->find(offset);
    return it == longHeaders_->end() ? nullptr : &it->second;
}

void QuickIndexScan::closeRun() {
    const std::string& name = runName(previousConference_);
    const int count = runCount_;
    lists_.runs.appendWritten(name.size() + 3 + kMaxDecimal, [&](char* out) {
        out = std::copy(name.begin(), name.end(), out);
        out = std::copy_n(" : ", 3, out);
        return std::to_chars(out, out + kMaxDecimal, count).ptr;
    });
    lists_.runOffsets.push_back(runStart_ - kBlock);
    runCount_ = 1;
    runStart_ = position_;
}

const std::string& QuickIndexScan::runName(int conference) {
    auto [at, added] = runNameSlot_.try_emplace(conference, static_cast<int>(runNames_.size()));
    if (!added) return runNames_[static_cast<std::size_t>(at->second)];
    int index = formats::findConference(conference, conferences_.numbers);
    if (index >= conferences_.names.count()) index = core::StringList::kNone;
    // A conference missing from CONTROL.DAT is shown by its number rather than
    // by the name of whichever conference was looked up before it.
    runNames_.push_back(index == core::StringList::kNone
                            ? std::to_string(conference)
                            : std::string(conferences_.names.get(index)));
    return runNames_.back();
}

void QuickIndexScan::finish() {
    if (!started_) return;
    // A folder without one sound record has no run to close.
    if (previousConference_ != -1) closeRun();
    shown_ = current();
    std::fclose(file_);
    file_ = nullptr;
    started_ = false;
    done_ = true;
    config_.setPacketInfo(model::kMessageCount, std::to_string(counts_.messages));
    if (config_.flag(model::cfg::kTwitListEnabled) && hooks_.twitFilter)
        hooks_.twitFilter(lists_, counts_);
}

} // namespace ks::packets
