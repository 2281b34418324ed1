// ARJ packets through the arj program: packed and unpacked whole, every
// member checked before anything lands in WORK.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_io.h"
#include "archive/arj.h"
#include "archive_fixture.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// The sizes are chosen apart: 70000 bytes don't fit a 16-bit count, and EMPTY.NDX has no data at
// all but must still come back as a file.
const Files kPacket = {{"CONTROL.DAT", "Kestrel's Nest BBS\r\nAnytown\r\n"},
                       {"MESSAGES.DAT", testBytes(70000, 3)},
                       {"EMPTY.NDX", ""}};

// An ARJ packet of kPacket made by the arj program, as its bytes.
std::string arjPacket(TempDir& tmp) {
    // SRC and NODE.QWK stay in tmp after the call, so a caller that takes a snapshot of the root
    // sees them. The check is an EXPECT because ASSERT macros need a function returning void;
    // after a failure the caller goes on with whatever was read.
    for (const auto& [name, bytes] : kPacket)
        tmp.write("SRC/" + name, bytes);
    std::string error;
    EXPECT_TRUE(archive::packArj(tmp.file("NODE.QWK"), {tmp.file("SRC") + "/*.*"}, error)) << error;
    return tmp.read("NODE.QWK");
}

// The local header of the member `name`: the last header mark before it.
std::size_t headerOf(const std::string& arj, const std::string& name) {
    // The added NUL makes the match end where the stored name ends. The name must be in the
    // archive: otherwise find gives npos, and rfind then returns the last mark of the whole file.
    return arj.rfind("\x60\xEA", arj.find(name + '\0'));
}

TEST(Arj, PackedAndUnpackedWholeByContent) {
    TempDir tmp;
    const std::string arj = arjPacket(tmp);
    ASSERT_GE(arj.size(), 2u);
    EXPECT_EQ(arj.substr(0, 2), "\x60\xEA");
    EXPECT_TRUE(archive::isArjArchive(tmp.file("NODE.QWK")));
    std::vector<archive::ArjMember> members;
    std::string error;
    ASSERT_TRUE(archive::readArjMembers(arj, members, error)) << error;
    EXPECT_EQ(members.size(), 3u);

    // The packet's CONTROL.DAT has to replace this file despite the other case. The expected map
    // has no control.dat, so a leftover would fail the comparison.
    tmp.write("WORK/control.dat", "an old one in another case");
    tmp.write("WORK/KEEP.TXT", "keep");
    auto result = archive::unpackArchive(tmp.file("NODE.QWK"), tmp.file("WORK"), error);
    ASSERT_TRUE(result.ok()) << error;
    Files expected;
    for (const auto& [name, bytes] : kPacket)
        expected["WORK/" + name] = bytes;
    expected["WORK"] = "<dir>";
    expected["WORK/KEEP.TXT"] = "keep";
    auto all = snapshot(tmp.path());
    Files work;
    // Keeps the WORK entry and what is below it, and drops SRC and NODE.QWK, which arjPacket left
    // in the same root.
    for (const auto& [name, bytes] : all)
        if (name.rfind("WORK", 0) == 0) work[name] = bytes;
    EXPECT_EQ(work, expected);
    EXPECT_EQ(result.written.size(), 3u);
}

// Each hostile member is refused before arj runs: WORK stays as it was.
TEST(Arj, AHostileMemberIsRefusedWholeAndNothingLands) {
    TempDir base;
    const std::string good = arjPacket(base);
    const std::size_t control = headerOf(good, "CONTROL.DAT");
    struct Case {
        const char* label;
        std::string bytes;
        archive::UnpackStatus status;
    };
    // Each new name is 11 characters long, like CONTROL.DAT, so no later byte moves and the
    // header's size stays right. The header's checksum isn't recomputed, here or in patched, yet
    // these cases expect Refused and not Damaged.
    auto renamed = [&](const std::string& name) {
        std::string b = good;
        b.replace(good.find("CONTROL.DAT"), 11, name);
        return b;
    };
    // The offset counts from the header mark. Mark and size take 4 bytes, so offset 8 is byte 4 of
    // the header proper, counted from zero, and offset 10 is byte 6.
    auto patched = [&](std::size_t at, char value) {
        std::string b = good;
        b[control + at] = value;
        return b;
    };
    // A UNIX special entry (a link): an extended header tagged 'U'.
    std::string link = good;
    // Skips the mark and size (4 bytes), the header itself and its 4-byte checksum. The size is
    // stored low byte first: 0x2E, 0x01 gives 46 + 256 = 302, so the result would be control +
    // 310. The casts keep bytes from 0x80 up from turning negative.
    const std::size_t crcEnd = control + 4 +
                               (static_cast<unsigned char>(good[control + 2]) |
                                static_cast<unsigned char>(good[control + 3]) << 8) +
                               4;
    // The length 11 must be given, since the text holds NULs and would otherwise end after its
    // first byte. It is 2 bytes of size, the 5 bytes that size announces, and 4 zero bytes.
    link.insert(crcEnd, std::string("\x05\x00U\x01\x02\x03\x04\0\0\0\0", 11));
    // Refused stands for an archive that can be read but has a member that isn't accepted; Damaged
    // for one that breaks off. "no end" loses only its last 4 bytes, so all the members' data may
    // be there and it must still fail.
    const Case cases[] = {
        {"parent directory", renamed("../TROL.DAT"), archive::UnpackStatus::Refused},
        {"absolute path", renamed("/ONTROL.DAT"), archive::UnpackStatus::Refused},
        {"drive letter", renamed("C:NTROL.DAT"), archive::UnpackStatus::Refused},
        {"DOS parent directory", renamed("..\\TROL.DAT"), archive::UnpackStatus::Refused},
        {"link", link, archive::UnpackStatus::Refused},
        {"garbled", patched(8, '\x11'), archive::UnpackStatus::Refused},
        {"volume label", patched(10, '\x04'), archive::UnpackStatus::Refused},
        {"cut short", good.substr(0, good.size() / 2), archive::UnpackStatus::Damaged},
        {"no end", good.substr(0, good.size() - 4), archive::UnpackStatus::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir tmp;
        tmp.write("PACKET.QWK", c.bytes);
        tmp.write("WORK/KEEP.TXT", "keep");
        const auto before = snapshot(tmp.path());
        std::string error;
        auto result = archive::unpackArchive(tmp.file("PACKET.QWK"), tmp.file("WORK"), error);
        EXPECT_EQ(result.status, c.status) << error;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(snapshot(tmp.path()), before);
        // From WORK, "../TROL.DAT" would land in the root, which the snapshot covers. This looks
        // one level higher, where the snapshot doesn't reach.
        EXPECT_FALSE(fs::exists(fs::path(tmp.path()).parent_path() / "TROL.DAT"));
    }
}

TEST(Arj, MembersOfOneNameInAnotherLetterCaseAreRefusedWhole) {
    TempDir tmp;
    // Two source directories let both names exist even where the file system ignores case.
    tmp.write("A/MESSAGES.DAT", "7808 bytes of mail");
    tmp.write("B/messages.dat", "x");
    std::string error;
    ASSERT_TRUE(archive::packArj(tmp.file("NODE.QWK"),
                                 {tmp.file("A/MESSAGES.DAT"), tmp.file("B/messages.dat")}, error))
        << error;
    tmp.write("WORK/KEEP.TXT", "keep");
    const auto before = snapshot(tmp.path());
    auto result = archive::unpackArchive(tmp.file("NODE.QWK"), tmp.file("WORK"), error);
    EXPECT_EQ(result.status, archive::UnpackStatus::Refused);
    EXPECT_EQ(error, tmp.file("NODE.QWK") +
                         ": members MESSAGES.DAT and messages.dat differ only in letter case; "
                         "nothing extracted");
    EXPECT_EQ(snapshot(tmp.path()), before);
}

TEST(Arj, ThePrograms) {
    TempDir tmp;
    for (const auto& [name, bytes] : kPacket)
        tmp.write("WORK/" + name, bytes);
    RunResult packed =
        runTool({"ks-pack", "--arj", tmp.file("NODE.REP"), tmp.file("WORK") + "/*.*"}, tmp.path());
    ASSERT_EQ(packed.exitCode, 0) << packed.stderrText;
    EXPECT_TRUE(archive::isArjArchive(tmp.file("NODE.REP")));
    fs::create_directory(tmp.file("OUT"));
    RunResult unpacked = runTool({"ks-unpack", tmp.file("NODE.REP"), tmp.file("OUT")}, tmp.path());
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.stderrText;
    // Only the names in kPacket are read back, so an extra file in OUT would go unnoticed here.
    for (const auto& [name, bytes] : kPacket)
        EXPECT_EQ(tmp.read("OUT/" + name), bytes) << name;
    // Only the archive and the two directories: no temporary left behind.
    std::vector<std::string> top;
    // The iterator gives entries in no fixed order, hence the sort, and doesn't go into OUT or
    // WORK. It does return names with a leading dot, so a hidden temporary in the root would show.
    for (const auto& e : fs::directory_iterator(tmp.path()))
        top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"NODE.REP", "OUT", "WORK"}));
}

} // namespace
} // namespace ks::test
