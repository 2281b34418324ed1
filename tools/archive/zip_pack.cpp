#include "archive/zip_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libdeflate.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "archive/deflate_chunks.h"
#include "archive/unpack_record.h"
#include "core/files.h"

namespace ks::archive {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::size_t kLocalHeaderSize = 30, kCentralHeaderSize = 46, kEndSize = 22;
// The checks use >=, so 0xFFFFFFFF itself never gets into a size or offset field, where it would
// announce zip64.
constexpr std::uint64_t kZipLimit = 0xFFFFFFFFu; // 4 GiB less one: the plain zip's fields
// The high byte 3 means Unix, which makes readers take the upper half of the external attributes
// as a file mode; the low byte 20 is version 2.0 of the format.
constexpr std::uint16_t kUnixMadeBy = (3 << 8) | 20;
// Every member is marked a regular file with mode 0644, whatever the source file's permissions
// are.
constexpr std::uint32_t kFileAttributes = 0100644u << 16;
constexpr std::uint16_t kTimeExtra = 0x5455; // the modification time in UTC seconds

// Zip fields are little-endian: 0x5455 goes out as the bytes 55 54.
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The casts keep a byte above 0x7F from being sign-extended, and the unsigned result lets get32
// shift the upper half by 16 without overflow. Neither function checks bounds; the caller must.
std::uint32_t get16(std::string_view in, std::size_t at) {
    return static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8;
}

std::uint32_t get32(std::string_view in, std::size_t at) {
    return get16(in, at) | get16(in, at + 2) << 16;
}

std::string systemError(int err) {
    return std::strerror(err);
}

// Bytes not set to zero first: a member's buffers are as big as the member,
// and the deflate buffer's bound is touched only as far as it is written.
class Buffer {
  public:
    // Growing past the capacity drops the old bytes; shrinking keeps them, which memberData relies
    // on when it cuts packed_ to the deflated length.
    void resize(std::size_t size) {
        if (size > capacity_) {
            data_ = std::make_unique_for_overwrite<char[]>(size);
            capacity_ = size;
        }
        size_ = size;
    }
    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// One member as the central directory describes it.
struct Entry {
    std::string name;
    std::uint16_t flags = 0, method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0, size = 0, localOffset = 0;
    std::int64_t mtime = 0;
    DosStamp stamp;
    bool timeExtra = false; // the UTC modification time follows the name
};

// The DOS time and date of the local time t (1980 at the earliest).
DosStamp dosStampOf(std::int64_t t) {
    std::time_t when = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!::localtime_r(&when, &tm) || tm.tm_year < 80) return {};
    const int year = std::min(tm.tm_year - 80, 127);
    return {static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2),
            static_cast<std::uint16_t>(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday)};
}

// The extra field holds a signed 32-bit time; outside this range it is left out and only the DOS
// time remains.
bool hasTimeExtra(std::int64_t t) {
    return t >= 0 && t <= 0x7FFFFFFF;
}

// Writes nine bytes, two of tag, two of length and five of data; putCommon announces the same 9,
// so the two must change together.
void putTimeExtra(std::string& out, std::int64_t t) {
    put16(out, kTimeExtra);
    put16(out, 5);
    out += '\x01'; // the modification time only
    put32(out, static_cast<std::uint32_t>(t));
}

// The fields the local header and the central directory share, from the
// version needed on.
void putCommon(std::string& out, const Entry& e) {
    put16(out, e.method == kDeflated ? 20 : 10);
    put16(out, 0);
    put16(out, e.method);
    put16(out, e.stamp.time);
    put16(out, e.stamp.date);
    put32(out, e.crc);
    put32(out, static_cast<std::uint32_t>(e.compressedSize));
    put32(out, static_cast<std::uint32_t>(e.size));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, e.timeExtra ? 9 : 0);
}

std::string localHeader(const Entry& e) {
    std::string out;
    put32(out, kLocalSignature);
    putCommon(out, e);
    out += e.name;
    if (e.timeExtra) putTimeExtra(out, e.mtime);
    return out;
}

std::string centralHeader(const Entry& e) {
    std::string out;
    put32(out, kCentralSignature);
    put16(out, kUnixMadeBy);
    putCommon(out, e);
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, kFileAttributes);
    put32(out, static_cast<std::uint32_t>(e.localOffset));
    out += e.name;
    if (e.timeExtra) putTimeExtra(out, e.mtime);
    return out;
}

std::string endRecord(std::size_t count, std::uint64_t directorySize,
                      std::uint64_t directoryOffset) {
    std::string out;
    put32(out, kEndSignature);
    put16(out, 0);
    put16(out, 0);
    // The count goes in twice, for this disk and for the whole archive, which are the same in a
    // single file.
    put16(out, static_cast<std::uint32_t>(count));
    put16(out, static_cast<std::uint32_t>(count));
    put32(out, static_cast<std::uint32_t>(directorySize));
    put32(out, static_cast<std::uint32_t>(directoryOffset));
    put16(out, 0);
    return out;
}

// Reads exactly size bytes or fails; an end of file before that is a failure. pread leaves the
// descriptor's own position alone.
template <typename Bytes> bool readAt(int fd, Bytes& out, std::uint64_t offset, std::size_t size) {
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A file's bytes, read whole: the compressor takes one buffer.
bool readWhole(int fd, std::uint64_t size, Buffer& out) {
    out.resize(size);
    std::size_t got = 0;
    for (;;) {
        // One byte more than expected shows a file that grew.
        char probe;
        char* at = got < size ? out.data() + got : &probe;
        std::size_t want = got < size ? size - got : 1;
        ssize_t n = ::read(fd, at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // An end of file before size bytes means the file shrank; a byte read into probe, caught
        // on the next line, means it grew.
        if (n == 0) return got == size;
        if (got >= size) return false;
        got += static_cast<std::size_t>(n);
    }
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The central directory of a plain zip: every member, by its bare name (a
// later member of a name wins, as it did when unpacking). Empty for anything
// else, zip64 included.
std::map<std::string, Entry> centralDirectory(int fd, std::uint64_t fileSize) {
    std::map<std::string, Entry> entries;
    // The end record is 22 bytes and may be followed by a comment of up to 65535, so it must begin
    // within the last 65557 bytes. The search runs backwards from the latest place it could start.
    const std::size_t tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0xFFFF + kEndSize));
    std::string end;
    if (tail < kEndSize || !readAt(fd, end, fileSize - tail, tail)) return entries;
    std::size_t at = tail - kEndSize;
    while (get32(end, at) != kEndSignature) {
        if (at == 0) return entries;
        --at;
    }
    const std::uint32_t count = get16(end, at + 10), size = get32(end, at + 12),
                        offset = get32(end, at + 16);
    // These are the values that send a reader to zip64 records. The sum is taken in 64 bits so
    // that it cannot wrap.
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF ||
        std::uint64_t(offset) + size > fileSize)
        return entries;
    std::string dir;
    if (!readAt(fd, dir, offset, size)) return entries;
    for (std::size_t p = 0, n = 0; n < count; ++n) {
        // A damaged directory gives no entries at all, not the ones read so far.
        if (p + kCentralHeaderSize > dir.size() || get32(dir, p) != kCentralSignature) return {};
        Entry e;
        e.flags = static_cast<std::uint16_t>(get16(dir, p + 8));
        e.method = static_cast<std::uint16_t>(get16(dir, p + 10));
        e.crc = get32(dir, p + 16);
        e.compressedSize = get32(dir, p + 20);
        e.size = get32(dir, p + 24);
        const std::size_t nameLength = get16(dir, p + 28);
        // The name, the extra field and the comment follow the fixed part, and all three must be
        // passed to reach the next header.
        const std::size_t skip = nameLength + get16(dir, p + 30) + get16(dir, p + 32);
        e.localOffset = get32(dir, p + 42);
        if (p + kCentralHeaderSize + skip > dir.size()) return {};
        MemberName bare =
            memberName(std::string_view(dir).substr(p + kCentralHeaderSize, nameLength));
        if (!bare.bareName.empty()) entries[bare.bareName] = e;
        p += kCentralHeaderSize + skip;
    }
    return entries;
}

// Where a member's deflated bytes lie in a packet.
struct DeflatedSpan {
    std::uint64_t offset = 0, compressedSize = 0;
    std::uint32_t crc = 0;
};

// The packet WORK was unpacked from, for the members that did not change.
class UnpackedPacket {
  public:
    explicit UnpackedPacket(const std::string& workDir)
        : fd_(::open(core::joinPath(workDir, kPacketLinkName).c_str(),
                     O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {
        auto record = readUnpackRecord(workDir);
        auto stamp = fd_.get() >= 0 ? stampOf(fd_.get()) : std::nullopt;
        // If the link, the record or the match between them fails, both maps stay empty and
        // unchanged() says no to every name. The stamp comes from the open descriptor, so it
        // belongs to the very file read later.
        if (!record || !stamp || !(*stamp == record->packet)) return;
        record_ = std::move(*record);
        size_ = stamp->size;
        entries_ = centralDirectory(fd_.get(), size_);
    }

    // Where the member's deflated bytes lie when the file is as it was
    // unpacked: the size and time it had then, a plain deflated member.
    std::optional<DeflatedSpan> deflatedSpan(const std::string& name, const FileStamp& now) const {
        auto recorded = record_.members.find(name);
        auto entry = entries_.find(name);
        if (recorded == record_.members.end() || !(recorded->second == now) ||
            entry == entries_.end())
            return std::nullopt;
        const Entry& e = entry->second;
        // Encrypted members and other methods are compressed anew; so is
        // a stored one, since deflate makes it smaller.
        if (e.method != kDeflated || (e.flags & 0x41) != 0 || e.size != now.size)
            return std::nullopt;
        std::string local;
        if (!readAt(fd_.get(), local, e.localOffset, kLocalHeaderSize) ||
            get32(local, 0) != kLocalSignature)
            return std::nullopt;
        const std::uint64_t data =
            e.localOffset + kLocalHeaderSize + get16(local, 26) + get16(local, 28);
        if (data + e.compressedSize > size_) return std::nullopt;
        return DeflatedSpan{data, e.compressedSize, e.crc};
    }

    // The member's deflated bytes when the file is as it was unpacked and
    // has the CRC-32 of the member.
    bool unchanged(const std::string& name, const FileStamp& now, std::uint32_t crc,
                   Buffer& bytes) const {
        auto span = deflatedSpan(name, now);
        return span && span->crc == crc &&
               readAt(fd_.get(), bytes, span->offset, span->compressedSize);
    }

    // Whether the span inflates to exactly the rest of the file at fd, in
    // pieces, with the member's CRC-32: a big member is never held whole.
    // `progress` hears the bytes compared; false from it stops the check.
    bool inflatesToFile(const DeflatedSpan& span, int fd, std::uint64_t size,
                        const std::function<bool(std::uint64_t)>& progress) const {
        z_stream z{};
        if (inflateInit2(&z, -15) != Z_OK) return false;
        constexpr std::size_t kPiece = 256 * 1024;
        std::vector<char> in(kPiece), out(kPiece), file(kPiece);
        std::uint64_t at = span.offset, left = span.compressedSize, compared = 0;
        std::uint32_t crc = 0;
        int r = Z_OK;
        bool ok = true;
        while (ok && r != Z_STREAM_END) {
            if (z.avail_in == 0) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, left));
                if (n == 0 || !readAt(fd_.get(), in, at, n)) {
                    ok = false;
                    break;
                }
                at += n;
                left -= n;
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = static_cast<uInt>(n);
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            r = inflate(&z, Z_NO_FLUSH);
            const std::size_t produced = out.size() - z.avail_out;
            ok = (r == Z_OK || r == Z_STREAM_END) && compared + produced <= size &&
                 readExactly(fd, file.data(), produced) &&
                 std::memcmp(file.data(), out.data(), produced) == 0;
            crc = libdeflate_crc32(crc, out.data(), produced);
            compared += produced;
            ok = ok && progress(compared);
        }
        inflateEnd(&z);
        return ok && left == 0 && z.avail_in == 0 && compared == size && crc == span.crc &&
               atFileEnd(fd);
    }

    // Hands the span's bytes to put in pieces.
    bool copySpan(const DeflatedSpan& span,
                  const std::function<bool(std::string_view)>& put) const {
        constexpr std::size_t kPiece = 1u << 20;
        std::string piece;
        for (std::uint64_t done = 0; done < span.compressedSize;) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(kPiece, span.compressedSize - done));
            if (!readAt(fd_.get(), piece, span.offset + done, n) || !put(piece)) return false;
            done += n;
        }
        return true;
    }

  private:
    FileDescriptor fd_;
    UnpackRecord record_;
    std::uint64_t size_ = 0;
    std::map<std::string, Entry> entries_;
};

class ZipPacker {
  public:
    ZipPacker(core::SaveFile& out, std::string& error, ZipPackStats& stats,
              const Progress& progress, std::uint64_t total)
        : out_(out), error_(error), stats_(stats), progress_(progress), total_(total),
          compressor_(libdeflate_alloc_compressor(kDeflateLevel), libdeflate_free_compressor),
          decompressor_(libdeflate_alloc_decompressor(), libdeflate_free_decompressor) {}

    [[nodiscard]] bool add(const PackFile& file) {
        FileDescriptor fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return fail(file.path + ": cannot read (" + systemError(errno) + ")");
        auto stamp = stampOf(fd.get());
        if (!stamp) return fail(file.path + ": not a regular file");
        if (stamp->size >= kZipLimit || file.memberName.size() > 0xFFFF)
            return fail(file.path + ": too big for a zip archive");
        Entry e;
        e.name = file.memberName;
        e.size = stamp->size;
        e.mtime = stamp->seconds;
        e.stamp = dosStampOf(e.mtime);
        e.timeExtra = hasTimeExtra(e.mtime);
        // A member of more than one chunk is never held whole.
        if (stamp->size > kDeflateChunk) return addStreamed(fd.get(), file, *stamp, e);
        Buffer& bytes = read_;
        if (!readWhole(fd.get(), stamp->size, bytes))
            return fail(file.path + ": changed while it was packed");
        e.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
        const std::string_view data = memberData(file.path, *stamp, bytes.view(), e);
        return write(e, data) && advance(stamp->size);
    }

    [[nodiscard]] bool finish() {
        std::string directory;
        for (const Entry& e : entries_)
            directory += centralHeader(e);
        if (entries_.size() >= 0xFFFF || offset_ + directory.size() >= kZipLimit)
            return fail("too big for a zip archive");
        const std::uint64_t at = offset_;
        return emit(directory) && emit(endRecord(entries_.size(), directory.size(), at));
    }

  private:
    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    // The bytes of the member being packed so far, told to the progress.
    bool goesOn(std::uint64_t inMember) {
        return !progress_ || progress_(done_ + inMember, total_) || fail(kCancelledText);
    }

    bool advance(std::uint64_t memberSize) {
        done_ += memberSize;
        return goesOn(0);
    }

    // The packet's directory is read once for each source directory, however many files come from
    // it.
    UnpackedPacket& unpackedIn(const std::string& dir) {
        auto it = unpacked_.find(dir);
        if (it == unpacked_.end())
            it = unpacked_.emplace(dir, std::make_unique<UnpackedPacket>(dir)).first;
        return *it->second;
    }

    std::string directoryOf(const std::string& path) {
        auto slash = path.rfind('/');
        // "in/A.TXT" gives "in", "A.TXT" gives "." and "/A.TXT" gives "/".
        return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    }

    // A big member: copied through from the unpacked packet in pieces when it
    // is as it was, else deflated chunk by chunk. Its local header is
    // written first and filled in once the sizes are known.
    bool addStreamed(int fd, const PackFile& file, const FileStamp& stamp, Entry& e) {
        const UnpackedPacket& packet = unpackedIn(directoryOf(file.path));
        if (auto span = packet.deflatedSpan(e.name, stamp);
            span && packet.inflatesToFile(*span, fd, stamp.size,
                                          [this](std::uint64_t n) { return goesOn(n); })) {
            e.method = kDeflated;
            e.crc = span->crc;
            e.compressedSize = span->compressedSize;
            ++stats_.copied;
            if (!startMember(e)) return false;
            if (!packet.copySpan(*span, [this](std::string_view piece) { return emit(piece); }))
                return error_.empty() ? fail(file.path + ": cannot read the unpacked packet")
                                      : false;
            return endMember(e) && advance(stamp.size);
        }
        if (error_ == kCancelledText) return false;
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return fail(file.path + ": cannot read (" + systemError(errno) + ")");
        e.method = kDeflated;
        if (!startMember(e)) return false;
        if (!deflater_)
            deflater_ = std::make_unique<ChunkDeflater>(kDeflateLevel, deflateThreads());
        DeflatedMember deflated;
        std::string why;
        if (!deflater_->deflateFile(
                fd, stamp.size, [this](std::string_view piece) { return emit(piece); }, deflated,
                why, [this](std::uint64_t n) { return goesOn(n); }))
            return error_.empty() ? fail(file.path + ": " + why) : false;
        e.crc = deflated.crc;
        e.compressedSize = deflated.compressedSize;
        ++stats_.compressed;
        return endMember(e) && advance(stamp.size);
    }

    bool startMember(Entry& e) {
        e.localOffset = offset_;
        return emit(localHeader(e));
    }

    // The local header again, now with the CRC and the sizes.
    bool endMember(Entry& e) {
        if (e.compressedSize >= kZipLimit || offset_ >= kZipLimit)
            return fail("too big for a zip archive");
        const std::string header = localHeader(e);
        std::size_t done = 0;
        while (done < header.size()) {
            ssize_t n = ::pwrite(out_.fd(), header.data() + done, header.size() - done,
                                 static_cast<off_t>(e.localOffset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                out_.fail(n < 0 ? errno : EIO);
                return fail("cannot write the archive (" + systemError(out_.result().error) + ")");
            }
            done += static_cast<std::size_t>(n);
        }
        entries_.push_back(std::move(e));
        return true;
    }

    // The compressed form: copied through, deflated, or the bytes themselves.
    std::string_view memberData(const std::string& path, const FileStamp& stamp,
                                std::string_view bytes, Entry& e) {
        if (unpackedIn(directoryOf(path)).unchanged(e.name, stamp, e.crc, packed_) &&
            inflatesTo(packed_.view(), bytes)) {
            e.method = kDeflated;
            e.compressedSize = packed_.size();
            ++stats_.copied;
            return packed_.view();
        }
        if (compressor_ && !bytes.empty()) {
            packed_.resize(libdeflate_deflate_compress_bound(compressor_.get(), bytes.size()));
            std::size_t n = libdeflate_deflate_compress(
                compressor_.get(), bytes.data(), bytes.size(), packed_.data(), packed_.size());
            if (n > 0 && n < bytes.size()) {
                packed_.resize(n);
                e.method = kDeflated;
                e.compressedSize = n;
                ++stats_.compressed;
                return packed_.view();
            }
        }
        e.method = kStored;
        e.compressedSize = bytes.size();
        ++stats_.stored;
        return bytes;
    }

    // The packet's own bytes of a member are copied only when they are a
    // deflate stream of exactly that length giving exactly the file: in a
    // damaged packet the central directory can promise other bytes than
    // the stream the member was unpacked from.
    bool inflatesTo(std::string_view deflated, std::string_view expected) {
        if (!decompressor_) return false;
        inflated_.resize(expected.size());
        std::size_t in = 0, out = 0;
        const auto result =
            libdeflate_deflate_decompress_ex(decompressor_.get(), deflated.data(), deflated.size(),
                                             inflated_.data(), inflated_.size(), &in, &out);
        return result == LIBDEFLATE_SUCCESS && in == deflated.size() && out == expected.size() &&
               inflated_.view() == expected;
    }

    bool write(Entry& e, std::string_view data) {
        e.localOffset = offset_;
        const std::string header = localHeader(e);
        // Checked before anything is emitted, so no header goes out with a cut-off size or offset.
        if (offset_ + header.size() + data.size() >= kZipLimit)
            return fail("too big for a zip archive");
        if (!emit(header) || !emit(data)) return false;
        entries_.push_back(std::move(e));
        return true;
    }

    // All output must pass through here, because offset_ supplies the offsets in the directory and
    // the end record.
    bool emit(std::string_view bytes) {
        if (!out_.write(bytes))
            return fail("cannot write the archive (" + systemError(out_.result().error) + ")");
        offset_ += bytes.size();
        return true;
    }

    core::SaveFile& out_;
    std::string& error_;
    ZipPackStats& stats_;
    const Progress& progress_;
    std::uint64_t total_ = 0, done_ = 0; // bytes of the files together, and read
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor_;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor_;
    std::map<std::string, std::unique_ptr<UnpackedPacket>> unpacked_;
    std::unique_ptr<ChunkDeflater> deflater_; // made for the first big member
    std::vector<Entry> entries_;
    std::uint64_t offset_ = 0;
    Buffer read_, packed_; // a member's bytes and their compressed form
    Buffer inflated_;      // a copied member's bytes, inflated to check them
};

// Within the plain zip's limits: fewer than 65535 members, names under
// 64 KiB, members and the whole archive under 4 GiB.
bool fitsPlainZip(const std::vector<ZipMemberBytes>& members) {
    constexpr std::size_t kMax16 = std::numeric_limits<std::uint16_t>::max();
    if (members.size() >= kMax16) return false;
    std::uint64_t total = kEndSize;
    for (const auto& m : members) {
        if (m.name.size() >= kMax16 || m.bytes.size() >= kZipLimit) return false;
        total += kLocalHeaderSize + kCentralHeaderSize + 2 * m.name.size() + m.bytes.size();
    }
    return total < kZipLimit;
}

} // namespace

bool putStoredZip(const std::vector<ZipMemberBytes>& members, DosStamp stamp,
                  const std::function<void(std::string_view)>& put) {
    if (!fitsPlainZip(members)) return false;
    std::string directory;
    std::uint64_t offset = 0;
    for (const auto& m : members) {
        Entry e;
        e.name = m.name;
        e.method = kStored;
        e.crc = libdeflate_crc32(0, m.bytes.data(), m.bytes.size());
        e.compressedSize = e.size = m.bytes.size();
        e.localOffset = offset;
        e.stamp = stamp;
        const std::string header = localHeader(e);
        put(header);
        put(m.bytes);
        offset += header.size() + m.bytes.size();
        directory += centralHeader(e);
    }
    put(directory);
    put(endRecord(members.size(), directory.size(), offset));
    return true;
}

bool writeZipPacket(core::SaveFile& out, const std::vector<PackFile>& files, std::string& error,
                    ZipPackStats* stats, const Progress& progress) {
    ZipPackStats ignored;
    std::uint64_t total = 0;
    for (const auto& file : files) {
        struct stat st {};
        if (::stat(file.path.c_str(), &st) == 0) total += static_cast<std::uint64_t>(st.st_size);
    }
    ZipPacker packer(out, error, stats ? *stats : ignored, progress, total);
    for (const auto& file : files)
        if (!packer.add(file)) return false;
    return packer.finish();
}

} // namespace ks::archive
