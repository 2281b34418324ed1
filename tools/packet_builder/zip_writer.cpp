/*
 * Writes ZIP archives whose members are stored without compression. putArchive makes one pass over
 * the members, handing each local header and its bytes to a sink while it gathers the central
 * directory, which follows with the end record. zipArchive and writeZip differ only in that sink,
 * a string or a file, so both yield the same sequence of pieces. The size check comes before any
 * output, and the narrowing casts to 16 and 32 bits rely on it.
 */
#include "packet_builder/zip_writer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/bytes.h"
#include "core/files.h"
#include "core/save_file.h"

namespace ks::builder {

namespace {

using core::writeU16;
using core::writeU32;

// ZIP numbers are stored low byte first, so this one appears in the file as 50 4B 03 04, beginning
// with the letters PK.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 10; // 1.0: stored members only
constexpr std::uint16_t kVersionMadeBy = 20; // 2.0, host MS-DOS
// Goes into the external attributes, whose low byte holds DOS file attributes when the made-by
// host is MS-DOS.
constexpr std::uint32_t kDosArchiveBit = 0x20;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMax16 = std::numeric_limits<std::uint16_t>::max();

// Local file header offsets.
constexpr std::size_t kLocVersion = 4, kLocFlags = 6, kLocMethod = 8, kLocTime = 10, kLocDate = 12,
                      kLocCrc = 14, kLocPacked = 18, kLocSize = 22, kLocNameLen = 26,
                      kLocExtraLen = 28;
// Central directory header offsets.
constexpr std::size_t kCenMadeBy = 4, kCenVersion = 6, kCenFlags = 8, kCenMethod = 10,
                      kCenTime = 12, kCenDate = 14, kCenCrc = 16, kCenPacked = 20, kCenSize = 24,
                      kCenNameLen = 28, kCenExtraLen = 30, kCenCommentLen = 32, kCenDisk = 34,
                      kCenInternal = 36, kCenExternal = 38, kCenOffset = 42;
// End record offsets.
constexpr std::size_t kEndDisk = 4, kEndCdDisk = 6, kEndDiskEntries = 8, kEndEntries = 10,
                      kEndCdSize = 12, kEndCdOffset = 16, kEndCommentLen = 20;

// Entry n is the CRC remainder of the single byte n, worked out bit by bit from the low end. For n
// = 128, seven shifts bring the set bit down to 1, and the eighth step yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

// The view points into s and is void once s is resized. The header functions therefore give the
// string its full size first and join the name only after the last field is written.
core::ByteSpan span(std::string& s) {
    return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

// One record feeds both headers of a member, so they cannot disagree. The offset is that of the
// local header, counted from the start of the archive.
struct MemberInfo {
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;
};

std::string localHeader(const ZipMember& m, const MemberInfo& info, const ZipTime& t) {
    std::string h(kLocalSize, '\0');
    auto b = span(h);
    writeU32(b, 0, kLocalSignature);
    writeU16(b, kLocVersion, kVersionNeeded);
    // No flag is needed: the CRC and size are known before the data is put, so no data descriptor
    // has to follow it.
    writeU16(b, kLocFlags, 0);
    writeU16(b, kLocMethod, 0);
    writeU16(b, kLocTime, t.dosTime());
    writeU16(b, kLocDate, t.dosDate());
    writeU32(b, kLocCrc, info.crc);
    // Stored data is not changed, so the packed and the plain size are the same number.
    writeU32(b, kLocPacked, info.size);
    writeU32(b, kLocSize, info.size);
    writeU16(b, kLocNameLen, static_cast<std::uint16_t>(m.first.size()));
    writeU16(b, kLocExtraLen, 0);
    return h + m.first;
}

std::string centralHeader(const ZipMember& m, const MemberInfo& info, const ZipTime& t) {
    std::string h(kCentralSize, '\0');
    auto b = span(h);
    writeU32(b, 0, kCentralSignature);
    writeU16(b, kCenMadeBy, kVersionMadeBy);
    writeU16(b, kCenVersion, kVersionNeeded);
    writeU16(b, kCenFlags, 0);
    writeU16(b, kCenMethod, 0);
    writeU16(b, kCenTime, t.dosTime());
    writeU16(b, kCenDate, t.dosDate());
    writeU32(b, kCenCrc, info.crc);
    writeU32(b, kCenPacked, info.size);
    writeU32(b, kCenSize, info.size);
    writeU16(b, kCenNameLen, static_cast<std::uint16_t>(m.first.size()));
    writeU16(b, kCenExtraLen, 0);
    writeU16(b, kCenCommentLen, 0);
    writeU16(b, kCenDisk, 0);
    writeU16(b, kCenInternal, 0);
    writeU32(b, kCenExternal, kDosArchiveBit);
    // Readers go from the directory to the member by this offset, so it must match where
    // putArchive placed the local header.
    writeU32(b, kCenOffset, info.offset);
    return h + m.first;
}

std::string endRecord(std::size_t count, std::uint32_t cdSize, std::uint32_t cdOffset) {
    std::string e(kEndSize, '\0');
    auto b = span(e);
    writeU32(b, 0, kEndSignature);
    writeU16(b, kEndDisk, 0);
    writeU16(b, kEndCdDisk, 0);
    // The archive is a single disk, so the entries on this disk and the entries in total are
    // equal.
    writeU16(b, kEndDiskEntries, static_cast<std::uint16_t>(count));
    writeU16(b, kEndEntries, static_cast<std::uint16_t>(count));
    writeU32(b, kEndCdSize, cdSize);
    writeU32(b, kEndCdOffset, cdOffset);
    writeU16(b, kEndCommentLen, 0);
    return e;
}

// The archive's size, or nullopt beyond the classic ZIP limits.
std::optional<std::uint64_t> archiveSize(const std::vector<ZipMember>& members) {
    // The maximum itself is refused too, because ZIP64 uses a field of all ones to mark a value
    // held elsewhere.
    if (members.size() >= kMax16) return std::nullopt;
    std::uint64_t total = kEndSize;
    for (const auto& [name, bytes] : members) {
        if (name.size() >= kMax16 || bytes.size() >= kMax32) return std::nullopt;
        // The name counts twice, once in each header. A 5-byte name with 10 bytes of data adds 30
        // + 46 + 10 + 10 = 96, for an archive of 118 bytes with the end record.
        total += kLocalSize + kCentralSize + 2 * name.size() + bytes.size();
    }
    // Every offset lies below the total, so this one test also keeps the 32-bit sums in putArchive
    // from wrapping.
    if (total >= kMax32) return std::nullopt;
    return total;
}

} // namespace

std::uint16_t ZipTime::dosTime() const {
    int h = std::clamp(hour, 0, 23);
    int m = std::clamp(minute, 0, 59);
    int s = std::clamp(second, 0, 59);
    // Seconds are stored in steps of two, so odd ones round down. 21:47:12 gives 43008 + 1504 + 6
    // = 44518. Clamping beforehand keeps each value from spilling into its neighbour's bits.
    return static_cast<std::uint16_t>((h << 11) | (m << 5) | (s / 2));
}

std::uint16_t ZipTime::dosDate() const {
    // Seven bits hold the years since 1980, hence the limit of 2107. March 14, 1995 gives 7680 +
    // 96 + 14 = 7790.
    int y = std::clamp(year, 1980, 2107) - 1980;
    int m = std::clamp(month, 1, 12);
    int d = std::clamp(day, 1, 31);
    return static_cast<std::uint16_t>((y << 9) | (m << 5) | d);
}

std::uint32_t crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count; the final inversion brings empty
    // input to 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : bytes)
        c = kCrcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// The archive's pieces in order, each handed to put; false beyond the
// classic ZIP limits (then nothing is put).
template <class Put>
bool putArchive(const std::vector<ZipMember>& members, const ZipTime& time, Put put) {
    if (!archiveSize(members)) return false;
    std::uint32_t offset = 0;
    std::string central;
    for (const auto& m : members) {
        // offset still points at this member's own header here; it moves on only after info has
        // taken it.
        MemberInfo info{crc32(m.second), static_cast<std::uint32_t>(m.second.size()), offset};
        std::string header = localHeader(m, info, time);
        offset += static_cast<std::uint32_t>(header.size() + m.second.size());
        put(header);
        put(m.second);
        central += centralHeader(m, info, time);
    }
    put(central);
    // After the loop, offset is the end of the last member and so the start of the central
    // directory.
    put(endRecord(members.size(), static_cast<std::uint32_t>(central.size()), offset));
    return true;
}

} // namespace

std::optional<std::string> zipArchive(const std::vector<ZipMember>& members, const ZipTime& time) {
    // Gives the exact size to reserve, and since the limits are already checked, the result of
    // putArchive can be ignored below.
    auto size = archiveSize(members);
    if (!size) return std::nullopt;
    std::string out;
    out.reserve(static_cast<std::size_t>(*size));
    (void)putArchive(members, time, [&out](std::string_view piece) { out += piece; });
    return out;
}

bool writeZip(const std::string& path, const std::vector<ZipMember>& members, const ZipTime& time) {
    // Written as it is made: a member of a gigabyte is not copied once more.
    core::SaveFile file(path);
    if (!putArchive(members, time, [&file](std::string_view piece) { (void)file.write(piece); })) {
        // A refusal comes before the first piece, so no archive data has been written at this
        // point.
        file.discard();
        return false;
    }
    return file.commit().ok();
}

} // namespace ks::builder
