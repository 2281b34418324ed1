#pragma once
// The builder's archives: members stored uncompressed (method 0) through the
// packer's zip writer (archive/zip_pack.h), so a test packet is byte for byte
// predictable without an outside archiver.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ks::builder {

// Name and bytes of one archive member.
using ZipMember = std::pair<std::string, std::string>;

// The local time every member is stamped with, in DOS resolution (even
// seconds, years 1980 to 2107).
struct ZipTime {
    int year = 1995;
    int month = 3;
    int day = 14;
    int hour = 21;
    int minute = 47;
    int second = 12;

    std::uint16_t dosTime() const;
    std::uint16_t dosDate() const;
};

// CRC-32 as ZIP uses it (libdeflate's).
std::uint32_t crc32(std::string_view bytes);

// The whole archive as bytes; nullopt when it does not fit the classic ZIP
// limits (a member or the archive of 4 GiB or more, 65535 members or more, a
// name of 64 KiB or more). Member names are written as given.
[[nodiscard]] std::optional<std::string> zipArchive(const std::vector<ZipMember>& members,
                                                    const ZipTime& time = {});

// Writes the archive through a temporary file and a rename; false when it
// cannot be built or written.
[[nodiscard]] bool writeZip(const std::string& path, const std::vector<ZipMember>& members,
                            const ZipTime& time = {});

} // namespace ks::builder
