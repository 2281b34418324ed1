// The archivers' library: member names, the argument list of the archiver,
// packing and unpacking with bytes compared, refused and damaged archives and
// the real packets.

#include <archive.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_io.h"
#include "archive_fixture.h"
#include "packet_builder/demo_packet.h"
#include "packet_builder/zip_writer.h"
#include "support/fixtures.h"
#include "support/small_file_system.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using archive::PackArg;
using archive::PackFile;
using archive::UnpackStatus;
using Files = std::map<std::string, std::string>;

// --- member names ---

struct NameCase {
    // The name as an archive carries it, with directories and either kind of slash; memberName()
    // gets this string alone, so the cases need no archive.
    const char* stored;
    const char* bareName; // empty when refused
    // The phrase an unpack error puts after the quoted member name, as in: member "*.*" has a
    // wildcard in its name. Empty when the name is accepted.
    const char* refusal;
};

// GoogleTest finds this overload through the namespace of NameCase and shows the stored name when
// a case fails; without it the struct would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.stored << '"';
}

class MemberNameTest : public ::testing::TestWithParam<NameCase> {};

// Both halves are compared for each case, so a refused name must also give an empty bare name, and
// an accepted one an empty reason.
TEST_P(MemberNameTest, GivesTheBareNameOrTheReason) {
    auto name = archive::memberName(GetParam().stored);
    EXPECT_EQ(name.bareName, GetParam().bareName);
    EXPECT_EQ(name.refusal, GetParam().refusal);
}

// The dots are told apart by whole path parts: ".." as a part is refused as a path, "a..b" merely
// contains two dots and passes, and "..." is a hidden name. A leading "./" is dropped, while a
// path that ends in "/" or "/." leaves no file name.
INSTANTIATE_TEST_SUITE_P(
    Names, MemberNameTest,
    ::testing::Values(
        NameCase{"CONTROL.DAT", "CONTROL.DAT", ""}, NameCase{"control.dat", "control.dat", ""},
        NameCase{"pkt/inner/MESSAGES.DAT", "MESSAGES.DAT", ""}, NameCase{"PKT\\NEWS", "NEWS", ""},
        NameCase{"./DOOR.ID", "DOOR.ID", ""}, NameCase{"a b;touch x.qwk", "a b;touch x.qwk", ""},
        NameCase{"...", "", "has a hidden name"}, NameCase{"a..b", "a..b", ""},
        NameCase{"*.*", "", "has a wildcard in its name"},
        NameCase{"pkt/MESSAGES.?AT", "", "has a wildcard in its name"},
        NameCase{"NEWS\x01", "", "has a control character in its name"},
        NameCase{".ks-save-MESSAGES.DAT", "", "has a hidden name"},
        NameCase{"../x", "", "has \"..\" in its path"},
        NameCase{"..", "", "has \"..\" in its path"},
        NameCase{"pkt/../../x", "", "has \"..\" in its path"},
        NameCase{"pkt\\..\\x", "", "has \"..\" in its path"},
        NameCase{"/tmp/x", "", "has an absolute path"}, NameCase{"\\x", "", "has an absolute path"},
        NameCase{"C:\\AUTOEXEC.BAT", "", "has a drive in its path"},
        NameCase{"c:x", "", "has a drive in its path"},
        // The bare name is what a packet packed again stores: it must pass too.
        NameCase{"DOOR/I:", "", "has a drive in its name"},
        NameCase{"pkt/", "", "has no file name"}, NameCase{"pkt/.", "", "has no file name"},
        NameCase{"", "", "has no name"}));

// --- the archiver's arguments ---

struct SplitCase {
    const char* arg;
    const char* dir;
    const char* name;
    // True when the name holds "*" or "?", so that it is matched against a directory instead of
    // being taken as one file.
    bool isPattern;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << c.arg << '"';
}

class SplitPackArgTest : public ::testing::TestWithParam<SplitCase> {};

// Both slashes separate. In "/home/u/WORK\*.*" the last one is the backslash, which leaves
// "/home/u/WORK" and "*.*"; in "C:\KS\WORK\*.*" the backslashes that remain in the directory come
// back as "/". Blanks and semicolons are plain characters of a name, since no shell reads them.
TEST_P(SplitPackArgTest, SplitsAtTheLastSeparator) {
    PackArg arg = archive::splitPackArg(GetParam().arg);
    EXPECT_EQ(arg.dir, GetParam().dir);
    EXPECT_EQ(arg.name, GetParam().name);
    EXPECT_EQ(arg.isPattern, GetParam().isPattern);
}

INSTANTIATE_TEST_SUITE_P(
    Args, SplitPackArgTest,
    ::testing::Values(SplitCase{"/home/u/WORK/*.*", "/home/u/WORK", "*.*", true},
                      SplitCase{"/home/u/WORK\\*.*", "/home/u/WORK", "*.*", true},
                      SplitCase{"C:\\KS\\WORK\\*.*", "C:/KS/WORK", "*.*", true},
                      SplitCase{"OUTBOX/*.MSG", "OUTBOX", "*.MSG", true},
                      SplitCase{"/ks/OUTBOX/NODE.MSG", "/ks/OUTBOX", "NODE.MSG", false},
                      SplitCase{"NODE.MSG", "", "NODE.MSG", false},
                      SplitCase{"*.?w?", "", "*.?w?", true}, SplitCase{"/*.*", "/", "*.*", true},
                      SplitCase{"/q/a b;touch x.qwk", "/q", "a b;touch x.qwk", false}));

// Keeps the order of the list, so the tests that compare the result check the packing order along
// with the names.
std::vector<std::string> memberNames(const std::vector<PackFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.memberName);
    return out;
}

// A WORK directory of a packet with a subdirectory and a link beside its files.
class PackArgsTest : public ::testing::Test {
  protected:
    // The expected lists of the tests below are built on these names: other.msg is in lower case
    // to show that patterns ignore case, and SUB and LINK.DAT are there to be left out by "*.*". A
    // file added here changes those lists.
    void SetUp() override {
        tmp.write("WORK/CONTROL.DAT", "control");
        tmp.write("WORK/MESSAGES.DAT", "messages");
        tmp.write("WORK/NODE.MSG", "reply");
        tmp.write("WORK/other.msg", "reply 2");
        tmp.write("WORK/SUB/INNER.DAT", "inner");
        tmp.write("OUTSIDE.TXT", "outside");
        // The link leads to a regular file, so a check that follows links would take LINK.DAT for
        // a file of WORK and pack what lies outside it.
        fs::create_symlink(tmp.file("OUTSIDE.TXT"), tmp.file("WORK/LINK.DAT"));
    }

    // For arguments that must expand without error. The checks are EXPECT ones because an ASSERT
    // needs a function that returns void; after a failure the names found so far are still
    // returned and compared.
    std::vector<std::string> expand(const std::vector<std::string>& args,
                                    const std::string& archive) {
        std::vector<PackFile> files;
        std::string error;
        EXPECT_TRUE(archive::expandPackArgs(args, archive, files, error)) << error;
        EXPECT_EQ(error, "");
        return memberNames(files);
    }

    TempDir tmp;
};

// "*.*" also has to take names without regard to what they look like, but it stays in the one
// directory: SUB/INNER.DAT is not reached, and LINK.DAT is skipped as a link. Both separators must
// give the same list.
TEST_F(PackArgsTest, StarDotStarMeansEveryRegularFileOfTheDirectory) {
    std::vector<std::string> all = {"CONTROL.DAT", "MESSAGES.DAT", "NODE.MSG", "other.msg"};
    EXPECT_EQ(expand({tmp.file("WORK") + "/*.*"}, tmp.file("P.QWK")), all);
    EXPECT_EQ(expand({tmp.file("WORK") + "\\*.*"}, tmp.file("P.QWK")), all);
}

// Letter case is ignored on both sides: "*.MSG" finds other.msg and "*.msg" finds NODE.MSG. In
// "?ESSAGES.*" the "?" stands for the M.
TEST_F(PackArgsTest, OtherPatternsMatchAsDosWildcards) {
    std::vector<std::string> msgs = {"NODE.MSG", "other.msg"};
    EXPECT_EQ(expand({tmp.file("WORK") + "/*.MSG"}, tmp.file("P.REP")), msgs);
    EXPECT_EQ(expand({tmp.file("WORK") + "\\*.msg"}, tmp.file("P.REP")), msgs);
    EXPECT_EQ(expand({tmp.file("WORK") + "/?ESSAGES.*"}, tmp.file("P.REP")),
              std::vector<std::string>{"MESSAGES.DAT"});
}

// NODE.MSG is given before CONTROL.DAT, the reverse of sorted order, so a sort over the whole list
// would show here. expandPackArgs() is called directly because expand() drops the paths, and the
// second path must come back with its backslash turned into "/".
TEST_F(PackArgsTest, PlainArgumentsAreFilesStoredByBareNameInArgumentOrder) {
    std::vector<PackFile> files;
    std::string error;
    ASSERT_TRUE(
        archive::expandPackArgs({tmp.file("WORK/NODE.MSG"), tmp.file("WORK") + "\\CONTROL.DAT"},
                                tmp.file("P.REP"), files, error))
        << error;
    // An ASSERT, since the lines below index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, tmp.file("WORK/NODE.MSG"));
    EXPECT_EQ(files[0].memberName, "NODE.MSG");
    EXPECT_EQ(files[1].path, tmp.file("WORK/CONTROL.DAT"));
    EXPECT_EQ(files[1].memberName, "CONTROL.DAT");
}

// OLD.QWK is the archive to be written and matches "*.*", so it would otherwise be packed into
// itself. It is spelled with a backslash, so it is recognised only if the paths are compared in
// one form. NODE.MSG comes from the pattern and again by name, and is kept once.
TEST_F(PackArgsTest, TheArchiveItselfAndRepeatsAreLeftOut) {
    tmp.write("WORK/OLD.QWK", "old packet");
    EXPECT_EQ(expand({tmp.file("WORK") + "/*.*", tmp.file("WORK/NODE.MSG")},
                     tmp.file("WORK") + "\\OLD.QWK"),
              (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT", "NODE.MSG", "other.msg"}));
}

struct ArgErrorCase {
    // Also the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and each label must be different.
    const char* label;
    std::vector<std::string> args; // "@" stands for the temporary directory
    std::string error;             // "@" as above
};

// Puts root in place of each "@". The case tables are built before a test has its temporary
// directory, so they cannot hold its path. The inserted text is not searched again, so an "@" in
// root itself does no harm.
std::string expandAt(const std::string& text, const std::string& root) {
    std::string out;
    for (char c : text)
        out += c == '@' ? root : std::string(1, c);
    return out;
}

void PrintTo(const ArgErrorCase& c, std::ostream* os) {
    *os << c.label;
}

// PackArgsTest already brings in ::testing::Test, so the parameter is added by WithParamInterface;
// TestWithParam would bring in a second Test base and make the class ambiguous.
class PackArgErrorTest : public PackArgsTest, public ::testing::WithParamInterface<ArgErrorCase> {};

TEST_P(PackArgErrorTest, IsRefusedWithItsReason) {
    // Written and then removed again so that EMPTY exists with nothing in it: a pattern that
    // matches nothing is another error than a directory that is not there.
    tmp.write("EMPTY/.keep", "");
    // Has the bare name of WORK/NODE.MSG but is another file. Both would be stored as NODE.MSG, so
    // this is an error, unlike the same file named twice, which is just kept once.
    tmp.write("OTHER/NODE.MSG", "another reply");
    fs::remove(tmp.file("EMPTY/.keep"));
    std::vector<std::string> args;
    for (const auto& a : GetParam().args)
        args.push_back(expandAt(a, tmp.path()));
    std::vector<PackFile> files;
    std::string error;
    EXPECT_FALSE(archive::expandPackArgs(args, tmp.file("P.QWK"), files, error));
    // The whole message is compared. For the missing file, "@/WORK/NONE.MSG: no such file" becomes
    // the temporary path followed by the same words, so the path must appear as the argument gave
    // it.
    EXPECT_EQ(error, expandAt(GetParam().error, tmp.path()));
}

// A directory given as a plain argument counts as no file and is not packed with its contents. No
// arguments at all and a pattern without a match end in the same message.
INSTANTIATE_TEST_SUITE_P(
    Errors, PackArgErrorTest,
    ::testing::Values(
        ArgErrorCase{"MissingFile", {"@/WORK/NONE.MSG"}, "@/WORK/NONE.MSG: no such file"},
        ArgErrorCase{"MissingDirectory", {"@/NOWHERE/*.*"}, "@/NOWHERE: no such directory"},
        ArgErrorCase{"Directory", {"@/WORK/SUB"}, "@/WORK/SUB: no such file"},
        ArgErrorCase{"NothingMatches", {"@/EMPTY/*.*"}, "no files to pack"},
        ArgErrorCase{"NoArguments", {}, "no files to pack"},
        ArgErrorCase{"SameBareName",
                     {"@/WORK/NODE.MSG", "@/OTHER/NODE.MSG"},
                     "two different files named NODE.MSG: @/WORK/NODE.MSG and @/OTHER/NODE.MSG"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- pack and unpack ---

Files filesOf(const std::string& dir) {
    // Directories are entries too, shown as "<dir>", so a comparison also notices an empty
    // directory that was left behind.
    return snapshot(dir);
}

// The map is ordered by name, so two maps with the same keys give equal lists whatever order the
// files were made in.
std::vector<std::string> namesOf(const Files& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files)
        out.push_back(name);
    return out;
}

// Names first, then each file's bytes, without printing megabytes on a fault.
void expectSameFiles(const Files& actual, const Files& expected) {
    // A failed ASSERT leaves this helper but not the test that called it. Once the names agree,
    // at() below finds each key and cannot throw.
    ASSERT_EQ(namesOf(actual), namesOf(expected));
    for (const auto& [name, bytes] : expected) {
        const std::string& got = actual.at(name);
        EXPECT_TRUE(got == bytes) << name << ": " << got.size() << " bytes, expected "
                                  << bytes.size();
    }
}

// Packs a directory, looks at the zip itself, then unpacks it into an empty one and compares. The
// zip is checked in between because a fault that packing and unpacking share would cancel out in
// the round trip.
TEST(PackUnpackTest, RoundTripKeepsEveryByteAndName) {
    TempDir tmp;
    // Awkward content on purpose: an empty file, a name with a CP437 byte, one with a blank and a
    // semicolon, and bytes that start with a NUL. That last string is given its length, 4, because
    // it would otherwise end at the NUL and be empty.
    Files files = {{"MESSAGES.DAT", testBytes(300000, 7)},
                   {"CONTROL.DAT", "Kestrel's Nest BBS\r\nAnytown\r\n"},
                   {"EMPTY.NDX", ""},
                   {"R\x82PONSE.TXT", "CP437 name"},
                   {"a b;touch x.qwk", testBytes(300, 1)},
                   {"BLT-0.1", std::string("\0\xE3\xFF\x1A", 4)}};
    for (const auto& [name, bytes] : files)
        tmp.write("SRC/" + name, bytes);
    std::string error;
    ASSERT_TRUE(archive::packFiles(tmp.file("OUT.QWK"), {tmp.file("SRC") + "/*.*"}, error))
        << error;

    std::vector<std::string> stored;
    for (const auto& m : listArchive(tmp.file("OUT.QWK")))
        stored.push_back(m.name);
    // The members are sorted without regard to letter case: "a b;touch x.qwk" comes before
    // "BLT-0.1", while plain byte order would put the lower-case name last.
    EXPECT_EQ(stored, (std::vector<std::string>{"a b;touch x.qwk", "BLT-0.1", "CONTROL.DAT",
                                                "EMPTY.NDX", "MESSAGES.DAT", "R\x82PONSE.TXT"}));
    std::string zip = tmp.read("OUT.QWK");
    EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
    // The end record of a zip without a comment is 22 bytes long, so it must begin exactly 22
    // bytes before the end. The size is asserted first because size() - 22 is unsigned and would
    // wrap around on a shorter file.
    ASSERT_GE(zip.size(), 22u);
    EXPECT_EQ(zip.substr(zip.size() - 22, 4), "PK\x05\x06") << "end record last, no padding";

    // unpackArchive() does not create its target: without this directory it would report Missing.
    fs::create_directory(tmp.file("WORK"));
    auto result = archive::unpackArchive(tmp.file("OUT.QWK"), tmp.file("WORK"), error);
    ASSERT_TRUE(result.ok()) << error;
    expectSameFiles(filesOf(tmp.file("WORK")), files);
    // The result lists the members in the order in which the archive stores them.
    EXPECT_EQ(result.written, stored);
}

TEST(PackUnpackTest, AZipIsReplacedOnlyWhenPackingSucceeds) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", "new messages");
    tmp.write("QWK/NODE.QWK", "the old packet");
    std::string error;

    // The first file is there and the second is not, so the call fails after one argument has
    // already been accepted. The old packet must still be there byte for byte, and the snapshot
    // would also show a temporary file beside it.
    EXPECT_FALSE(archive::packFiles(tmp.file("QWK/NODE.QWK"),
                                    {tmp.file("WORK/MESSAGES.DAT"), tmp.file("WORK/NONE")}, error));
    EXPECT_EQ(error, tmp.file("WORK/NONE") + ": no such file");
    EXPECT_EQ(filesOf(tmp.file("QWK")), (Files{{"NODE.QWK", "the old packet"}}));

    // The same target again, now with backslashes in both the archive's path and the pattern, so a
    // wrong reading of the path would create a second file instead of replacing NODE.QWK.
    ASSERT_TRUE(
        archive::packFiles(tmp.file("QWK") + "\\NODE.QWK", {tmp.file("WORK") + "\\*.*"}, error))
        << error;
    auto qwk = filesOf(tmp.file("QWK"));
    ASSERT_EQ(qwk.size(), 1u) << "no temporary left beside the archive";
    ASSERT_EQ(listArchive(tmp.file("QWK/NODE.QWK")).size(), 1u);
    EXPECT_EQ(listArchive(tmp.file("QWK/NODE.QWK"))[0].name, "MESSAGES.DAT");
}

TEST(PackUnpackTest, PackingIntoAMissingDirectoryFailsAndWritesNothing) {
    TempDir tmp;
    tmp.write("WORK/MESSAGES.DAT", "messages");
    std::string error;
    EXPECT_FALSE(archive::packFiles(tmp.file("NONE/NODE.QWK"), {tmp.file("WORK") + "/*.*"}, error));
    EXPECT_EQ(error, tmp.file("NONE/NODE.QWK") + ": cannot write (no such directory)");
    // The snapshot covers the whole temporary directory: NONE must not have been created, and the
    // packet must not have ended up anywhere else.
    EXPECT_EQ(filesOf(tmp.path()), (Files{{"WORK", "<dir>"}, {"WORK/MESSAGES.DAT", "messages"}}));
}

TEST(UnpackTest, ReplacesSameNamedFilesAndNothingElse) {
    TempDir tmp;
    tmp.write("WORK/CONTROL.DAT", "old control");
    // Differs from the member MESSAGES.DAT in letter case alone. On a file system that tells case
    // apart, a plain write would leave both files, and a reader could pick up the old one.
    tmp.write("WORK/Messages.Dat", "old messages");
    tmp.write("WORK/KEEP.TXT", "keep me");
    tmp.write("WORK/SUB/INNER.DAT", "inner");
    ASSERT_TRUE(builder::writeZip(tmp.file("NODE.QWK"),
                                  {{"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", "new"}}));
    std::string error;
    auto result = archive::unpackArchive(tmp.file("NODE.QWK"), tmp.file("WORK"), error);
    ASSERT_TRUE(result.ok()) << error;
    // The names are spelled as in the packet, not as the replaced files were.
    EXPECT_EQ(result.written, (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    // The same name in another letter case is the same file, as on DOS.
    EXPECT_EQ(filesOf(tmp.file("WORK")), (Files{{"CONTROL.DAT", "new control"},
                                                {"MESSAGES.DAT", "new"},
                                                {"KEEP.TXT", "keep me"},
                                                {"SUB", "<dir>"},
                                                {"SUB/INNER.DAT", "inner"}}));
}

// Directory entries are accepted but create nothing: "./pkt/inner/messages.dat" lands as
// WORK/messages.dat, with its letter case kept and no pkt directory beside it.
TEST(UnpackTest, MembersInDirectoriesLandByTheirBareName) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    ASSERT_TRUE(writeArchive(tmp.file("P.TAR"), ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                             ARCHIVE_FILTER_NONE,
                             {{"./", "", MemberKind::Directory, ""},
                              {"./pkt/", "", MemberKind::Directory, ""},
                              {"./pkt/CONTROL.DAT", "control", MemberKind::File, ""},
                              {"./pkt/inner/messages.dat", "messages", MemberKind::File, ""}}));
    std::string error;
    ASSERT_TRUE(archive::unpackArchive(tmp.file("P.TAR"), tmp.file("WORK"), error).ok()) << error;
    EXPECT_EQ(filesOf(tmp.file("WORK")),
              (Files{{"CONTROL.DAT", "control"}, {"messages.dat", "messages"}}));
}

// Two members would land on one file (one name, letter case ignored, as on
// DOS): the packet is refused, since either would lose the other for good.
TEST(UnpackTest, MembersOfOneNameInAnyLetterCaseAreRefusedWhole) {
    struct Case {
        const char* label;
        // Zero is free to serve as the mark because no ARCHIVE_FORMAT_* code is zero.
        int format; // 0: the packet builder's zip
        std::vector<ArchiveMember> members;
        const char* reason;
    };
    auto file = [](const char* name, const char* bytes) {
        return ArchiveMember{name, bytes, MemberKind::File, ""};
    };
    // The bare names are what collide, so A/NEWS and B/news clash although their paths differ.
    // Names that are equal to the letter get a message of their own, and the names in the message
    // stand in the order of the members.
    const Case cases[] = {
        {"zip",
         0,
         {file("CONTROL.DAT", "c"), file("MESSAGES.DAT", "7808 bytes"), file("messages.dat", "x")},
         "members MESSAGES.DAT and messages.dat differ only in letter case"},
        {"zip in folders",
         0,
         {file("A/NEWS", "first"), file("B/news", "second")},
         "members NEWS and news differ only in letter case"},
        {"zip stored twice",
         0,
         {file("A/NEWS", "first"), file("B/NEWS", "second")},
         "member NEWS is stored twice"},
        {"tar",
         ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
         {file("Control.Dat", "c"), file("pkt/CONTROL.DAT", "d")},
         "members Control.Dat and CONTROL.DAT differ only in letter case"},
    };
    for (const auto& c : cases) {
        // All cases run inside one test, so the label is what tells which of them failed.
        SCOPED_TRACE(c.label);
        // A new directory for each turn, so that nothing left by one case can appear in the
        // snapshot of the next.
        TempDir tmp;
        tmp.write("WORK/OLD.TXT", "left alone");
        // The builder's zip takes just a name and bytes. Nothing is lost by that, as each member
        // in these cases is a regular file without a link.
        if (c.format == 0) {
            std::vector<builder::ZipMember> zip;
            for (const auto& m : c.members)
                zip.push_back({m.name, m.bytes});
            ASSERT_TRUE(builder::writeZip(tmp.file("P.QWK"), zip));
        } else {
            ASSERT_TRUE(writeArchive(tmp.file("P.QWK"), c.format, ARCHIVE_FILTER_NONE, c.members));
        }
        // Taken after the packet is written and over the whole directory, so the comparison covers
        // the packet and OLD.TXT as well as any new file.
        const auto before = filesOf(tmp.path());
        std::string error;
        auto result = archive::unpackArchive(tmp.file("P.QWK"), tmp.file("WORK"), error);
        EXPECT_EQ(result.status, UnpackStatus::Refused);
        EXPECT_EQ(error, tmp.file("P.QWK") + ": " + c.reason + "; nothing extracted");
        EXPECT_EQ(filesOf(tmp.path()), before);
    }
}

// --- refused members ---

struct HostileCase {
    const char* label;
    int format;
    // Only name and link are expanded by the test; an "@" in the bytes would stay as it is.
    ArchiveMember member; // "@" in name or link stands for the temporary directory
    // Comes after the quoted member name in the error, so it must be worded exactly as
    // memberName() or the check of the member's kind gives it.
    const char* reason;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.label;
}

class HostileArchiveTest : public ::testing::TestWithParam<HostileCase> {};

// One refused member must stop the whole packet, including the good ones around it. The steps are:
// write the archive, make sure it holds what the case describes, take a snapshot, unpack, and
// compare the result, the message and the snapshot.
TEST_P(HostileArchiveTest, IsRefusedWholeAndWritesNothingAnywhere) {
    TempDir tmp;
    tmp.write("WORK/OLD.TXT", "left alone");
    ArchiveMember hostile = GetParam().member;
    hostile.name = expandAt(hostile.name, tmp.path());
    hostile.link = expandAt(hostile.link, tmp.path());
    // GOOD.TXT stands before the refused member so that unpacking which writes as it reads would
    // already have left a file, and AFTER.TXT stands behind it to show that reading does not just
    // skip the bad one and go on.
    std::vector<ArchiveMember> members = {{"GOOD.TXT", "good", MemberKind::File, ""},
                                          hostile,
                                          {"AFTER.TXT", "after", MemberKind::File, ""}};
    ASSERT_TRUE(
        writeArchive(tmp.file("EVIL.QWK"), GetParam().format, ARCHIVE_FILTER_NONE, members));
    // The archive really carries the hostile member as written.
    auto listed = listArchive(tmp.file("EVIL.QWK"));
    // ASSERT rather than EXPECT: if the writer had changed or dropped the member, the refusal
    // below would prove nothing, and listed[1] might not exist.
    ASSERT_EQ(listed.size(), 3u);
    ASSERT_EQ(listed[1].name, hostile.name);
    ASSERT_EQ(listed[1].kind, hostile.kind);

    // The snapshot starts above WORK so that an escape is seen: from WORK, "../evil" and
    // "pkt/../../evil" would both land in the temporary directory itself, and "@/abs-target" names
    // a file there too.
    auto before = filesOf(tmp.path());
    std::string error;
    auto result = archive::unpackArchive(tmp.file("EVIL.QWK"), tmp.file("WORK"), error);
    EXPECT_EQ(result.status, UnpackStatus::Refused);
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(error, tmp.file("EVIL.QWK") + ": member \"" + hostile.name + "\" " +
                         GetParam().reason + "; nothing extracted");
    EXPECT_EQ(filesOf(tmp.path()), before) << "nothing written inside or outside WORK";
}

// Where both formats are listed, the same member must be refused with the same words in each. A
// link is refused whatever its target, even the hard link to GOOD.TXT inside the packet, and a
// directory entry is held to the ".." rule although directories are otherwise accepted.
INSTANTIATE_TEST_SUITE_P(
    Members, HostileArchiveTest,
    ::testing::Values(HostileCase{"ZipWildcard",
                                  ARCHIVE_FORMAT_ZIP,
                                  {"*.*", "28 bytes that shadow WORK/*.*", MemberKind::File, ""},
                                  "has a wildcard in its name"},
                      HostileCase{"TarQuestionMark",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"MESSAGES.?AT", "x", MemberKind::File, ""},
                                  "has a wildcard in its name"},
                      HostileCase{"TarParent",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"../evil", "x", MemberKind::File, ""},
                                  "has \"..\" in its path"},
                      HostileCase{"ZipParent",
                                  ARCHIVE_FORMAT_ZIP,
                                  {"../evil", "x", MemberKind::File, ""},
                                  "has \"..\" in its path"},
                      HostileCase{"TarDeepParent",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"pkt/../../evil", "x", MemberKind::File, ""},
                                  "has \"..\" in its path"},
                      HostileCase{"TarAbsolute",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"@/abs-target", "x", MemberKind::File, ""},
                                  "has an absolute path"},
                      HostileCase{"ZipAbsolute",
                                  ARCHIVE_FORMAT_ZIP,
                                  {"@/abs-target", "x", MemberKind::File, ""},
                                  "has an absolute path"},
                      HostileCase{"TarSymlink",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"LINK", "", MemberKind::Symlink, "@"},
                                  "is a link"},
                      HostileCase{"ZipSymlink",
                                  ARCHIVE_FORMAT_ZIP,
                                  {"LINK", "", MemberKind::Symlink, "@"},
                                  "is a link"},
                      HostileCase{"TarHardlink",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"HARD", "", MemberKind::Hardlink, "GOOD.TXT"},
                                  "is a link"},
                      HostileCase{"TarParentDirectory",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"../evildir/", "", MemberKind::Directory, ""},
                                  "has \"..\" in its path"},
                      HostileCase{"TarFifo",
                                  ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                                  {"FIFO", "", MemberKind::Fifo, ""},
                                  "is not a regular file"}),
    [](const auto& info) { return std::string(info.param.label); });

// Neither path looks wrong alone: "out" is a link and "out/PAYLOAD" an ordinary relative path.
// Unpacked in order by a program that follows links, the second would be written to
// OUTSIDE/PAYLOAD, which is why the link itself is enough to refuse the packet.
TEST(UnpackTest, ASymlinkThenAFileThroughItWritesNothingOutside) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    fs::create_directory(tmp.file("OUTSIDE"));
    ASSERT_TRUE(writeArchive(tmp.file("EVIL.TAR"), ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                             ARCHIVE_FILTER_NONE,
                             {{"out", "", MemberKind::Symlink, tmp.file("OUTSIDE")},
                              {"out/PAYLOAD", "payload", MemberKind::File, ""}}));
    std::string error;
    EXPECT_EQ(archive::unpackArchive(tmp.file("EVIL.TAR"), tmp.file("WORK"), error).status,
              UnpackStatus::Refused);
    EXPECT_TRUE(fs::is_empty(tmp.file("OUTSIDE")));
    EXPECT_TRUE(fs::is_empty(tmp.file("WORK")));
}

// --- damaged archives ---

struct DamageCase {
    const char* label;
    // A function and not the bytes themselves, so they are made while the test runs, when there is
    // a directory for a packet that has to be written to disk first.
    std::string (*make)(const TempDir&); // the packet's bytes
    // Only the start is compared. Several cases end at an open bracket, so the detail that follows
    // it is left free.
    const char* errorStart;              // after "PATH: "
};

// CONTROL.DAT comes first with a name and content of known length, which fixes where its data
// begins; badCrcZip() counts on that.
std::string twoMemberZip() {
    return *builder::zipArchive(
        {{"CONTROL.DAT", "control lines"}, {"MESSAGES.DAT", testBytes(5000, 3)}});
}

// The cut also takes away the central directory and the end record, which a zip keeps at its end.
// The beginning is still a good zip, so the packet is reported as damaged and not as unreadable.
std::string truncatedZip(const TempDir&) {
    std::string zip = twoMemberZip();
    return zip.substr(0, 2000); // inside MESSAGES.DAT's data
}

std::string badCrcZip(const TempDir&) {
    std::string zip = twoMemberZip();
    // A local header is 30 bytes and the name CONTROL.DAT 11, so the data begins at 41 and this is
    // byte 44, the "t" of "control". 0x74 ^ 0x55 is 0x21, which makes it "con!rol lines": the
    // length still fits and only the checksum tells.
    zip[30 + 11 + 3] ^= 0x55; // a data byte of CONTROL.DAT, stored uncompressed
    return zip;
}

// The archive is written to a file, read back and removed, so the test's directory holds just the
// packet it is about to write. Half of the compressed stream is kept, so the gzip data stops in
// the middle.
std::string truncatedTarGz(const TempDir& tmp) {
    writeArchive(tmp.file("full.tgz"), ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_GZIP,
                 {{"CONTROL.DAT", "control", MemberKind::File, ""},
                  {"MESSAGES.DAT", testBytes(100000, 5), MemberKind::File, ""}});
    std::string bytes = tmp.read("full.tgz");
    fs::remove(tmp.file("full.tgz"));
    return bytes.substr(0, bytes.size() / 2);
}

std::string plainText(const TempDir&) {
    return "This is not an archive.\r\n";
}
// A file of no bytes must count as a fault, not as an archive that happens to have no members and
// unpacks successfully.
std::string emptyFile(const TempDir&) {
    return "";
}

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.label;
}

class DamagedArchiveTest : public ::testing::TestWithParam<DamageCase> {};

// The fault may show only after data has been read: a wrong checksum is known at the end of the
// member. Whatever was written until then must be gone, and OLD.TXT must be untouched.
TEST_P(DamagedArchiveTest, FailsAndLeavesNoFileBehind) {
    TempDir tmp;
    tmp.write("WORK/OLD.TXT", "left alone");
    tmp.write("BAD.QWK", GetParam().make(tmp));
    std::string error;
    auto result = archive::unpackArchive(tmp.file("BAD.QWK"), tmp.file("WORK"), error);
    EXPECT_EQ(result.status, UnpackStatus::Damaged);
    std::string start = tmp.file("BAD.QWK") + ": " + GetParam().errorStart;
    EXPECT_EQ(error.substr(0, start.size()), start) << error;
    // The message has to stay on one line, whatever detail it carries after the compared start.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(filesOf(tmp.file("WORK")), (Files{{"OLD.TXT", "left alone"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedArchiveTest,
    ::testing::Values(DamageCase{"TruncatedZip", truncatedZip, "damaged archive"},
                      DamageCase{"BadCrcZip", badCrcZip,
                                 "damaged archive at member \"CONTROL.DAT\""},
                      DamageCase{"TruncatedTarGz", truncatedTarGz, "not a readable archive ("},
                      DamageCase{"PlainText", plainText, "not a readable archive ("},
                      DamageCase{"EmptyFile", emptyFile, "not a readable archive ("}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UnpackTest, MissingPacketOrWorkDirectory) {
    TempDir tmp;
    ASSERT_TRUE(builder::writeZip(tmp.file("P.QWK"), {{"CONTROL.DAT", "c"}}));
    std::string error;
    // The target is a directory that exists, so the packet is the one thing missing here; the next
    // call turns this round. Both give Missing, and the path in the message tells which of the two
    // it was.
    EXPECT_EQ(archive::unpackArchive(tmp.file("NONE.QWK"), tmp.path(), error).status,
              UnpackStatus::Missing);
    EXPECT_EQ(error, tmp.file("NONE.QWK") + ": no such file");
    EXPECT_EQ(archive::unpackArchive(tmp.file("P.QWK"), tmp.file("WORK"), error).status,
              UnpackStatus::Missing);
    EXPECT_EQ(error, tmp.file("WORK") + ": no such directory");
    // A missing target is reported and not created on the way.
    EXPECT_FALSE(tmp.exists("WORK"));
}

TEST(UnpackTest, ADirectoryInTheWayFailsBeforeAnyMemberIsRenamed) {
    TempDir tmp;
    // Writing a file below it makes MESSAGES.DAT a directory, one that is not empty and so cannot
    // be replaced by renaming a file over it.
    tmp.write("WORK/MESSAGES.DAT/x", "a directory where a member goes");
    ASSERT_TRUE(builder::writeZip(tmp.file("P.QWK"),
                                  {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}}));
    auto before = filesOf(tmp.file("WORK"));
    std::string error;
    // CONTROL.DAT comes first and has nothing in its way, so renaming member by member would leave
    // it in WORK before the second one failed. The status is WriteFailed because the obstacle is
    // in the target and the packet itself is sound.
    EXPECT_EQ(archive::unpackArchive(tmp.file("P.QWK"), tmp.file("WORK"), error).status,
              UnpackStatus::WriteFailed);
    EXPECT_EQ(error, tmp.file("WORK/MESSAGES.DAT") + ": cannot write (a directory)");
    EXPECT_EQ(filesOf(tmp.file("WORK")), before);
}

// --- formats found by content ---

struct FormatCase {
    const char* label;
    int format;
    // The compression around the archive, kept apart from the format: a .tar.gz is the tar format
    // with the gzip filter. It is NONE for zip and 7z, which compress inside the format.
    int filter;
    const char* fileName; // deliberately not the format's extension
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.label;
}

class FormatByContentTest : public ::testing::TestWithParam<FormatCase> {};

// The content alone may decide how a packet is read. The archive is written under a name that
// suggests something else, and the files must come out complete.
TEST_P(FormatByContentTest, UnpacksWhateverTheExtension) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    Files files = {{"CONTROL.DAT", "Kestrel's Nest BBS\r\n"},
                   {"MESSAGES.DAT", testBytes(70000, 11)},
                   {"DOOR.ID", "DOOR = TEST\r\n"}};
    // The same map supplies the members and the expected result, so the two cannot drift apart.
    std::vector<ArchiveMember> members;
    for (const auto& [name, bytes] : files)
        members.push_back({name, bytes, MemberKind::File, ""});
    ASSERT_TRUE(
        writeArchive(tmp.file(GetParam().fileName), GetParam().format, GetParam().filter, members));
    std::string error;
    ASSERT_TRUE(archive::unpackArchive(tmp.file(GetParam().fileName), tmp.file("WORK"), error).ok())
        << error;
    expectSameFiles(filesOf(tmp.file("WORK")), files);
}

// Going by the extension would fail in these cases: the 7z archive is called NODE.ZIP, the zip
// NODE.TAR and the cpio archive NODE.RAR.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatByContentTest,
    ::testing::Values(
        FormatCase{"TarGz", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_GZIP, "NODE.QWK"},
        FormatCase{"SevenZip", ARCHIVE_FORMAT_7ZIP, ARCHIVE_FILTER_NONE, "NODE.ZIP"},
        FormatCase{"UstarBzip2", ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_BZIP2, "NODE.LZH"},
        FormatCase{"TarXz", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_XZ, "NODE.ARJ"},
        FormatCase{"Cpio", ARCHIVE_FORMAT_CPIO_POSIX, ARCHIVE_FILTER_NONE, "NODE.RAR"},
        FormatCase{"DeflatedZip", ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE, "NODE.TAR"}),
    [](const auto& info) { return std::string(info.param.label); });

struct UnicodeCase {
    const char* label;
    int format;
};

void PrintTo(const UnicodeCase& c, std::ostream* os) {
    *os << c.label;
}

class UnicodeNameTest : public ::testing::TestWithParam<UnicodeCase> {};

TEST_P(UnicodeNameTest, ANameStoredAsUnicodeKeepsItsUtf8Bytes) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    const std::string name = "CAF\xC3\x89.TXT"; // CAFÉ.TXT
    // The last argument asks for the name to be stored as Unicode. The content is the single byte
    // E9 after "caf", which is not UTF-8, to show that the name's encoding has no effect on the
    // file's bytes.
    ASSERT_TRUE(writeArchive(tmp.file("U.QWK"), GetParam().format, ARCHIVE_FILTER_NONE,
                             {{name, "caf\xE9", MemberKind::File, ""}}, true));
    std::string error;
    ASSERT_TRUE(archive::unpackArchive(tmp.file("U.QWK"), tmp.file("WORK"), error).ok()) << error;
    EXPECT_EQ(filesOf(tmp.file("WORK")), (Files{{name, "caf\xE9"}}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnicodeNameTest,
                         ::testing::Values(UnicodeCase{"Zip", ARCHIVE_FORMAT_ZIP},
                                           UnicodeCase{"SevenZip", ARCHIVE_FORMAT_7ZIP},
                                           UnicodeCase{"Pax", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED}),
                         [](const auto& info) { return std::string(info.param.label); });

// The counterpart of the Unicode names: byte 82 cannot begin a UTF-8 character, so treating this
// name as UTF-8 would fail or alter it. Without the flag the name must reach the disk byte for
// byte.
TEST(UnpackTest, ADosNameOfPlainBytesIsKeptAsItStands) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    const std::string name = "R\x82PONSE.TXT"; // CP437 e acute, no UTF-8 flag
    ASSERT_TRUE(builder::writeZip(tmp.file("P.QWK"), {{name, "bytes"}}));
    std::string error;
    ASSERT_TRUE(archive::unpackArchive(tmp.file("P.QWK"), tmp.file("WORK"), error).ok()) << error;
    EXPECT_EQ(filesOf(tmp.file("WORK")), (Files{{name, "bytes"}}));
}

// --- real packets ---

struct RealPacket {
    const char* label;
    const char* path; // under the fixtures directory
    // Sizes are kept as text so that the Files map and its comparison can be used again, with a
    // size in the place of the bytes.
    Files sizes;      // member name -> size as text
};

void PrintTo(const RealPacket& c, std::ostream* os) {
    *os << c.label;
}

class RealPacketTest : public ::testing::TestWithParam<RealPacket> {
  protected:
    // A skip in SetUp() keeps the test body from running, so each packet is reported as skipped
    // rather than failed when the fixtures are not there.
    void SetUp() override { KS_SKIP_WITHOUT_FIXTURES(); }
};

TEST_P(RealPacketTest, UnpacksEveryMember) {
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    std::string error;
    auto result = archive::unpackArchive(fixturePath(GetParam().path), tmp.file("WORK"), error);
    ASSERT_TRUE(result.ok()) << error;
    Files sizes;
    for (const auto& [name, bytes] : filesOf(tmp.file("WORK")))
        sizes[name] = std::to_string(bytes.size());
    // The whole map is compared, so a member too many or too few fails just like a wrong size.
    EXPECT_EQ(sizes, GetParam().sizes);
}

// Ends in a slash, so a path below it can be appended directly. It becomes a std::string where it
// is used, because two C strings cannot be joined with "+".
constexpr const char* kVision = "ViSiON-3+vision-3-bbs/internal/qwk/testdata/";

// The sizes follow the QWK layout, which helps when adding a packet: MESSAGES.DAT is made of
// 128-byte blocks, so 384 is three, 640 five and 896 seven, and an .NDX file has 5 bytes for each
// message, so 10 means two.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealPacketTest,
    ::testing::Values(
        RealPacket{"QwkNetAnsiDemo",
                   "57951+QwkNet/packets/ANSI_DEMO.QWK",
                   {{"CONTROL.DAT", "137"},
                    {"MESSAGES.DAT", "384"},
                    {"WELCOME.ANS", "82"},
                    {"DOOR.ID", "13"},
                    {"000.NDX", "5"}}},
        RealPacket{
            "QwkNetDemo1",
            "57951+QwkNet/packets/DEMO1.QWK",
            {{"CONTROL.DAT", "116"}, {"MESSAGES.DAT", "384"}, {"DOOR.ID", "14"}, {"000.NDX", "5"}}},
        RealPacket{"QwkNetMultiConference",
                   "57951+QwkNet/packets/MULTICNF.QWK",
                   {{"CONTROL.DAT", "149"},
                    {"MESSAGES.DAT", "896"},
                    {"DOOR.ID", "17"},
                    {"000.NDX", "5"},
                    {"001.NDX", "10"}}},
        RealPacket{"VisionTestBbs",
                   "ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/TESTBBS.QWK",
                   {{"CONTROL.DAT", "169"},
                    {"DOOR.ID", "102"},
                    {"MESSAGES.DAT", "384"},
                    {"001.NDX", "5"},
                    {"HEADERS.DAT", "139"}}},
        RealPacket{"Vision3",
                   "ViSiON-3+vision-3-bbs/internal/qwk/testdata/vision3/VISION3.QWK",
                   {{"CONTROL.DAT", "135"},
                    {"DOOR.ID", "102"},
                    {"MESSAGES.DAT", "640"},
                    {"001.NDX", "10"},
                    {"PERSONAL.NDX", "5"}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PacketFileTest, TruncatedRepIsAValidZipOfAShortMessageFile) {
    KS_SKIP_WITHOUT_FIXTURES();
    TempDir tmp;
    fs::create_directory(tmp.file("WORK"));
    std::string error;
    auto result = archive::unpackArchive(
        fixturePath(std::string(kVision) + "malformed/TRUNCATED.REP"), tmp.file("WORK"), error);
    ASSERT_TRUE(result.ok()) << error;
    // Shorter than one 128-byte block: the archive is sound, its content is not.
    EXPECT_EQ(filesOf(tmp.file("WORK")), (Files{{"VISION3.MSG", "short"}}));
}

// The builder writes the same packet twice, as an archive and as loose files, and unpacking the
// first must give the second. This needs no fixtures, so it runs everywhere.
TEST(PacketFileTest, TheDemoPacketUnpacksToTheBuildersFiles) {
    TempDir tmp;
    auto demo = builder::demoPacket();
    ASSERT_TRUE(demo.writePacket(tmp.file("DEMO.QWK")));
    ASSERT_TRUE(demo.writeTo(tmp.file("EXPECTED")));
    fs::create_directory(tmp.file("WORK"));
    std::string error;
    ASSERT_TRUE(archive::unpackArchive(tmp.file("DEMO.QWK"), tmp.file("WORK"), error).ok())
        << error;
    auto expected = filesOf(tmp.file("EXPECTED"));
    // Two empty directories would compare equal, so this makes sure that there was something to
    // compare.
    EXPECT_GE(expected.size(), 3u);
    EXPECT_EQ(filesOf(tmp.file("WORK")), expected);
}

} // namespace
} // namespace ks::test

// --- archive bombs ---

namespace ks::test {
namespace {

// Two bounds, and the smaller one wins. The ratio allows 200 times the packet's size but at least
// 16 MiB; the free space counts less a reserve of a twentieth of the disk, held between 1 and 64
// MiB.
TEST(UnpackLimit, IsTheSmallerOfFreeSpaceLessAReserveAndTheExpansionRatio) {
    struct Case {
        std::uint64_t packet, freeBytes, diskBytes, limit;
    };
    const std::uint64_t MiB = 1ull << 20;
    // A disk so large that its twentieth, over 52,000 MiB, is far past the 64 MiB cap on the
    // reserve.
    const std::uint64_t TiB = MiB << 20;
    for (const Case& c : {
             // Free space would allow 10000 - 64 = 9936 MiB, so the ratio decides: 200 times 1
             // MiB. For the 6656-byte packet below, 200 times its size is about 1.3 MiB, so the
             // allowance of 16 MiB applies. With 10 MiB free and a reserve of 64 the answer is 0;
             // an unsigned subtraction would wrap around to a huge limit.
             Case{1 * MiB, 10000 * MiB, TiB, 200 * MiB},    // the ratio
             Case{6656, 10000 * MiB, TiB, 16 * MiB},        // a tiny packet's allowance
             Case{1 * MiB, 100 * MiB, TiB, 36 * MiB},       // free space less 64 MiB at most
             Case{1 * MiB, 10 * MiB, TiB, 0},               // a full disk
             Case{1 * MiB, 20 * MiB, 20 * MiB, 19 * MiB},   // 1 MiB of a small disk at least
             Case{1 * MiB, 100 * MiB, 400 * MiB, 80 * MiB}, // a twentieth of the disk
         }) {
        EXPECT_EQ(archive::unpackLimit(c.packet, c.freeBytes, c.diskBytes), c.limit)
            << c.packet << " " << c.freeBytes << " " << c.diskBytes;
    }
}

// The demo packet on an empty 20 MiB file system: unpacked. A packet that
// needs more than the room left: refused for that reason, WORK as it was.
TEST(UnpackLimit, ASmallDiskTakesASmallPacketAndNamesTheFreeSpaceItLacks) {
    // 20 MiB. A file system of its own lets the test set the free space exactly without filling
    // the machine's disk.
    SmallFileSystem disk(20u << 20);
    if (!disk.available()) GTEST_SKIP() << "no tmpfs to mount (needs root)";
    fs::create_directory(disk.file("WORK"));
    ASSERT_TRUE(builder::demoPacket().writePacket(disk.file("DEMO.QWK")));
    std::string error;
    EXPECT_TRUE(archive::unpackArchive(disk.file("DEMO.QWK"), disk.file("WORK"), error).ok())
        << error;

    // Written while there is still room, since the packet lies on the same small disk. Its 8 MiB
    // stay below the 16 MiB that the ratio allows any packet, so free space is the bound that
    // stops it.
    ASSERT_TRUE(
        builder::writeZip(disk.file("BIG.QWK"), {{"CONTROL.DAT", "control"},
                                                 {"MESSAGES.DAT", std::string(8u << 20, ' ')}}));
    disk.fillUpTo(3500000);
    // WORK holds the demo packet's files by now, so the comparison shows that a packet already
    // unpacked survives the refusal of the next.
    const auto before = filesOf(disk.file("WORK"));
    auto result = archive::unpackArchive(disk.file("BIG.QWK"), disk.file("WORK"), error);
    // WriteFailed and not Refused: the same packet would unpack on a disk with more room.
    EXPECT_EQ(result.status, UnpackStatus::WriteFailed);
    EXPECT_EQ(error, "Not enough free space in WORK: 3 MB free, about 10 MB needed");
    EXPECT_EQ(filesOf(disk.file("WORK")), before);
}

// A packet of some kilobytes whose member unpacks to 24 MiB.
TEST(ArchiveBomb, IsRefusedAndLeavesWorkAsItWas) {
    TempDir tmp;
    // Has the same name as the large member, so unpacking that replaced files before it had
    // counted the bytes would destroy it.
    tmp.write("WORK/MESSAGES.DAT", "the marks of the open packet");
    std::vector<ArchiveMember> members = {
        {"CONTROL.DAT", "control", MemberKind::File, ""},
        {"MESSAGES.DAT", std::string(24u << 20, ' '), MemberKind::File, ""}};
    ASSERT_TRUE(writeArchive(tmp.file("BOMB.QWK"), ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
                             ARCHIVE_FILTER_GZIP, members));
    // Keeps the number in the message below exact: 200 times 64 KiB is 13107200, less than 16 MiB,
    // so the limit is the fixed allowance of 16777216. From about 84 KB on, the ratio would set
    // another number.
    ASSERT_LT(std::filesystem::file_size(tmp.file("BOMB.QWK")), 64u << 10);
    auto before = snapshot(tmp.file("WORK"));
    std::string error;
    // The limit is 16 MiB only where the disk offers that much beyond its reserve, so 80 MiB of
    // free space is always enough; on a fuller one free space would be the smaller bound.
    auto result = archive::unpackArchive(tmp.file("BOMB.QWK"), tmp.file("WORK"), error);
    // The packet is at fault here and not the disk, hence Refused. CONTROL.DAT comes before the
    // large member and is well within the limit, yet it must not be left in WORK either.
    EXPECT_EQ(result.status, UnpackStatus::Refused);
    EXPECT_EQ(error, tmp.file("BOMB.QWK") +
                         ": member \"MESSAGES.DAT\" takes the packet past 16777216 bytes unpacked "
                         "(more than a packet expands); nothing extracted");
    EXPECT_EQ(snapshot(tmp.file("WORK")), before);
}

} // namespace
} // namespace ks::test
