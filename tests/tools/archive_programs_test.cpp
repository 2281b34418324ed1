// ks-unpack and ks-pack as the program starts them: one argument per path,
// no shell; exit codes and the one-line messages.

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/unpack_record.h"
#include "archive_fixture.h"
#include "packet_builder/demo_packet.h"
#include "packet_builder/zip_writer.h"
#include "packets/packet_workflow.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// With no newline in the text, find gives npos and substr returns the whole text, so empty output
// gives an empty line, not an error.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// What ks-unpack left in dir besides its hidden record of a zip.
Files unpackedFiles(const std::string& dir) {
    // Erasing a missing key does nothing, so a comparison through this helper passes whether or
    // not the two record entries were written. A test that needs them present has to count the raw
    // snapshot, as the Close Packet test does.
    Files files = snapshot(dir);
    files.erase(std::string(archive::kRecordName));
    files.erase(std::string(archive::kPacketLinkName));
    return files;
}

// argv[0] is the program's name, as runTool takes it. The label becomes the last part of the
// test's name, so it must be unique in the suite and made of letters, digits or underscores. Only
// the first line of stderr is held against usage.
struct UsageCase {
    const char* label;
    std::vector<std::string> argv;
    const char* usage;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.label;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// The directory starts empty and must still be empty afterwards: a refused command line may not
// leave an archive or a temporary there.
TEST_P(UsageTest, BadArgumentsShowTheUsageAndExitWith2) {
    TempDir tmp;
    RunResult run = runTool(GetParam().argv, tmp.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(firstLine(run.stderrText), GetParam().usage);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// UnpackThree shows that a surplus argument is refused, not ignored. PackArjNoFiles has two words
// after the program, just as a valid "ARCHIVE ARG" has, so it fails only if --arj is taken as an
// option and not counted as the archive.
INSTANTIATE_TEST_SUITE_P(
    Programs, UsageTest,
    ::testing::Values(
        UsageCase{"UnpackNothing", {"ks-unpack"}, "usage: ks-unpack PACKET WORKDIR"},
        UsageCase{"UnpackOne", {"ks-unpack", "NODE.QWK"}, "usage: ks-unpack PACKET WORKDIR"},
        UsageCase{"UnpackThree", {"ks-unpack", "A", "B", "C"}, "usage: ks-unpack PACKET WORKDIR"},
        UsageCase{"PackNothing", {"ks-pack"}, "usage: ks-pack [--arj] ARCHIVE ARG..."},
        UsageCase{"PackArjNoFiles",
                  {"ks-pack", "--arj", "NODE.REP"},
                  "usage: ks-pack [--arj] ARCHIVE ARG..."},
        UsageCase{"PackNoFiles", {"ks-pack", "NODE.REP"}, "usage: ks-pack [--arj] ARCHIVE ARG..."}),
    [](const auto& info) { return std::string(info.param.label); });

// A root with WORK and a packet; "@" in texts stands for the root.
class ProgramsTest : public ::testing::Test {
  protected:
    // With a root of /tmp/r, "@/WORK" becomes "/tmp/r/WORK". Each "@" is replaced, so a test can't
    // use a literal one in a name. The inserted root isn't scanned again.
    std::string at(const std::string& text) const {
        std::string out;
        for (char c : text)
            out += c == '@' ? tmp.path() : std::string(1, c);
        return out;
    }
    // Each argument is expanded by itself and stays one element, so spaces or semicolons in a name
    // can't split it here.
    RunResult run(const std::vector<std::string>& argv) const {
        std::vector<std::string> expanded;
        for (const auto& a : argv)
            expanded.push_back(at(a));
        return runTool(expanded, tmp.path());
    }

    // GoogleTest builds a new fixture object for each test, so no files carry over from one test
    // or parameter to the next.
    TempDir tmp;
};

// Both argv and message may hold "@", as the real root is known only when the test runs.
struct FailureCase {
    const char* label;
    std::vector<std::string> argv;
    const char* message; // the whole of stderr
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

// The parameter comes through WithParamInterface because ProgramsTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class FailureTest : public ProgramsTest, public ::testing::WithParamInterface<FailureCase> {};

// All cases share one set of files, so a new case can name any of them. The existing WORK file and
// the old packet are there to show that a failed run neither removes nor overwrites them.
TEST_P(FailureTest, ExitsWith1AndOneLine) {
    tmp.write("WORK/OLD.TXT", "left alone");
    tmp.write("TEXT.QWK", "not an archive\r\n");
    tmp.write("QWK/NODE.QWK", "the old packet");
    // The harmless member comes first on purpose: a program that checked each member only as it
    // extracted it would already have left GOOD.TXT in WORK, and the snapshots would differ.
    ASSERT_TRUE(builder::writeZip(tmp.file("EVIL.QWK"), {{"GOOD.TXT", "good"}, {"../x", "x"}}));
    ASSERT_TRUE(
        builder::writeZip(tmp.file("ABS.QWK"), {{"GOOD.TXT", "good"}, {tmp.file("x"), "x"}}));
    // Taken after the setup and before the run; moved up, it would count the test's own files as
    // changes.
    auto before = snapshot(tmp.path());
    RunResult result = run(GetParam().argv);
    EXPECT_EQ(result.exitCode, 1);
    // The whole of stderr is compared, so a second line or a missing final newline fails too.
    EXPECT_EQ(result.stderrText, at(GetParam().message));
    EXPECT_EQ(snapshot(tmp.path()), before);
}

// UnpackMissingWork uses the packet with the "../x" member, yet expects the complaint about the
// directory: that check has to be reported before the one on members. In PackMissingDirectory the
// message names the directory without its pattern. PackIntoMissingDirectory has a file to pack in
// WORK, which leaves the archive's own directory as the only cause of failure.
INSTANTIATE_TEST_SUITE_P(
    Programs, FailureTest,
    ::testing::Values(
        FailureCase{"UnpackMissingPacket",
                    {"ks-unpack", "@/NONE.QWK", "@/WORK"},
                    "ks-unpack: @/NONE.QWK: no such file\n"},
        FailureCase{"UnpackMissingWork",
                    {"ks-unpack", "@/EVIL.QWK", "@/NOWORK"},
                    "ks-unpack: @/NOWORK: no such directory\n"},
        FailureCase{
            "UnpackNotAnArchive",
            {"ks-unpack", "@/TEXT.QWK", "@/WORK"},
            "ks-unpack: @/TEXT.QWK: not a readable archive (Unrecognized archive format)\n"},
        FailureCase{"UnpackParentMember",
                    {"ks-unpack", "@/EVIL.QWK", "@/WORK"},
                    "ks-unpack: @/EVIL.QWK: member \"../x\" has \"..\" in its path; nothing "
                    "extracted\n"},
        FailureCase{"UnpackAbsoluteMember",
                    {"ks-unpack", "@/ABS.QWK", "@/WORK"},
                    "ks-unpack: @/ABS.QWK: member \"@/x\" has an absolute path; nothing "
                    "extracted\n"},
        FailureCase{"PackMissingFile",
                    {"ks-pack", "@/QWK/NODE.QWK", "@/WORK/NONE.DAT"},
                    "ks-pack: @/WORK/NONE.DAT: no such file\n"},
        FailureCase{"PackMissingDirectory",
                    {"ks-pack", "@/QWK/NODE.QWK", "@/NOWORK\\*.*"},
                    "ks-pack: @/NOWORK: no such directory\n"},
        FailureCase{"PackIntoMissingDirectory",
                    {"ks-pack", "@/NOQWK/NODE.QWK", "@/WORK/*.*"},
                    "ks-pack: @/NOQWK/NODE.QWK: cannot write (no such directory)\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramsTest, ADamagedArchiveLeavesNoPartialFile) {
    tmp.write("WORK/OLD.TXT", "left alone");
    std::string zip =
        *builder::zipArchive({{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", testBytes(4000, 9)}});
    // CONTROL.DAT holds just 7 bytes and lies whole before the cut, which falls in MESSAGES.DAT.
    // One member is therefore readable when the damage is met, and the last check shows that it
    // doesn't stay in WORK either.
    tmp.write("CUT.QWK", zip.substr(0, 1500));
    RunResult result = run({"ks-unpack", "@/CUT.QWK", "@/WORK"});
    EXPECT_EQ(result.exitCode, 1);
    // rfind with position 0 matches only at the start, so this is a prefix test. The reason inside
    // the parentheses is left open.
    EXPECT_EQ(result.stderrText.rfind(at("ks-unpack: @/CUT.QWK: damaged archive at member "
                                         "\"MESSAGES.DAT\" ("),
                                      0),
              0u)
        << result.stderrText;
    EXPECT_EQ(std::count(result.stderrText.begin(), result.stderrText.end(), '\n'), 1);
    EXPECT_EQ(snapshot(tmp.file("WORK")), (Files{{"OLD.TXT", "left alone"}}));
}

// Close packet's command line: the packet, then WORK and "\*.*".
TEST_F(ProgramsTest, ClosePacketRepacksWorkAndItUnpacksAgain) {
    Files files = {{"CONTROL.DAT", "control"},
                   {"MESSAGES.DAT", testBytes(20000, 4)},
                   {"door.id", "DOOR = X\r\n"}};
    for (const auto& [name, bytes] : files)
        tmp.write("WORK/" + name, bytes);
    tmp.write("QWK/NODE.QWK", "the old packet");
    RunResult pack = run({"ks-pack", "@/QWK/NODE.QWK", "@/WORK\\*.*"});
    ASSERT_EQ(pack.exitCode, 0) << pack.stderrText;
    EXPECT_EQ(pack.stderrText, "");
    // One entry means the new archive took the old packet's place under the same name.
    EXPECT_EQ(snapshot(tmp.file("QWK")).size(), 1u) << "no temporary left";

    fs::create_directory(tmp.file("WORK2"));
    RunResult unpack = run({"ks-unpack", "@/QWK/NODE.QWK", "@/WORK2"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.stderrText;
    EXPECT_EQ(unpack.stderrText, "");
    // Comparing inside EXPECT_TRUE keeps the 20000 bytes of MESSAGES.DAT out of the failure
    // output.
    EXPECT_TRUE(unpackedFiles(tmp.file("WORK2")) == files);
    // Here the raw snapshot is counted: 3 files and the 2 entries that unpackedFiles drops make 5.
    EXPECT_EQ(snapshot(tmp.file("WORK2")).size(), files.size() + 2) << "the record of the zip";
}

// A member named "*.*" once landed in WORK; Close Packet's "WORK/*.*" then
// named that file alone, the packet was packed again with one member and
// WORK erased.
TEST_F(ProgramsTest, AWildcardMemberIsRefusedAndNeverShadowsWork) {
    tmp.write("WORK/OLD.TXT", "left alone");
    tmp.write("EVIL.QWK", *builder::zipArchive({{"CONTROL.DAT", "control"},
                                                {"MESSAGES.DAT", testBytes(2000, 3)},
                                                {"*.*", "28 bytes that shadow *.* ..."}}));
    RunResult unpack = run({"ks-unpack", "@/EVIL.QWK", "@/WORK"});
    EXPECT_EQ(unpack.exitCode, 1);
    EXPECT_EQ(unpack.stderrText,
              at("ks-unpack: @/EVIL.QWK: member \"*.*\" has a wildcard in its name; nothing "
                 "extracted\n"));
    EXPECT_EQ(snapshot(tmp.file("WORK")), (Files{{"OLD.TXT", "left alone"}}));

    // A WORK that holds such a file all the same is packed whole.
    Files work = {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", testBytes(2000, 3)}, {"*.*", "odd"}};
    for (const auto& [name, bytes] : work)
        tmp.write("PACK/" + name, bytes);
    tmp.write("QWK/NODE.QWK", "the old packet");
    // The arguments come from the function under packets, not from a list written here, so a
    // change in how it names the files of WORK is tested too. The size is checked before argv[0]
    // is overwritten.
    auto argv = packets::archiverArgv("ks-pack", tmp.file("QWK/NODE.QWK"), tmp.file("PACK"), {});
    ASSERT_EQ(argv.size(), 5u);
    argv[0] = "ks-pack";
    RunResult pack = run(argv);
    ASSERT_EQ(pack.exitCode, 0) << pack.stderrText;
    auto members = listArchive(tmp.file("QWK/NODE.QWK"));
    std::vector<std::string> names;
    for (const auto& m : members)
        names.push_back(m.name);
    // Sorting makes the check independent of the order in the archive; "*" comes before the
    // letters in ASCII.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"*.*", "CONTROL.DAT", "MESSAGES.DAT"}));
}

// A shell given the first name would end a command at the semicolon and then run "touch x.qwk";
// the second name would run touch through both forms of command substitution. The archive's name
// does the same with w.qwk.
TEST_F(ProgramsTest, ShellCharactersInNamesRunNothing) {
    const std::string name = "a b;touch x.qwk";
    const std::string other = "$(touch y)`touch z`.msg";
    tmp.write("SRC/" + name, "packet bytes");
    tmp.write("SRC/" + other, "reply bytes");
    fs::create_directory(tmp.file("WORK"));
    fs::create_directory(tmp.file("OUT"));
    const std::string archive = "@/OUT/p k;touch w.qwk";

    RunResult pack = run({"ks-pack", archive, "@/SRC/*.*"});
    ASSERT_EQ(pack.exitCode, 0) << pack.stderrText;
    RunResult unpack = run({"ks-unpack", archive, "@/WORK"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.stderrText;

    EXPECT_EQ(unpackedFiles(tmp.file("WORK")),
              (Files{{name, "packet bytes"}, {other, "reply bytes"}}));
    auto all = snapshot(tmp.path());
    // These are the files such commands would have made, looked for in the root and, for some,
    // beside the archive or the sources. The check after the loop makes sure the archive exists
    // under its full odd name.
    for (const char* made : {"x.qwk", "y", "z", "w.qwk", "OUT/w.qwk", "SRC/x.qwk"})
        EXPECT_EQ(all.count(made), 0u) << made;
    EXPECT_EQ(all.count("OUT/p k;touch w.qwk"), 1u);
}

TEST_F(ProgramsTest, TheSamplePacketBuildersDemoUnpacks) {
    RunResult make = run({"ks-mkpacket", "--demo", "@/QWK"});
    ASSERT_EQ(make.exitCode, 0) << make.stderrText;
    // The expected files come from the same builder, called in this process, so the test compares
    // the program and the unpacking with the builder, not with fixed bytes.
    ASSERT_TRUE(builder::demoPacket().writeTo(tmp.file("EXPECTED")));
    fs::create_directory(tmp.file("WORK"));
    RunResult unpack = run({"ks-unpack", "@/QWK/DEMO.QWK", "@/WORK"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.stderrText;
    auto expected = snapshot(tmp.file("EXPECTED"));
    // Without these two counts, an empty EXPECTED and an empty WORK would compare equal and the
    // test would pass.
    EXPECT_EQ(expected.count("MESSAGES.DAT"), 1u);
    EXPECT_EQ(expected.count("CONTROL.DAT"), 1u);
    EXPECT_TRUE(unpackedFiles(tmp.file("WORK")) == expected);
}

} // namespace
} // namespace ks::test
