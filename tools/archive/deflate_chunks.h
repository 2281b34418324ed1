#pragma once
// Deflating a big member in pieces: the file is read a chunk at a time, each
// chunk deflated on its own (on as many cores as the process may use) and the
// pieces joined into one standard deflate stream, as pigz does. Memory stays
// a few chunks per core whatever the member's size.
//
// Each chunk but the last is made a non-final run of blocks ending on a byte
// boundary (its final-block bit cleared, an empty stored block after it), so
// the pieces follow one another as they are; any inflater reads the whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ks::archive {

inline constexpr std::size_t kDeflateChunk = 1u << 20;

// Reads exactly `want` bytes from fd at its position, on through short reads.
[[nodiscard]] bool readExactly(int fd, char* at, std::size_t want);
// True when fd has no byte past its position: a file that grew while it was
// packed is not taken as it was.
[[nodiscard]] bool atFileEnd(int fd);

// Threads of the deflater: the cores this process may run on, at most 8.
unsigned deflateThreads();

struct DeflatedMember {
    std::uint32_t crc = 0;
    std::uint64_t size = 0, compressedSize = 0;
};

// Turns libdeflate's whole stream of one chunk into a non-final piece that
// another piece may follow: false when `piece` is no deflate stream giving
// `size` bytes. `scratch` takes the inflated bytes, at least `size` long.
[[nodiscard]] bool makeJoinable(std::string& piece, std::size_t size, char* scratch);

class ChunkDeflater {
  public:
    ChunkDeflater(int level, unsigned threads);
    ~ChunkDeflater();
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    // Reads exactly `size` bytes from `fd` at its position and hands the one
    // deflate stream of them to `put` in order. False with `error` set when
    // the file held other than `size` bytes or a read or a put failed.
    // `progress` (may be empty) hears the bytes read so far; false from it
    // stops the run with the error "cancelled".
    [[nodiscard]] bool deflateFile(int fd, std::uint64_t size,
                                   const std::function<bool(std::string_view)>& put,
                                   DeflatedMember& member, std::string& error,
                                   const std::function<bool(std::uint64_t)>& progress = {});

  private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

} // namespace ks::archive
