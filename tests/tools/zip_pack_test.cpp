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

#include "archive/archive_io.h"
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

// Mail-like text: deflate makes it much smaller.
std::string mailText(std::size_t size, int seed) {
    std::string out;
    for (int i = seed; out.size() < size; ++i)
        out += "Message " + std::to_string(i) + " to ALL from SYSOP: re the modem upload\r\n";
    out.resize(size);
    return out;
}

std::vector<PackFile> filesIn(const TempDir& tmp, const std::string& dir) {
    std::vector<PackFile> files;
    std::string error;
    EXPECT_TRUE(archive::expandPackArgs({tmp.file(dir) + "/*.*"}, "", files, error)) << error;
    return files;
}

// Packs tmp/<dir> into tmp/<zip>; the stats of the members.
ZipPackStats pack(const TempDir& tmp, const std::string& dir, const std::string& zip) {
    ZipPackStats stats;
    core::SaveFile out(tmp.file(zip));
    std::string error;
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
    archive::recordUnpack(tmp.file(zip), tmp.file(dir), result.written);
}

// The files of a directory a listing shows: the record is hidden.
Files visibleFiles(const std::string& dir) {
    Files out;
    for (const auto& [name, bytes] : snapshot(dir))
        if (name.front() != '.') out[name] = bytes;
    return out;
}

void setTime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ChangeCase {
    const char* label;
    std::function<void(const TempDir&)> change; // done to WORK after unpacking
    int copied, compressed;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

class CopyThroughTest : public ::testing::TestWithParam<ChangeCase> {};

// The old packet holds MESSAGES.DAT and CONTROL.DAT deflated; WORK is
// unpacked from it and then changed; what is packed must unpack to WORK.
TEST_P(CopyThroughTest, CopiesOnlyAMemberWhoseFileIsAsItWasUnpacked) {
    TempDir tmp;
    tmp.write("SRC/MESSAGES.DAT", mailText(200000, 1));
    tmp.write("SRC/CONTROL.DAT", mailText(3000, 2));
    pack(tmp, "SRC", "OLD.QWK");
    unpack(tmp, "OLD.QWK", "WORK");

    GetParam().change(tmp);
    ZipPackStats stats = pack(tmp, "WORK", "NEW.QWK");
    EXPECT_EQ(stats.copied, GetParam().copied);
    EXPECT_EQ(stats.compressed, GetParam().compressed);
    EXPECT_EQ(stats.stored, 0);

    std::string error;
    fs::create_directory(tmp.file("CHECK"));
    ASSERT_TRUE(archive::unpackArchive(tmp.file("NEW.QWK"), tmp.file("CHECK"), error).ok())
        << error;
    EXPECT_TRUE(visibleFiles(tmp.file("CHECK")) == visibleFiles(tmp.file("WORK")));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CopyThroughTest,
    ::testing::Values(
        ChangeCase{"Nothing", [](const TempDir&) {}, 2, 0},
        ChangeCase{"MarksWritten",
                   [](const TempDir& t) {
                       std::string m = t.read("WORK/MESSAGES.DAT");
                       m[128] = '-';
                       t.write("WORK/MESSAGES.DAT", m);
                   },
                   1, 1},
        // Same size and time put back: only the CRC tells.
        ChangeCase{"SameSizeAndTime",
                   [](const TempDir& t) {
                       const std::string path = t.file("WORK/MESSAGES.DAT");
                       struct stat st {};
                       ASSERT_EQ(::stat(path.c_str(), &st), 0);
                       std::string m = t.read("WORK/MESSAGES.DAT");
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
                       std::size_t at = zip.find(std::string("PK\x01\x02", 4));
                       while (at != std::string::npos && zip.compare(at + 46, 11, "CONTROL.DAT"))
                           at = zip.find(std::string("PK\x01\x02", 4), at + 4);
                       ASSERT_NE(at, std::string::npos);
                       zip[at + 20] = static_cast<char>(zip[at + 20] + 5);
                       std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
                       out.write(zip.data(), static_cast<std::streamsize>(zip.size()));
                       out.close();
                       setTime(path, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
                   },
                   1, 1},
        ChangeCase{"RecordCutShort",
                   [](const TempDir& t) {
                       std::string r = t.read("WORK/.ks-unpacked");
                       t.write("WORK/.ks-unpacked", r.substr(0, r.size() - 3));
                   },
                   0, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// Bytes at offsets of the local header of the member at `offset`.
std::uint16_t methodAt(const std::string& zip, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(zip[offset + 8]) |
                                      static_cast<unsigned char>(zip[offset + 9]) << 8);
}

TEST(ZipPackTest, AMemberDeflateCannotShrinkIsStored) {
    TempDir tmp;
    tmp.write("WORK/A.NDX", "");
    tmp.write("WORK/B.NDX", "x");
    ZipPackStats stats = pack(tmp, "WORK", "OUT.QWK");
    EXPECT_EQ(stats.stored, 2);
    const std::string zip = tmp.read("OUT.QWK");
    ASSERT_EQ(zip.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(methodAt(zip, 0), 0);
    EXPECT_EQ(zip.substr(30, 5), "A.NDX");
    EXPECT_EQ(zip.substr(zip.size() - 22, 4), "PK\x05\x06");
}

TEST(ZipPackTest, MailIsDeflatedToAFractionOfItsSize) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", mailText(500000, 1));
    EXPECT_EQ(pack(tmp, "WORK", "OUT.QWK").compressed, 1);
    const std::string zip = tmp.read("OUT.QWK");
    EXPECT_EQ(methodAt(zip, 0), 8);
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
    ZipPackStats stats = pack(tmp, "WORK", "NEW.QWK");
    // Copied, deflated and stored members side by side.
    ASSERT_EQ(stats.copied, 1);
    ASSERT_EQ(stats.compressed, 1);
    ASSERT_EQ(stats.stored, 2);

    const std::string zip = tmp.file("NEW.QWK");
    std::vector<char*> argv = {const_cast<char*>("unzip"), const_cast<char*>("-tqq"),
                               const_cast<char*>(zip.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/usr/bin/unzip", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ZipPackTest, AFileThatCannotBeReadFailsWithItsName) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", "messages");
    std::vector<PackFile> files = {{tmp.file("WORK/MESSAGES.DAT"), "MESSAGES.DAT"},
                                   {tmp.file("WORK/GONE.DAT"), "GONE.DAT"}};
    core::SaveFile out(tmp.file("OUT.QWK"));
    std::string error;
    EXPECT_FALSE(archive::writeZipPacket(out, files, error));
    EXPECT_EQ(error, tmp.file("WORK/GONE.DAT") + ": cannot read (No such file or directory)");
}

TEST(UnpackRecordTest, ReadsBackWhatItWrote) {
    archive::UnpackRecord record;
    record.packet = {35485136, 1797788628, 276707328};
    record.members["MESSAGES.DAT"] = {140974208, 804556798, 0};
    record.members["a b;touch x.qwk"] = {12, -5, 999999999};
    const std::string text = archive::formatRecord(record);
    EXPECT_EQ(text.substr(0, text.find('\n')), "ks-unpacked 1");
    auto back = archive::parseRecord(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->packet == record.packet);
    EXPECT_EQ(back->members, record.members);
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
    EXPECT_EQ(record->members.at("MESSAGES.DAT").size, 4000u);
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
    EXPECT_EQ(fs::hard_link_count(tmp.file("NODE.QWK")), 1u);

    // A packet refused leaves no record of it.
    ASSERT_TRUE(builder::writeZip(tmp.file("CASE.QWK"), {{"NEWS", "a"}, {"news", "b"}}));
    RunResult refused = runTool({"ks-unpack", tmp.file("CASE.QWK"), tmp.file("WORK")}, tmp.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.stderrText, "ks-unpack: " + tmp.file("CASE.QWK") +
                                      ": members NEWS and news differ only in letter case; "
                                      "nothing extracted\n");
    EXPECT_EQ(archive::readUnpackRecord(tmp.file("WORK"))->members.count("CONTROL.DAT"), 1u);
}

} // namespace
} // namespace ks::test
