#pragma once
// The zip writer of the packer: each member deflated by libdeflate, or stored
// when that does not make it smaller, or copied through compressed as it
// stands in the packet it was unpacked from (see unpack_record.h). A member
// bigger than a chunk is streamed (archive/deflate_chunks.h): read, deflated
// and copied in pieces, never held whole, its local header filled in after.
// The result is a plain zip (no data descriptors, no zip64) any unzip reads.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_io.h"
#include "core/save_file.h"

namespace ks::archive {

// Within a tenth of the size a default zip makes of mail, and on several
// cores (archive/deflate_chunks.h) a small part of its time.
inline constexpr int kDeflateLevel = 6;

// What became of each member, for the tests and the benchmarks.
struct ZipPackStats {
    int compressed = 0;
    int stored = 0;
    int copied = 0; // copied through from the unpacked packet
};

// Writes the files into the temporary `out` as one zip; false with `error`
// set on a fault (a file that cannot be read or changed while it was packed,
// a member past the 4 GiB of a plain zip, a write that failed).
// `progress` hears the bytes read of the files' sizes together; when it says
// stop, the error is kCancelledText.
[[nodiscard]] bool writeZipPacket(core::SaveFile& out, const std::vector<PackFile>& files,
                                  std::string& error, ZipPackStats* stats = nullptr,
                                  const Progress& progress = {});

// A member's DOS time and date fields (1 January 1980 unless set).
struct DosStamp {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1;
};

// A member given as bytes, for archives made in memory (the sample-packet
// builder), written as it is: stored, no extra field.
struct ZipMemberBytes {
    std::string_view name;
    std::string_view bytes;
};

// The pieces of a zip of stored members, every one stamped `stamp`, handed
// to put in order; false, with nothing put, beyond the plain zip's limits
// (65535 members, a name of 64 KiB, a member or the archive of 4 GiB).
[[nodiscard]] bool putStoredZip(const std::vector<ZipMemberBytes>& members, DosStamp stamp,
                                const std::function<void(std::string_view)>& put);

} // namespace ks::archive
