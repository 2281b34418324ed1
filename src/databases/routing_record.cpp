/*
 * Keeps a text record of which messages of a packet have reached their databases, and settles what
 * an interrupted run left behind. A packet's identity selects its entry through entryFor, and
 * format and parse turn the entries into lines and back. The order of the lines carries the
 * structure: "done" and "pending" belong to the packet line above them, "span" to the pending line
 * above it. settlePending compares pending batches with the databases and changes the entry in
 * memory, so its caller has to save the record afterwards.
 */
#include "databases/routing_record.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/bytes.h"
#include "core/files.h"
#include "folders/folder_files.h"

namespace ks::databases {

namespace {

// parse() wants these exact bytes at the start, line end included; a file with another heading is
// treated as unreadable.
constexpr std::string_view kHeading = "ks-routed 1\n";
// Files are hashed in pieces of 1 MiB, so memory use does not grow with the size of the packet.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// The fingerprint of `length` bytes of the file from `from`; nullopt when
// the file holds fewer.
std::optional<std::uint64_t> fingerprintOf(const std::string& path, std::uint64_t from,
                                           std::uint64_t length) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.seekg(static_cast<std::streamoff>(from))) return std::nullopt;
    std::string chunk(kChunk, '\0');
    std::uint64_t hash = core::kFnvStart;
    while (length > 0) {
        auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(length, kChunk));
        in.read(chunk.data(), want);
        // A short read means the file ends inside the range, so there is no fingerprint to
        // compare.
        if (in.gcount() != want) return std::nullopt;
        // The hash so far is fed back in. FNV-1a takes bytes one after another, so the pieces give
        // the same value as one call over the whole batch, which is how routing computes it.
        hash = core::fnv1a64({chunk.data(), static_cast<std::size_t>(want)}, hash);
        length -= static_cast<std::uint64_t>(want);
    }
    return hash;
}

// The words of a line: numbers first, then the rest of the line as text.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : line_(line) {}
    // Takes one number and a single blank after it. From "1200 ff MY BBS", a decimal and a
    // hexadecimal read give 1200 and 255 and leave "MY BBS" in rest(). On failure the line is not
    // advanced.
    bool number(std::uint64_t& value, int base = 10) {
        auto [end, ec] = std::from_chars(line_.data(), line_.data() + line_.size(), value, base);
        if (ec != std::errc()) return false;
        line_.remove_prefix(static_cast<std::size_t>(end - line_.data()));
        if (!line_.empty() && line_.front() == ' ') line_.remove_prefix(1);
        return true;
    }
    std::string_view rest() const { return line_; }

  private:
    std::string_view line_;
};

std::string hex(std::uint64_t value) {
    // 64 bits need at most 16 hexadecimal digits. to_chars writes no terminator, so the string is
    // bounded by `end`.
    char text[17];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, 16);
    return std::string(text, end);
}

void formatSpans(std::string& out, std::string_view tag, const MessageSpans& spans) {
    for (const auto& [begin, end] : spans.spans())
        out += std::string(tag) + ' ' + std::to_string(begin) + ' ' + std::to_string(end) + '\n';
}

// Accepts exactly two numbers, the second greater: "1280 1664" is added, while "1664 1280" or
// trailing text is refused.
bool readSpan(LineReader line, MessageSpans& spans) {
    std::uint64_t begin = 0, end = 0;
    if (!line.number(begin) || !line.number(end) || end <= begin || !line.rest().empty())
        return false;
    spans.add(begin, end);
    return true;
}

// One line of the record into the entries read so far.
bool readLine(std::string_view tag, LineReader line, std::vector<PacketRouting>& packets) {
    if (tag == "packet") {
        PacketRouting entry;
        if (!line.number(entry.packet.size) || !line.number(entry.packet.fingerprint, 16))
            return false;
        // The ID comes last on the line so that it may contain blanks.
        entry.packet.bbsId = std::string(line.rest());
        packets.push_back(std::move(entry));
        return true;
    }
    // The other lines describe the packet above them, so one that comes before the first packet
    // line is an error.
    if (packets.empty()) return false;
    PacketRouting& entry = packets.back();
    if (tag == "done") return readSpan(line, entry.done);
    if (tag == "pending") {
        PendingBatch batch;
        if (!line.number(batch.sizeBefore) || !line.number(batch.length) ||
            !line.number(batch.fingerprint, 16) || line.rest().empty())
            return false;
        // Like the ID, the file name takes the rest of the line, blanks included, but it may not
        // be empty.
        batch.fileName = std::string(line.rest());
        entry.pending.push_back(std::move(batch));
        return true;
    }
    // Spans go to the latest batch; without one the line falls through to the refusal below.
    if (tag == "span" && !entry.pending.empty())
        return readSpan(line, entry.pending.back().messages);
    return false;
}

} // namespace

// Reads the whole file, so the same BBS sending another packet of equal size still gets an entry
// of its own.
std::optional<PacketIdentity> identifyPacket(std::string_view bbsId, const std::string& path) {
    auto size = core::fileSize(path);
    if (!size) return std::nullopt;
    auto fingerprint = fingerprintOf(path, 0, *size);
    if (!fingerprint) return std::nullopt;
    return PacketIdentity{std::string(bbsId), *size, *fingerprint};
}

// Keeps the spans disjoint and never touching. With [100, 200) and [300, 400) held, adding [200,
// 300) steps back to the first, swallows both and stores [100, 400). An empty range is ignored.
void MessageSpans::add(std::uint64_t begin, std::uint64_t end) {
    if (end <= begin) return;
    // Merge with a span that ends at or after begin and starts at or before end.
    auto it = spans_.upper_bound(begin);
    // One step back is enough: spans do not touch, so an earlier one ends before the previous one
    // begins.
    if (it != spans_.begin() && std::prev(it)->second >= begin) --it;
    while (it != spans_.end() && it->first <= end) {
        begin = std::min(begin, it->first);
        end = std::max(end, it->second);
        it = spans_.erase(it);
    }
    spans_.emplace(begin, end);
}

void MessageSpans::add(const MessageSpans& other) {
    for (const auto& [begin, end] : other.spans_)
        add(begin, end);
}

// The last span starting at or before the offset is the only one that can hold it. The end is
// exclusive: [100, 200) contains 100 and 199 but not 200.
bool MessageSpans::contains(std::uint64_t offset) const {
    auto it = spans_.upper_bound(offset);
    return it != spans_.begin() && std::prev(it)->second > offset;
}

void RoutingRecord::load(const std::string& startDir) {
    packets_.clear();
    auto text = core::readFile(core::resolveName(startDir, kRoutedFileName));
    if (!text) return;
    // parse() builds a separate record, so a bad line halfway through leaves none of the entries
    // before it.
    if (auto parsed = parse(*text)) *this = std::move(*parsed);
}

core::SaveResult RoutingRecord::save(const std::string& startDir) const {
    return core::saveFile(core::resolveName(startDir, kRoutedFileName), format());
}

// The reference points into a vector and is lost at the next load or newly made entry. An entry
// that is found keeps its place, so age counts from when it was made.
PacketRouting& RoutingRecord::entryFor(const PacketIdentity& packet) {
    for (auto& entry : packets_)
        if (entry.packet == packet) return entry;
    // Makes room for one more: with 16 entries the oldest goes, with 20 the oldest 5, leaving 15
    // before the new one is added.
    if (packets_.size() >= kKeptPackets)
        packets_.erase(packets_.begin(),
                       packets_.begin() + static_cast<long>(packets_.size() - kKeptPackets + 1));
    packets_.push_back(PacketRouting{packet, {}, {}});
    return packets_.back();
}

// The order of lines and of the words within them must match readLine, which reads by position.
std::string RoutingRecord::format() const {
    std::string out(kHeading);
    for (const auto& entry : packets_) {
        out += "packet " + std::to_string(entry.packet.size) + ' ' + hex(entry.packet.fingerprint) +
               ' ' + entry.packet.bbsId + '\n';
        formatSpans(out, "done", entry.done);
        for (const PendingBatch& b : entry.pending) {
            out += "pending " + std::to_string(b.sizeBefore) + ' ' + std::to_string(b.length) +
                   ' ' + hex(b.fingerprint) + ' ' + b.fileName + '\n';
            formatSpans(out, "span", b.messages);
        }
    }
    return out;
}

// All or nothing: one line that cannot be read discards the whole text, as half a record could not
// tell which messages are missing from it.
std::optional<RoutingRecord> RoutingRecord::parse(std::string_view text) {
    if (!text.starts_with(kHeading)) return std::nullopt;
    text.remove_prefix(kHeading.size());
    RoutingRecord record;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        if (!readLine(line.substr(0, space), LineReader(line.substr(space + 1)), record.packets_))
            return std::nullopt;
    }
    return record;
}

namespace {

// Judges one batch by the database's length and bytes. For a batch of 900 bytes at 5000: length
// 5000 means it never landed; 5900 or more with the right fingerprint means it is done; 5400 is
// cut back to 5000. If the length suffices but the bytes differ, the file is left alone and the
// messages stay undone.
void settle(const PendingBatch& batch, PacketRouting& entry, const std::string& startDir) {
    if (!folders::isSafeFileName(batch.fileName)) return; // not ours
    const std::string path = core::resolveName(startDir, batch.fileName);
    auto size = core::fileSize(path);
    if (!size || *size <= batch.sizeBefore) return; // the batch never landed
    // More bytes may follow the batch, so the range is compared and not the end of the file.
    if (*size >= batch.sizeBefore + batch.length &&
        fingerprintOf(path, batch.sizeBefore, batch.length) == batch.fingerprint) {
        entry.done.add(batch.messages);
        return;
    }
    // Part of the batch, and nothing after it: the torn tail goes.
    if (*size < batch.sizeBefore + batch.length) {
        std::error_code ec;
        std::filesystem::resize_file(path, batch.sizeBefore, ec);
    }
}

} // namespace

bool settlePending(PacketRouting& entry, const std::string& startDir) {
    if (entry.pending.empty()) return false;
    for (const PendingBatch& batch : entry.pending)
        settle(batch, entry, startDir);
    // Cleared whatever each batch came to: those that did not land are gathered again by the run,
    // as their messages are not in `done`.
    entry.pending.clear();
    return true;
}

} // namespace ks::databases
