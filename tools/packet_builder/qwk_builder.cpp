/*
 * Collects the parts of a QWK packet in memory and renders them as CONTROL.DAT and MESSAGES.DAT,
 * either as loose files or as one archive. Each added message gets its offset at once, computed
 * from its block count, while its bytes are made only when the packet is rendered. The size
 * arithmetic and the rendering must therefore agree byte for byte. Rendering changes no state, so
 * a builder can be extended and rendered again.
 */
#include "packet_builder/qwk_builder.h"

#include <filesystem>
#include <system_error>

#include "core/bytes.h"
#include "core/files.h"

namespace ks::builder {

namespace {

using core::Field;

constexpr const char* kProducedBy = "Produced by Kestrelon sample-packet builder";

// Must count exactly what bodyBlocks writes, because the header's block count and all later
// offsets rest on it.
std::size_t bodyLength(const SampleMessage& m) {
    if (m.rawBody) return m.rawBody->size();
    std::size_t n = 0;
    for (const auto& line : m.bodyLines)
        n += line.size() + 1;
    return n;
}

// Rounds up: 0 bytes need 0 blocks, 128 need 1, and 129 give 256 / 128 = 2.
std::size_t wholeBlocks(std::size_t bytes) {
    return (bytes + kRecordBlock - 1) / kRecordBlock;
}

std::string padToBlock(std::string text) {
    text.resize(wholeBlocks(text.size()) * kRecordBlock, ' ');
    return text;
}

// Two or four decimal digits at pos, or -1.
int digitsAt(const std::string& s, std::size_t pos, std::size_t count) {
    // The index is not checked here; parseCreated makes sure of the length before it calls.
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

} // namespace

std::string bodyBlocks(const SampleMessage& m) {
    // The test is for presence, not content: an empty raw body still replaces bodyLines and yields
    // no body blocks.
    if (m.rawBody) return padToBlock(*m.rawBody);
    std::string body;
    body.reserve(bodyLength(m));
    for (const auto& line : m.bodyLines) {
        body += line;
        body += kLineEnd;
    }
    return padToBlock(std::move(body));
}

int blockCount(const SampleMessage& m) {
    // A message without a body counts 1, and one of 300 bytes counts 1 + 3 = 4.
    return 1 + static_cast<int>(wholeBlocks(bodyLength(m)));
}

std::string headerBlock(const SampleMessage& m, int blocks) {
    using namespace header;
    std::string h(kRecordBlock, ' ');
    // b views the buffer of h, so writes through either land in the same block; h must keep its
    // size while b is in use.
    core::ByteSpan b{reinterpret_cast<std::uint8_t*>(h.data()), h.size()};
    h[kStatus] = m.status;
    core::writePadded(b, Field{kNumber, kNumberWidth}, std::to_string(m.number));
    core::writePadded(b, Field{kDate, kDateWidth}, m.date);
    core::writePadded(b, Field{kTime, kTimeWidth}, m.time);
    core::writePadded(b, Field{kTo, kNameWidth}, m.to);
    core::writePadded(b, Field{kFrom, kNameWidth}, m.from);
    core::writePadded(b, Field{kSubject, kNameWidth}, m.subject);
    core::writePadded(b, Field{kPassword, kPasswordWidth}, m.password);
    core::writePadded(b, Field{kReference, kReferenceWidth},
                      m.reference == 0 ? std::string() : std::to_string(m.reference));
    core::writePadded(b, Field{kBlocks, kBlocksWidth},
                      m.blockCountText ? *m.blockCountText : std::to_string(blocks));
    h[kActiveFlag] = m.active;
    // The conference and logical numbers are binary 16-bit values, unlike the decimal text of the
    // message number and block count.
    core::writeU16(b, kConference, m.conference);
    core::writeU16(b, kLogical, m.logicalNumber);
    h[kNetTag] = m.netTag;
    return h;
}

std::string messageRecord(const SampleMessage& m) {
    return headerBlock(m, blockCount(m)) + bodyBlocks(m);
}

QwkBuilder::QwkBuilder() : firstBlock_(kProducedBy) {}

QwkBuilder nodePacket(const std::string& userName) {
    QwkBuilder b;
    b.control().bbsId = "NODE";
    b.control().userName = userName;
    b.addConference(0, "Main Board");
    return b;
}

// The number is kept as text so that raw conference lines can share the list. Call order becomes
// file order, and duplicates are kept.
void QwkBuilder::addConference(std::uint16_t number, std::string name) {
    conferences_.emplace_back(std::to_string(number), std::move(name));
}

void QwkBuilder::addRawConference(std::string numberLine, std::string nameLine) {
    conferences_.emplace_back(std::move(numberLine), std::move(nameLine));
}

std::size_t QwkBuilder::addMessage(SampleMessage m) {
    std::size_t offset = nextOffset_;
    // Must run before m is moved from, since blockCount reads the body. With the first message at
    // 128 and 3 blocks long, the next one starts at 128 + 384 = 512.
    nextOffset_ += static_cast<std::size_t>(blockCount(m)) * kRecordBlock;
    offsets_.push_back(offset);
    messages_.push_back(std::move(m));
    return offset;
}

// A name added again replaces the earlier bytes but keeps its place in the list.
void QwkBuilder::addTextFile(std::string name, std::string bytes) {
    for (auto& file : textFiles_) {
        if (file.first == name) {
            file.second = std::move(bytes);
            return;
        }
    }
    textFiles_.emplace_back(std::move(name), std::move(bytes));
}

std::string QwkBuilder::controlDat() const {
    const ControlInfo& c = control_;
    // Readers know these lines by position, so their order is fixed. The conference count is taken
    // as signed before 1 is subtracted: six conferences give "5", and none gives "-1" instead of a
    // huge wrapped number.
    std::vector<std::string> lines{
        c.bbsName,
        c.city,
        c.phone,
        c.sysop,
        c.serial + "," + c.bbsId,
        c.created,
        c.userName,
        c.menuName,
        c.doorField,
        c.messageCount ? *c.messageCount : std::to_string(messages_.size()),
        c.conferenceCount ? *c.conferenceCount
                          : std::to_string(static_cast<long>(conferences_.size()) - 1),
    };
    for (const auto& [number, name] : conferences_) {
        lines.push_back(number);
        lines.push_back(name);
    }
    if (!c.welcomeFile.empty() || !c.newsFile.empty() || !c.goodbyeFile.empty()) {
        lines.push_back(c.welcomeFile);
        lines.push_back(c.newsFile);
        lines.push_back(c.goodbyeFile);
    }
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

std::string QwkBuilder::messagesDat() const {
    // Block 0 must fill exactly 128 bytes, because the offsets handed out by addMessage start
    // after it.
    std::string first = firstBlock_.substr(0, kRecordBlock);
    first.resize(kRecordBlock, ' ');
    std::string out;
    // After the last addMessage, nextOffset_ equals the size of the whole file.
    out.reserve(nextOffset_);
    out += first;
    for (const auto& m : messages_)
        out += messageRecord(m);
    return out;
}

std::vector<ZipMember> QwkBuilder::packetMembers() const {
    std::vector<ZipMember> members{{"CONTROL.DAT", controlDat()}, {"MESSAGES.DAT", messagesDat()}};
    members.insert(members.end(), textFiles_.begin(), textFiles_.end());
    return members;
}

bool QwkBuilder::writeTo(const std::string& dir) const {
    // All names are checked before the disk is touched, so a refused name leaves nothing behind.
    for (const auto& file : textFiles_)
        if (!isBareName(file.first)) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is not consulted; what counts is that the directory exists afterwards,
    // whether new or old.
    if (!core::dirExists(dir)) return false;
    // Stops at the first failure; files saved before it stay in dir.
    for (const auto& [name, bytes] : packetMembers())
        if (!core::saveFile(core::joinPath(dir, name), bytes)) return false;
    return true;
}

bool QwkBuilder::writePacket(const std::string& path) const {
    return writeZip(path, packetMembers(), parseCreated(control_.created));
}

ZipTime parseCreated(const std::string& created) {
    // MM-DD-YYYY,HH:MM:SS
    if (created.size() != 19 || created[2] != '-' || created[5] != '-' || created[10] != ',' ||
        created[13] != ':' || created[16] != ':')
        return {};
    // The text puts the month first, so the year is read from position 6: "03-14-1995,21:47:12"
    // gives 1995, 3, 14, 21, 47, 12.
    ZipTime t{digitsAt(created, 6, 4),  digitsAt(created, 0, 2),  digitsAt(created, 3, 2),
              digitsAt(created, 11, 2), digitsAt(created, 14, 2), digitsAt(created, 17, 2)};
    // Only non-digits are refused here. A month of 13 passes and is clamped later by dosDate.
    if (t.year < 0 || t.month < 0 || t.day < 0 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return {};
    return t;
}

bool isBareName(const std::string& name) {
    // The explicit length 3 keeps the NUL in the search set; as a plain C string the set would end
    // before it. Dots inside a longer name are accepted.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace ks::builder
