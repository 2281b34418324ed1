/*
 * Turns the areas and messages held by a builder into the bytes of four linked files, written
 * loose or zipped together. Callers fill in the info, areas and messages first; each output is
 * then computed afresh from them, with nothing cached. The files refer to one another by byte
 * offset, the .MIX into the .FTI and the .FTI into the .DAT, so they must share one message order
 * and one form of the stored text. Optional counts, pointers, offsets and lengths change only what
 * a record states, not where the bytes lie.
 */
#include "packet_builder/bluewave_builder.h"

#include <algorithm>
#include <filesystem>

#include "core/bytes.h"
#include "core/files.h"
#include "packet_builder/zip_writer.h"

namespace ks::builder {

namespace {

using core::Field;
using Bytes = std::vector<std::uint8_t>;

// Offsets of the published structures that the builder fills.
constexpr std::uint8_t kInfVersion = 3;
constexpr Field kInfSerial{66, 9}, kInfUser{76, 43}, kInfSysop{192, 41}, kInfBbsName{235, 65};
constexpr std::size_t kInfLengths = 976; // four 16-bit record lengths
constexpr Field kInfPacketId{987, 9};
constexpr Field kAreaNumber{0, 6}, kAreaEchotag{6, 21}, kAreaTitle{27, 50};
constexpr Field kMixNumber{0, 6};
constexpr std::size_t kMixCount = 6, kMixPersonal = 8, kMixPointer = 10;
constexpr Field kFtiFrom{0, 36}, kFtiTo{36, 36}, kFtiSubject{72, 72}, kFtiDate{144, 20};
constexpr std::size_t kFtiNumber = 164, kFtiTextOffset = 170, kFtiTextLength = 174, kFtiFlags = 178;

// Gives the size to allocate for a record. A declared 0 gives the published size and a larger
// value adds zero padding: 100 for an area gives 100 bytes. A smaller one, such as 70, still gives
// 80, which keeps the fixed field offsets inside the buffer.
std::size_t written(std::uint16_t declared, std::size_t published) {
    return std::max<std::size_t>(declared, published);
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

} // namespace

// Both fti() and dat() take their text from here, which is why stated lengths match the stored
// bytes. The lines "a" and "b" with CR LF and no final line end give " a", CR LF, "b": 5 bytes.
// With no lines and no raw text, just the leading space is left.
std::string BlueWaveBuilder::storedText(const BwMessage& m) {
    std::string body;
    if (m.rawText) {
        body = *m.rawText;
    } else {
        for (std::size_t i = 0; i < m.lines.size(); ++i) {
            body += m.lines[i];
            if (i + 1 < m.lines.size() || m.finalLineEnd) body += m.lineEnd;
        }
    }
    return (m.leadingSpace ? " " : "") + body;
}

// Goes through the areas in the order they were added and keeps the order of messages within each.
// Two areas with the same number would each take the matching messages, and mix() counts them the
// same way.
std::vector<BwMessage> BlueWaveBuilder::ftiOrder() const {
    std::vector<BwMessage> out;
    for (const auto& a : areas_)
        for (const auto& m : messages_)
            if (m.area == a.number) out.push_back(m);
    // Messages of no listed area come last: more records than the areas announce.
    for (const auto& m : messages_)
        if (std::none_of(areas_.begin(), areas_.end(),
                         [&m](const BwArea& a) { return a.number == m.area; }))
            out.push_back(m);
    return out;
}

// The header comes first, then one record for each area, including those without messages. The
// length fields hold the declared values as given, even 0, while the buffers use the sizes from
// written().
std::string BlueWaveBuilder::inf() const {
    std::size_t headerLength = written(info_.headerLength, kInfHeaderLength);
    std::size_t areaLength = written(info_.areaLength, kInfAreaLength);
    Bytes h(headerLength, 0);
    h[0] = kInfVersion;
    core::writeZText(h, kInfSerial, info_.serial);
    core::writeZText(h, kInfUser, info_.userName);
    core::writeZText(h, kInfSysop, info_.sysop);
    core::writeZText(h, kInfBbsName, info_.bbsName);
    core::writeU16(h, kInfLengths, info_.headerLength);
    core::writeU16(h, kInfLengths + 2, info_.areaLength);
    core::writeU16(h, kInfLengths + 4, info_.mixLength);
    core::writeU16(h, kInfLengths + 6, info_.ftiLength);
    core::writeZText(h, kInfPacketId, info_.packetId);
    std::string out = text(h);
    for (const auto& a : areas_) {
        Bytes r(areaLength, 0);
        core::writeZText(r, kAreaNumber, a.number);
        core::writeZText(r, kAreaEchotag, a.echotag);
        core::writeZText(r, kAreaTitle, a.title);
        out += text(r);
    }
    return out;
}

std::string BlueWaveBuilder::mix() const {
    std::size_t length = written(info_.mixLength, kMixLength);
    std::size_t ftiLength = written(info_.ftiLength, kFtiLength);
    std::string out;
    // Byte offset in the .FTI of the current area's first record. The demo packet has 1, 2 and 1
    // messages in its areas, so with 186-byte records the pointers are 0, 186 and 558.
    std::uint32_t first = 0;
    for (const auto& a : areas_) {
        auto count = static_cast<std::uint16_t>(
            std::count_if(messages_.begin(), messages_.end(),
                          [&a](const BwMessage& m) { return m.area == a.number; }));
        // Skipping is harmless to the pointers, since an area without messages adds nothing to the
        // offset. A mixCount override forces a record here, but a mixPointer alone does not.
        if (count == 0 && !a.listEmpty && !a.mixCount) continue;
        auto personal = static_cast<std::uint16_t>(
            std::count_if(messages_.begin(), messages_.end(), [&](const BwMessage& m) {
                // The match is exact, including case: "John Doe" does not count as personal for
                // JOHN DOE.
                return m.area == a.number && m.to == info_.userName;
            }));
        Bytes r(length, 0);
        core::writeZText(r, kMixNumber, a.number);
        core::writeU16(r, kMixCount, a.mixCount.value_or(count));
        core::writeU16(r, kMixPersonal, personal);
        core::writeU32(r, kMixPointer, a.mixPointer.value_or(first));
        out += text(r);
        // Advances by the true count, not by the overridden one, so a false count in one area
        // leaves the pointers of later areas correct.
        first += static_cast<std::uint32_t>(count * ftiLength);
    }
    return out;
}

std::string BlueWaveBuilder::fti() const {
    std::size_t length = written(info_.ftiLength, kFtiLength);
    std::string out;
    std::uint32_t offset = 0;
    std::uint16_t number = 0;
    for (const auto& m : ftiOrder()) {
        std::string stored = storedText(m);
        Bytes r(length, 0);
        core::writeZText(r, kFtiFrom, m.from);
        core::writeZText(r, kFtiTo, m.to);
        core::writeZText(r, kFtiSubject, m.subject);
        core::writeZText(r, kFtiDate, m.date);
        // Counts even when the message brings its own number, so later defaults still equal their
        // position in the file.
        ++number;
        core::writeU16(r, kFtiNumber, m.number.value_or(number));
        core::writeU32(r, kFtiTextOffset, m.offset.value_or(offset));
        core::writeU32(r, kFtiTextLength,
                       m.length.value_or(static_cast<std::uint32_t>(stored.size())));
        core::writeU16(r, kFtiFlags, m.flags);
        out += text(r);
        // Moves on by the real size of the text. A false offset or length therefore spoils only
        // its own record.
        offset += static_cast<std::uint32_t>(stored.size());
    }
    return out;
}

std::string BlueWaveBuilder::dat() const {
    std::string out;
    for (const auto& m : ftiOrder())
        out += storedText(m);
    return out;
}

// All four files are built before the first is saved. A failed save returns false at once and
// leaves the files already saved in place.
bool BlueWaveBuilder::writeTo(const std::string& dir) const {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Decides instead of the error code from create_directories, which is ignored: what matters is
    // that the directory exists now.
    if (!core::dirExists(dir)) return false;
    const std::pair<const char*, std::string> files[] = {
        {".INF", inf()}, {".MIX", mix()}, {".FTI", fti()}, {".DAT", dat()}};
    for (const auto& [ext, bytes] : files)
        if (!core::saveFile(core::joinPath(dir, bbsId_ + ext), bytes)) return false;
    return true;
}

bool BlueWaveBuilder::writePacket(const std::string& path) const {
    return writeZip(path, {{bbsId_ + ".INF", inf()},
                           {bbsId_ + ".MIX", mix()},
                           {bbsId_ + ".FTI", fti()},
                           {bbsId_ + ".DAT", dat()}});
}

BlueWaveBuilder demoBlueWavePacket() {
    BlueWaveBuilder p("KNEST");
    p.info().bbsName = "Kestrel's Nest BBS";
    p.info().sysop = "Wren Sysop";
    p.info().userName = "JOHN DOE";
    // The two empty braces leave mixCount and mixPointer unset, so the .MIX states the true values
    // for these areas.
    p.addArea({"0", "LOCAL_GENERAL", "Main Board", {}, {}, false});
    p.addArea({"1", "RETRO_COMPUTING_A622", "Retro Computing", {}, {}, false});
    p.addArea({"NET", "FIDO_NETMAIL", "Netmail", {}, {}, false});

    BwMessage welcome;
    welcome.area = "0";
    welcome.from = "Wren Sysop";
    welcome.to = "ALL";
    welcome.subject = "Welcome to the Nest";
    welcome.date = "02 Nov 26  09:15:00";
    welcome.lines = {"Hello all,", "", "Blue Wave mail now works here.", "", "-- Wren"};
    p.addMessage(welcome);

    BwMessage retro;
    retro.area = "1";
    retro.from = "Ada Lovelace";
    retro.to = "JOHN DOE";
    retro.subject = "Your 8-bit question";
    retro.date = "Mon 02 Nov 26 10:20";
    retro.lineEnd = "\r"; // bare CR line ends, as some doors write
    retro.lines = {"John,", "", "The 6502 has three registers: A, X and Y.", "Ada"};
    p.addMessage(retro);

    BwMessage tail;
    tail.area = "1";
    tail.from = "Grace Hopper";
    tail.to = "ALL";
    tail.subject = "Nanoseconds";
    tail.date = "11-03-26 18:05";
    tail.lines = {"A nanosecond is 11.8 inches of wire.", "The last line has no line end."};
    tail.finalLineEnd = false;
    p.addMessage(tail);

    BwMessage netmail;
    netmail.area = "NET";
    netmail.from = "Wren Sysop";
    netmail.to = "JOHN DOE";
    netmail.subject = "Your account";
    netmail.date = "03 Nov 26  08:00:00";
    netmail.flags = 0x0101; // private, local
    netmail.lines = {"John,", "Your upload ratio is fine. This one is private.", "Wren"};
    p.addMessage(netmail);
    return p;
}

} // namespace ks::builder
