/*
 * Builds a zip from name and data pairs, either in memory or straight to disk. Both routes go
 * through one helper and differ only in the sink that receives the pieces, in order. A failure
 * part way leaves the caller no partial archive.
 */
#include "packet_builder/zip_writer.h"

#include <libdeflate.h>

#include <algorithm>

#include "archive/zip_pack.h"
#include "core/save_file.h"

namespace ks::builder {

namespace {

// The packer's zip writer, every member stored and stamped with `time`.
bool putArchive(const std::vector<ZipMember>& members, const ZipTime& time,
                const std::function<void(std::string_view)>& put) {
    std::vector<archive::ZipMemberBytes> bytes;
    bytes.reserve(members.size());
    for (const auto& [name, data] : members)
        bytes.push_back({name, data});
    return archive::putStoredZip(bytes, {time.dosTime(), time.dosDate()}, put);
}

} // namespace

// Clamping keeps each value inside its bit field; 21:47:12 gives 43008 + 1504 + 6 = 44518, and an
// odd second rounds down.
std::uint16_t ZipTime::dosTime() const {
    int h = std::clamp(hour, 0, 23);
    int m = std::clamp(minute, 0, 59);
    int s = std::clamp(second, 0, 59);
    return static_cast<std::uint16_t>((h << 11) | (m << 5) | (s / 2));
}

// Years count from 1980 in seven bits, so 1995-03-14 gives 7680 + 96 + 14 = 7790. The day is
// clamped to 31 whatever the month.
std::uint16_t ZipTime::dosDate() const {
    int y = std::clamp(year, 1980, 2107) - 1980;
    int m = std::clamp(month, 1, 12);
    int d = std::clamp(day, 1, 31);
    return static_cast<std::uint16_t>((y << 9) | (m << 5) | d);
}

std::uint32_t crc32(std::string_view bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

std::optional<std::string> zipArchive(const std::vector<ZipMember>& members, const ZipTime& time) {
    std::string out;
    if (!putArchive(members, time, [&out](std::string_view piece) { out += piece; }))
        return std::nullopt;
    return out;
}

bool writeZip(const std::string& path, const std::vector<ZipMember>& members, const ZipTime& time) {
    // Written as it is made: a member of a gigabyte is not copied once more.
    core::SaveFile file(path);
    if (!putArchive(members, time, [&file](std::string_view piece) { (void)file.write(piece); })) {
        // Pieces may already have reached the file, so it must not be committed.
        file.discard();
        return false;
    }
    return file.commit().ok();
}

} // namespace ks::builder
