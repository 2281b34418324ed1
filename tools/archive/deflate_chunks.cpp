/*
 * Deflates a file as a series of independent chunks and joins the results into one stream. The
 * calling thread reads chunks into a ring of slots and queues them; workers compress them, and the
 * caller collects them in reading order, combining their CRCs as it hands the data on. A mutex
 * guards the queue and the done flags, and a slot belongs to its worker from submit until wait
 * returns. With one thread the same path runs on the caller without a queue.
 */
#include "archive/deflate_chunks.h"

#include <sched.h>
#include <unistd.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ks::archive {

namespace {

constexpr unsigned kMaxThreads = 8;

// One chunk on its way: read by the caller, deflated by a worker, written in
// order by the caller.
struct Slot {
    std::unique_ptr<char[]> in = std::make_unique_for_overwrite<char[]>(kDeflateChunk);
    std::size_t size = 0;
    std::string out;
    std::uint32_t crc = 0;
    // `busy` is the caller's own mark, from submit to wait. `done` is set by the worker under the
    // pool's mutex.
    bool last = false, busy = false, done = false, ok = false;
};

using Compressor = std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>;

// What each worker keeps: its compressor and room to inflate a chunk back.
struct Deflater {
    explicit Deflater(int level)
        : compressor(libdeflate_alloc_compressor(level), libdeflate_free_compressor),
          scratch(std::make_unique_for_overwrite<char[]>(kDeflateChunk)) {}

    void run(Slot& s) {
        s.crc = libdeflate_crc32(0, s.in.get(), s.size);
        s.ok = false;
        if (!compressor) return;
        s.out.resize(libdeflate_deflate_compress_bound(compressor.get(), s.size));
        const std::size_t n = libdeflate_deflate_compress(compressor.get(), s.in.get(), s.size,
                                                          s.out.data(), s.out.size());
        if (n == 0) return;
        s.out.resize(n);
        // The last piece keeps its final-block bit, which ends the whole stream. `scratch` is
        // large enough, since no chunk exceeds kDeflateChunk.
        s.ok = s.last || makeJoinable(s.out, s.size, scratch.get());
    }

    Compressor compressor;
    std::unique_ptr<char[]> scratch;
};

} // namespace

bool readExactly(int fd, char* at, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(fd, at + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool atFileEnd(int fd) {
    char probe;
    for (;;) {
        ssize_t n = ::read(fd, &probe, 1);
        if (n < 0 && errno == EINTR) continue;
        // A read error counts as not at the end, so it fails the member. A byte that is found is
        // consumed.
        return n == 0;
    }
}

unsigned deflateThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp<unsigned>(static_cast<unsigned>(cores), 1, kMaxThreads);
}

bool makeJoinable(std::string& piece, std::size_t size, char* scratch) {
    z_stream z{};
    // Negative window bits mean raw deflate, with no zlib header or checksum.
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(piece.data());
    z.avail_in = static_cast<uInt>(piece.size());
    z.next_out = reinterpret_cast<Bytef*>(scratch);
    z.avail_out = static_cast<uInt>(size);
    // Z_BLOCK stops after every block: the bit where the next header starts
    // is the bits taken less those still unused.
    std::uint64_t lastHeader = 0, end = 0;
    bool whole = false;
    for (;;) {
        const int r = inflate(&z, Z_BLOCK);
        if (r != Z_OK && r != Z_STREAM_END) break;
        // With 200 bytes in the piece, 99 not yet taken and 3 bits unused, this gives 101 * 8 - 3
        // = 805.
        const std::uint64_t bit = (piece.size() - z.avail_in) * 8ull - (z.data_type & 63);
        if ((z.data_type & 128) && (z.data_type & 64)) {
            end = bit;
            whole = z.total_out == size;
            break;
        }
        // Stays 0 for a piece of one block, whose header starts at the first bit.
        if (z.data_type & 128) lastHeader = bit;
        if (r == Z_STREAM_END) break;
    }
    inflateEnd(&z);
    if (!whole) return false;
    // The final-block flag is the first bit of a block's header. For a header at bit 803 that is
    // bit 3 of byte 100.
    piece[lastHeader / 8] = static_cast<char>(piece[lastHeader / 8] & ~(1 << (lastHeader % 8)));
    // After the last code: an empty stored block (three zero bits, then the
    // byte boundary and its lengths) ends the piece on a whole byte.
    if (end % 8) piece[end / 8] = static_cast<char>(piece[end / 8] & ((1 << (end % 8)) - 1));
    // For an end at bit 805, byte 100 keeps its low 5 bits and the three header bits fill the
    // rest, giving 101 bytes. An end at 806 needs 102, as the header runs over into the next byte.
    piece.resize((end + 3 + 7) / 8, '\0');
    piece.append("\x00\x00\xff\xff", 4);
    return true;
}

struct ChunkDeflater::Pool {
    Pool(int level, unsigned threads) : level(level) {
        if (threads <= 1) {
            inline_ = std::make_unique<Deflater>(level);
            return;
        }
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back([this] { work(); });
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : workers)
            t.join();
    }

    void work() {
        Deflater deflater(level);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // `stopping` alone does not end a worker: slots still queued are finished first.
            if (queue.empty()) return;
            Slot* s = queue.front();
            queue.pop_front();
            // Compression runs unlocked; otherwise the workers would take turns.
            lock.unlock();
            deflater.run(*s);
            lock.lock();
            s->done = true;
            finished.notify_all();
        }
    }

    void submit(Slot& s) {
        s.busy = true;
        s.done = false;
        if (inline_) {
            inline_->run(s);
            s.done = true;
            return;
        }
        {
            std::lock_guard lock(mutex);
            queue.push_back(&s);
        }
        wake.notify_one();
    }

    void wait(Slot& s) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return s.done; });
        s.busy = false;
    }

    // Two slots per worker let the next chunk wait ready while one is deflated: 8 workers get 16
    // slots, and the inline case gets 2.
    std::size_t depth() const { return std::max<std::size_t>(2, workers.size() * 2); }

    int level;
    std::unique_ptr<Deflater> inline_;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<Slot*> queue;
    bool stopping = false;
};

ChunkDeflater::ChunkDeflater(int level, unsigned threads)
    : pool_(std::make_unique<Pool>(level, threads)) {}

// Defaulted here, where Pool is a complete type, as unique_ptr needs to delete it.
ChunkDeflater::~ChunkDeflater() = default;

bool ChunkDeflater::deflateFile(int fd, std::uint64_t size,
                                const std::function<bool(std::string_view)>& put,
                                DeflatedMember& member, std::string& error,
                                const std::function<bool(std::uint64_t)>& progress) {
    member = {};
    member.size = size;
    std::vector<Slot> slots(pool_->depth());
    // 2.5 MiB makes 3 chunks. An empty file still makes one, so that its stream has a final block.
    const std::uint64_t chunks =
        std::max<std::uint64_t>(1, (size + kDeflateChunk - 1) / kDeflateChunk);
    std::uint64_t written = 0; // chunks handed to put
    bool ok = true;
    // Chunks go out in the order they were read.
    auto drain = [&](Slot& s) {
        pool_->wait(s);
        if (!ok) return;
        if (!s.ok) {
            error = "cannot deflate";
            ok = false;
            return;
        }
        // Joins the two CRCs using the chunk's length, without reading the data again.
        member.crc = static_cast<std::uint32_t>(
            crc32_combine(member.crc, s.crc, static_cast<z_off_t>(s.size)));
        member.compressedSize += s.out.size();
        if (!put(s.out)) ok = false;
        ++written;
    };
    std::uint64_t read = 0;
    for (std::uint64_t i = 0; i < chunks && ok; ++i) {
        // Slots are reused in turn. With 4 slots, chunk 4 takes slot 0, so the oldest chunk is
        // written out first and the order holds.
        Slot& s = slots[i % slots.size()];
        if (s.busy) drain(s);
        if (!ok) break;
        s.size = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateChunk, size - read));
        if (!readExactly(fd, s.in.get(), s.size)) {
            error = "changed while it was packed";
            ok = false;
            break;
        }
        read += s.size;
        if (progress && !progress(read)) {
            error = "cancelled";
            ok = false;
            break;
        }
        s.last = i + 1 == chunks;
        pool_->submit(s);
    }
    // Every chunk given to a worker is waited for, even after a fault.
    for (std::uint64_t i = written; i < chunks; ++i) {
        // Workers hold pointers into `slots`, which dies when this function returns. After a
        // fault, drain just waits and writes nothing.
        Slot& s = slots[i % slots.size()];
        if (s.busy) drain(s);
    }
    if (ok && !atFileEnd(fd)) {
        error = "changed while it was packed";
        ok = false;
    }
    return ok;
}

} // namespace ks::archive
