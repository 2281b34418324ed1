// The packer's zip: what each member becomes (copied through, deflated,
// stored), that a member is copied only while its file is as ks-unpack left
// it, and that the result reads back in any unzip.

#include <archive.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/archive_io.h"
#include "archive/deflate_chunks.h"
#include "archive/unpack_record.h"
#include "archive/zip_pack.h"
#include "archive_fixture.h"
#include "packet_builder/zip_writer.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using archive::PackFile;
using archive::ZipPackStats;
using Files = std::map<std::string, std::string>;

// The exit status of a program run with argv, its output dropped; -1 when it
// did not start or end normally.
int exitStatus(const std::vector<std::string>& args) {
    // posix_spawn wants a null-terminated array of char*. The pointers borrow the strings of args,
    // which outlive the call, and the child gets its own copy.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 goes to /dev/null. Standard error stays that of the test, so a complaint
    // of the program still shows in the log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH, so callers give a full path
    // such as /usr/bin/unzip.
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid is waited for only when the start succeeded. A child ended by a
    // signal also gives -1, so it cannot pass for exit status 0.
    if (started != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Holds a file open for reading for the length of a scope, so it is closed even when an ASSERT
// leaves the test early. A failed open leaves fd at -1, and nothing is closed.
struct FileDescriptorFor {
    explicit FileDescriptorFor(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {}
    ~FileDescriptorFor() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

// A raw deflate stream inflated by zlib; empty when it is not one whole.
std::string inflated(const std::string& stream) {
    z_stream z{};
    // Negative window bits tell zlib to expect raw deflate data, without the zlib header and
    // checksum; 15 is the largest window, 32 KiB. A zip member holds its data in this form.
    if (inflateInit2(&z, -15) != Z_OK) return {};
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int r = Z_OK;
    char buffer[65536];
    // All the input is given at once and the output is taken 64 KiB at a time. A stream cut short
    // ends the loop too: with no input left inflate makes no progress and returns Z_BUF_ERROR.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    // The final block must have been reached and no byte may follow it, so a stream with something
    // appended counts as broken.
    const bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : std::string();
}

// Mail-like text: deflate makes it much smaller.
std::string mailText(std::size_t size, int seed) {
    std::string out;
    // The seed is the number of the first message, so 1 and 2 give texts that differ from the
    // ninth byte on. The loop runs past the size and the resize cuts to it, often in the middle of
    // a line.
    for (int i = seed; out.size() < size; ++i)
        out += "Message " + std::to_string(i) + " to ALL from SYSOP: re the modem upload\r\n";
    out.resize(size);
    return out;
}

std::vector<PackFile> filesIn(const TempDir& tmp, const std::string& dir) {
    std::vector<PackFile> files;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions. The pattern must pass over the dot files of the record: the case "Nothing" below
    // counts two members and no more.
    EXPECT_TRUE(archive::expandPackArgs({tmp.file(dir) + "/*.*"}, "", files, error)) << error;
    return files;
}

// Packs tmp/<dir> into tmp/<zip>; the stats of the members.
ZipPackStats pack(const TempDir& tmp, const std::string& dir, const std::string& zip) {
    ZipPackStats stats;
    core::SaveFile out(tmp.file(zip));
    std::string error;
    // The stats are filled while the zip is written to the SaveFile; commit comes last, when the
    // packet is complete. A failure is reported here, but the caller still gets the stats and goes
    // on.
    EXPECT_TRUE(archive::writeZipPacket(out, filesIn(tmp, dir), error, &stats)) << error;
    EXPECT_TRUE(out.commit().ok());
    return stats;
}

// Unpacks as ks-unpack does, record included.
void unpack(const TempDir& tmp, const std::string& zip, const std::string& dir) {
    fs::create_directories(tmp.file(dir));
    std::string error;
    auto result = archive::unpackArchive(tmp.file(zip), tmp.file(dir), error);
    ASSERT_TRUE(result.ok()) << error;
    // Must follow the unpacking, since it needs the list of files written. Without a record the
    // next pack copies nothing, as the case "NoRecord" shows.
    archive::recordUnpack(tmp.file(zip), tmp.file(dir), result.written);
}

// The files of a directory a listing shows: the record is hidden.
Files visibleFiles(const std::string& dir) {
    Files out;
    // WORK has the record's dot files and a directory unpacked without a record has none, so the
    // two can be compared only with those names left out.
    for (const auto& [name, bytes] : snapshot(dir))
        if (name.front() != '.') out[name] = bytes;
    return out;
}

void setTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time, set to the nanosecond.
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// One way to disturb WORK between unpacking and packing, with the counts that must follow. Every
// visible file falls under copied or compressed: 2 and 0 when both members pass through, 1 and 1
// when one of them is deflated anew.
struct ChangeCase {
    const char* label;
    std::function<void(const TempDir&)> change; // done to WORK after unpacking
    int copied, compressed;
};

// GoogleTest finds this by its name and uses it to print the parameter, which would otherwise
// appear as a dump of the object's bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

// MESSAGES.DAT within one chunk (held whole) and over several (streamed).
class CopyThroughTest : public ::testing::TestWithParam<std::tuple<ChangeCase, std::size_t>> {};

// The old packet holds MESSAGES.DAT and CONTROL.DAT deflated; WORK is
// unpacked from it and then changed; what is packed must unpack to WORK.
TEST_P(CopyThroughTest, CopiesOnlyAMemberWhoseFileIsAsItWasUnpacked) {
    const auto& [change, messagesSize] = GetParam();
    TempDir tmp;
    // SRC has no record, so both members of OLD.QWK are really deflated and both could later be
    // copied.
    tmp.write("SRC/MESSAGES.DAT", mailText(messagesSize, 1));
    tmp.write("SRC/CONTROL.DAT", mailText(3000, 2));
    pack(tmp, "SRC", "OLD.QWK");
    unpack(tmp, "OLD.QWK", "WORK");

    // An ASSERT that fails inside the change returns from the lambda only; the test body still
    // goes on and packs.
    change.change(tmp);
    ZipPackStats stats = pack(tmp, "WORK", "NEW.QWK");
    EXPECT_EQ(stats.copied, change.copied);
    EXPECT_EQ(stats.compressed, change.compressed);
    EXPECT_EQ(stats.stored, 0);

    std::string error;
    fs::create_directory(tmp.file("CHECK"));
    ASSERT_TRUE(archive::unpackArchive(tmp.file("NEW.QWK"), tmp.file("CHECK"), error).ok())
        << error;
    // The counts alone would not show a stale member copied over a changed file. Comparing the
    // bytes does, with CHECK a fresh directory that holds only what NEW.QWK gave.
    EXPECT_TRUE(visibleFiles(tmp.file("CHECK")) == visibleFiles(tmp.file("WORK")));
}

// Each change runs with both sizes of MESSAGES.DAT. The pair after each lambda is copied, then
// compressed. "SameBytesWrittenAgain" expects 1 and 1: a new file time is enough to refuse the
// copy, even though the bytes are equal. "NewMember" expects 2 and 1: a file the record does not
// know leaves the copying of the others alone.
INSTANTIATE_TEST_SUITE_P(
    Changes, CopyThroughTest,
    ::testing::Combine(::testing::Values(
        ChangeCase{"Nothing", [](const TempDir&) {}, 2, 0},
        ChangeCase{"MarksWritten",
                   [](const TempDir& t) {
                       std::string m = t.read("WORK/MESSAGES.DAT");
                       // The generated text has no '-', so this always changes the file. The size
                       // stays the same.
                       m[128] = '-';
                       t.write("WORK/MESSAGES.DAT", m);
                   },
                   1, 1},
        // Same size and time put back: only the CRC tells.
        ChangeCase{"SameSizeAndTime",
                   [](const TempDir& t) {
                       const std::string path = t.file("WORK/MESSAGES.DAT");
                       struct stat st {};
                       // The time is taken before the write, which would replace it.
                       ASSERT_EQ(::stat(path.c_str(), &st), 0);
                       std::string m = t.read("WORK/MESSAGES.DAT");
                       // The generated text has no 'X', so the CRC really differs.
                       m[5000] = 'X';
                       t.write("WORK/MESSAGES.DAT", m);
                       setTime(path, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
                   },
                   1, 1},
        ChangeCase{
            "SameBytesWrittenAgain",
            [](const TempDir& t) { t.write("WORK/CONTROL.DAT", t.read("WORK/CONTROL.DAT")); }, 1,
            1},
        ChangeCase{"NewMember", [](const TempDir& t) { t.write("WORK/DOOR.ID", mailText(900, 3)); },
                   2, 1},
        ChangeCase{"NoRecord", [](const TempDir& t) { fs::remove(t.file("WORK/.ks-unpacked")); }, 0,
                   2},
        // The packet in the record's place is not the one unpacked.
        ChangeCase{"OtherPacket",
                   [](const TempDir& t) {
                       // The old name has to go first, because copy_file refuses an existing
                       // target. The copy has the same bytes as OLD.QWK but a modification time of
                       // its own, so it no longer matches the record and neither member is copied.
                       fs::remove(t.file("WORK/.ks-unpacked.zip"));
                       fs::copy_file(t.file("OLD.QWK"), t.file("WORK/.ks-unpacked.zip"));
                   },
                   0, 2},
        // A damaged packet whose central directory gives CONTROL.DAT more
        // compressed bytes than its stream has (found by fuzzing): the
        // packet's bytes are not copied, CONTROL.DAT is deflated anew.
        ChangeCase{"CentralDirectoryPromisesMore",
                   [](const TempDir& t) {
                       const std::string path = t.file("WORK/.ks-unpacked.zip");
                       struct stat st {};
                       ASSERT_EQ(::stat(path.c_str(), &st), 0);
                       std::string zip = t.read("WORK/.ks-unpacked.zip");
                       // "PK\x01\x02" starts an entry of the central directory. The member's name
                       // begins 46 bytes into the entry, and compare returns nonzero while it is
                       // another name, which moves the search on to the next entry.
                       std::size_t at = zip.find(std::string("PK\x01\x02", 4));
                       while (at != std::string::npos && zip.compare(at + 46, 11, "CONTROL.DAT"))
                           at = zip.find(std::string("PK\x01\x02", 4), at + 4);
                       ASSERT_NE(at, std::string::npos);
                       // The compressed size is a little-endian field at offset 20 of the entry;
                       // this raises its low byte by 5.
                       zip[at + 20] = static_cast<char>(zip[at + 20] + 5);
                       // Opening with in and out together keeps the contents, so the bytes are
                       // overwritten in place and the size does not change.
                       std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
                       out.write(zip.data(), static_cast<std::streamsize>(zip.size()));
                       out.close();
                       // With its time put back the packet still matches the record. Otherwise the
                       // whole packet would be refused, as in "OtherPacket", and the counts would
                       // be 0 and 2 instead of 1 and 1.
                       setTime(path, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
                   },
                   1, 1},
        ChangeCase{"RecordCutShort",
                   [](const TempDir& t) {
                       std::string r = t.read("WORK/.ks-unpacked");
                       // A record without its last bytes is refused as a whole, not read up to the
                       // cut, so neither member is copied.
                       t.write("WORK/.ks-unpacked", r.substr(0, r.size() - 3));
                   },
                   0, 2}),
                       ::testing::Values(std::size_t{200000}, 3 * archive::kDeflateChunk + 777)),
    [](const auto& info) {
        // Test names must be unique, so the size adds a suffix: "NothingWhole" and
        // "NothingStreamed".
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) > archive::kDeflateChunk ? "Streamed" : "Whole");
    });

// Bytes at offsets of the local header of the member at `offset`.
std::uint16_t methodAt(const std::string& zip, std::size_t offset) {
    // The method is a little-endian 16-bit field at offset 8: 0 is stored, 8 is deflated. The
    // casts keep a byte of 0x80 or more from being sign-extended into the upper byte.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(zip[offset + 8]) |
                                      static_cast<unsigned char>(zip[offset + 9]) << 8);
}

TEST(ZipPackTest, AMemberDeflateCannotShrinkIsStored) {
    TempDir tmp;
    // Even an empty deflate stream takes 2 bytes, and a single "x" takes 3 (3 bits of block
    // header, 8 for the letter, 7 for the end of block). Both are longer than the file itself.
    tmp.write("WORK/A.NDX", "");
    tmp.write("WORK/B.NDX", "x");
    ZipPackStats stats = pack(tmp, "WORK", "OUT.QWK");
    EXPECT_EQ(stats.stored, 2);
    const std::string zip = tmp.read("OUT.QWK");
    ASSERT_EQ(zip.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(methodAt(zip, 0), 0);
    // The name follows the 30 fixed bytes of the local header. This also shows that A.NDX is the
    // first member, the one whose method was just read at offset 0.
    EXPECT_EQ(zip.substr(30, 5), "A.NDX");
    // The end record is 22 bytes long when the zip has no comment, so it must start exactly there.
    EXPECT_EQ(zip.substr(zip.size() - 22, 4), "PK\x05\x06");
}

TEST(ZipPackTest, MailIsDeflatedToAFractionOfItsSize) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", mailText(500000, 1));
    EXPECT_EQ(pack(tmp, "WORK", "OUT.QWK").compressed, 1);
    const std::string zip = tmp.read("OUT.QWK");
    EXPECT_EQ(methodAt(zip, 0), 8);
    // The limit is 50000 bytes for the whole packet, headers and directory included.
    EXPECT_LT(zip.size(), 500000u / 10);
}

// The zip is read by the unzip of the system, every member tested by its CRC.
TEST(ZipPackTest, UnzipTestsEveryMemberOk) {
    if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "no unzip installed";
    TempDir tmp;
    tmp.write("SRC/MESSAGES.DAT", mailText(300000, 4));
    tmp.write("SRC/CONTROL.DAT", "control");
    tmp.write("SRC/EMPTY.NDX", "");
    pack(tmp, "SRC", "OLD.QWK");
    unpack(tmp, "OLD.QWK", "WORK");
    tmp.write("WORK/NEW.TXT", mailText(5000, 9));
    // MESSAGES.DAT is unchanged and copied, and NEW.TXT is deflated. CONTROL.DAT (7 bytes) and the
    // empty EMPTY.NDX were stored in the old packet too; they count as stored, not as copied,
    // although their files are unchanged.
    ZipPackStats stats = pack(tmp, "WORK", "NEW.QWK");
    // Copied, deflated and stored members side by side.
    ASSERT_EQ(stats.copied, 1);
    ASSERT_EQ(stats.compressed, 1);
    ASSERT_EQ(stats.stored, 2);

    EXPECT_EQ(exitStatus({"/usr/bin/unzip", "-tqq", tmp.file("NEW.QWK")}), 0);
}

// Mail with a stretch that deflate cannot shrink across a chunk boundary.
std::string mixedText(std::size_t size) {
    std::string out = mailText(size, 5);
    std::uint32_t x = 12345;
    // Overwrites 80000 bytes, 40000 on each side of the first chunk boundary, so the size asked
    // for must reach at least 40000 past one chunk.
    for (std::size_t i = archive::kDeflateChunk - 40000; i < archive::kDeflateChunk + 40000; ++i) {
        // A fixed start value gives the same bytes in every run. The product wraps modulo 2^32,
        // and the top byte is used because the low bits of such a generator repeat after a short
        // period.
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>(x >> 24);
    }
    return out;
}

// A member of several chunks, deflated on several cores, is one stream that
// unzip and Python's zipfile both read back to the file, CRC and all.
TEST(ZipPackTest, AStreamedMemberReadsBackInUnzipAndPython) {
    if (!fs::exists("/usr/bin/unzip") || !fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no unzip or python3 installed";
    TempDir tmp;
    // Four full chunks and a fifth of 1234 bytes, so a short last chunk is joined as well.
    const std::string text = mixedText(4 * archive::kDeflateChunk + 1234);
    tmp.write("WORK/MESSAGES.DAT", text);
    tmp.write("WORK/CONTROL.DAT", "control");
    ZipPackStats stats = pack(tmp, "WORK", "OUT.QWK");
    // Only MESSAGES.DAT counts here: the 7 bytes of CONTROL.DAT are stored.
    EXPECT_EQ(stats.compressed, 1);
    EXPECT_EQ(exitStatus({"/usr/bin/unzip", "-tqq", tmp.file("OUT.QWK")}), 0);
    // testzip returns None when every CRC fits. The expression is then False only if the bytes
    // equal the file, and sys.exit(False) ends with status 0, True with 1.
    const std::string script = "import sys,zipfile\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "sys.exit(z.testzip() is not None or "
                               "z.read('MESSAGES.DAT')!=open(sys.argv[2],'rb').read())\n";
    EXPECT_EQ(exitStatus({"/usr/bin/python3", "-c", script, tmp.file("OUT.QWK"),
                          tmp.file("WORK/MESSAGES.DAT")}),
              0);
    EXPECT_LT(fs::file_size(tmp.file("OUT.QWK")), text.size() / 5);
}

// The stream does not depend on the number of threads: one core or eight
// give the same bytes, which inflate to the file with its CRC-32.
TEST(ChunkDeflaterTest, OneThreadAndManyMakeTheSameStream) {
    TempDir tmp;
    const std::string text = mixedText(3 * archive::kDeflateChunk + 99);
    tmp.write("BIG.DAT", text);
    std::string streams[2];
    for (unsigned threads : {1u, 8u}) {
        archive::ChunkDeflater deflater(archive::kDeflateLevel, threads);
        // Opened anew for each thread count, so both runs read from the start of the file.
        FileDescriptorFor file(tmp.file("BIG.DAT"));
        archive::DeflatedMember member;
        std::string error, stream;
        ASSERT_TRUE(deflater.deflateFile(
            file.fd, text.size(),
            [&](std::string_view piece) {
                // The pieces must arrive in stream order, since they are simply appended here.
                stream += piece;
                return true;
            },
            member, error))
            << error;
        EXPECT_EQ(member.size, text.size());
        EXPECT_EQ(member.compressedSize, stream.size());
        EXPECT_EQ(member.crc, ::crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                      static_cast<uInt>(text.size())));
        EXPECT_EQ(inflated(stream), text);
        // Slot 0 is for one thread, slot 1 for eight.
        streams[threads == 1 ? 0 : 1] = stream;
    }
    EXPECT_EQ(streams[0], streams[1]);
}

TEST(ChunkDeflaterTest, AFileLongerOrShorterThanSaidFails) {
    TempDir tmp;
    const std::string text = mailText(2 * archive::kDeflateChunk + 5, 3);
    tmp.write("BIG.DAT", text);
    // One byte too few leaves data in the file after the size given; one too many runs into the
    // end of the file. Both must fail, and with the same message.
    for (std::uint64_t said : {text.size() - 1, text.size() + 1}) {
        archive::ChunkDeflater deflater(archive::kDeflateLevel, 4);
        FileDescriptorFor file(tmp.file("BIG.DAT"));
        archive::DeflatedMember member;
        std::string error;
        EXPECT_FALSE(deflater.deflateFile(
            file.fd, said, [](std::string_view) { return true; }, member, error));
        EXPECT_EQ(error, "changed while it was packed");
    }
}

TEST(ChunkDeflaterTest, APieceThatIsNoDeflateStreamIsNotJoined) {
    std::string scratch(100, '\0');
    // The low three bits of 0xff announce a final block of type 3, which deflate reserves, so the
    // first piece fails at its first block. The second has no block at all.
    for (std::string piece : {std::string("\xff\xff\xff"), std::string()}) {
        EXPECT_FALSE(archive::makeJoinable(piece, scratch.size(), scratch.data()));
    }
}

TEST(ZipPackTest, AFileThatCannotBeReadFailsWithItsName) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", "messages");
    std::vector<PackFile> files = {{tmp.file("WORK/MESSAGES.DAT"), "MESSAGES.DAT"},
                                   {tmp.file("WORK/GONE.DAT"), "GONE.DAT"}};
    // The SaveFile is never committed in this test, since the write is expected to fail.
    core::SaveFile out(tmp.file("OUT.QWK"));
    std::string error;
    EXPECT_FALSE(archive::writeZipPacket(out, files, error));
    // The message gives the full path of the file, not its member name, followed by the system's
    // text for the error.
    EXPECT_EQ(error, tmp.file("WORK/GONE.DAT") + ": cannot read (No such file or directory)");
}

TEST(UnpackRecordTest, ReadsBackWhatItWrote) {
    archive::UnpackRecord record;
    record.packet = {35485136, 1797788628, 276707328};
    record.members["MESSAGES.DAT"] = {140974208, 804556798, 0};
    // Values at the edges: a name with spaces and a semicolon, a time before 1970 and the largest
    // nanosecond count.
    record.members["a b;touch x.qwk"] = {12, -5, 999999999};
    const std::string text = archive::formatRecord(record);
    EXPECT_EQ(text.substr(0, text.find('\n')), "ks-unpacked 1");
    auto back = archive::parseRecord(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->packet == record.packet);
    EXPECT_EQ(back->members, record.members);
    // In turn: no text at all, the last byte missing, another version number (the first line with
    // its newline is 14 bytes, hence substr(14)), and a word where a number belongs.
    const std::vector<std::string> bad = {std::string(), text.substr(0, text.size() - 1),
                                          "ks-unpacked 2\n" + text.substr(14),
                                          "ks-unpacked 1\n12 x 3 A\n"};
    for (const std::string& text : bad)
        EXPECT_FALSE(archive::parseRecord(text).has_value()) << text;
}

// ks-unpack records every packet it unpacked whole, and links in a zip only;
// an archive of another kind replaces the record and the link an earlier zip
// left.
TEST(UnpackRecordTest, KsUnpackRecordsEveryKindAndLinksAZipOnly) {
    TempDir tmp;
    tmp.write("SRC/MESSAGES.DAT", mailText(4000, 1));
    pack(tmp, "SRC", "NODE.QWK");
    fs::create_directory(tmp.file("WORK"));
    RunResult zip = runTool({"ks-unpack", tmp.file("NODE.QWK"), tmp.file("WORK")}, tmp.path());
    ASSERT_EQ(zip.exitCode, 0) << zip.stderrText;
    auto record = archive::readUnpackRecord(tmp.file("WORK"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->members.size(), 1u);
    EXPECT_EQ(record->members.count("MESSAGES.DAT"), 1u);
    // The size recorded is that of the unpacked file, not of the compressed member.
    EXPECT_EQ(record->members.at("MESSAGES.DAT").size, 4000u);
    // Two names for one file: NODE.QWK itself and the link in WORK.
    EXPECT_EQ(fs::hard_link_count(tmp.file("NODE.QWK")), 2u);

    ASSERT_TRUE(writeArchive(tmp.file("NODE.TAR"), ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_NONE,
                             {{"CONTROL.DAT", "control", MemberKind::File, ""}}));
    RunResult tar = runTool({"ks-unpack", tmp.file("NODE.TAR"), tmp.file("WORK")}, tmp.path());
    ASSERT_EQ(tar.exitCode, 0) << tar.stderrText;
    record = archive::readUnpackRecord(tmp.file("WORK"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->members.size(), 1u);
    EXPECT_EQ(record->members.count("CONTROL.DAT"), 1u);
    EXPECT_TRUE(record->packet == *archive::stampOf(tmp.file("NODE.TAR")));
    EXPECT_EQ(snapshot(tmp.file("WORK")).count(".ks-unpacked.zip"), 0u);
    // Back to one name: the link from the earlier zip is gone, and NODE.QWK itself is untouched.
    EXPECT_EQ(fs::hard_link_count(tmp.file("NODE.QWK")), 1u);

    // A packet refused leaves no record of it.
    ASSERT_TRUE(builder::writeZip(tmp.file("CASE.QWK"), {{"NEWS", "a"}, {"news", "b"}}));
    RunResult refused = runTool({"ks-unpack", tmp.file("CASE.QWK"), tmp.file("WORK")}, tmp.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.stderrText, "ks-unpack: " + tmp.file("CASE.QWK") +
                                      ": members NEWS and news differ only in letter case; "
                                      "nothing extracted\n");
    // The record is still the one of NODE.TAR, the last packet unpacked whole.
    EXPECT_EQ(archive::readUnpackRecord(tmp.file("WORK"))->members.count("CONTROL.DAT"), 1u);
}

} // namespace
} // namespace ks::test
