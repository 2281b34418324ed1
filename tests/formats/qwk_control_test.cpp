// CONTROL.DAT and the BBS information file <BBSID>.DAT.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "formats/current_bbs.h"
#include "model/config.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace ks::formats {
namespace {

using Lines = std::vector<std::string>;

// The last line gets its CR LF too, so an expected file can be compared byte for byte with a saved
// one.
std::string crlf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// A CONTROL.DAT of three conferences 0, 1 and 2 and the usual trailing file names.
Lines nodeControl() {
    return {"Node BBS",
            "Kingston, ON",
            "613-555-0100",
            "Sam Sysop",
            "1234,NODE",
            "01-02-1995,10:11:12",
            "JOHN DOE",
            "NODEMENU",
            "0",
            "17",
            "2",
            "0",
            "Main Board",
            "1",
            "Chat",
            "2",
            "Programming",
            "HELLO",
            "NEWS",
            "GOODBYE"};
}

// CONTROL.DAT lies in work and the information files <BBSID>.DAT in start, as two separate
// directories. The record and both lists are shared by a test's calls, so a test can fill them
// first and see whether a call replaced them or left them alone.
class BbsInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record.setDefaults();
        // Recognisable commands show in each test whether a reader kept them or replaced them, and
        // give the save and rewrite tests known text to look for.
        record.setPacketInfo(model::kArchiverCommand, "ZIP -q");
        record.setPacketInfo(model::kUnarchiverCommand, "UNZIP -o");
    }

    // The numbers come first here, although the fixture declares the names first. Entry i of one
    // list belongs to entry i of the other.
    ConferenceLists lists() { return ConferenceLists{numbers, names}; }
    void writeControl(const Lines& lines) { work.write("CONTROL.DAT", crlf(lines)); }
    bool readControl() { return readControlFile(work.path(), record, lists()); }
    std::string slot(int k) const { return record.packetInfo(k); }

    test::TempDir start, work;
    model::ConfigRecord record;
    core::StringList names{true}, numbers{true};
};

// --- BBS ID and derived names ---------------------------------------------

TEST(BbsId, IsTheTextAfterTheFirstCommaOfThePacketId) {
    struct Case {
        const char* packetId;
        const char* bbsId;
    };
    // Only the first comma separates, so "7,A,B" keeps its second one, and a comma with nothing
    // behind it gives an empty ID. The 20 letters of the last case are cut to 15.
    const Case cases[] = {
        {"1234,NODE", "NODE"},
        {"0 ,Benden", "Benden"},
        {"NODE", "NODE"}, // no comma: the whole line
        {"7,A,B", "A,B"},
        {"7,", ""},
        {"1,ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, // held in 15 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(bbsIdFromPacketId(c.packetId), c.bbsId) << c.packetId;
}

TEST(BbsId, DerivesTheOutboxAndInformationFileNames) {
    DerivedNames n = deriveNames("NODE");
    EXPECT_EQ(n.outboxFile, "NODE.MSG");
    EXPECT_EQ(n.infoFile, "NODE.DAT");
}

TEST(BbsId, AnIdWithAPathSeparatorNamesNoFile) {
    EXPECT_TRUE(isPlainBbsId("NODE"));
    EXPECT_FALSE(isPlainBbsId(""));
    EXPECT_FALSE(isPlainBbsId("../X"));
    EXPECT_FALSE(isPlainBbsId("A\\B"));
}

// A packet's ID and its messages' tags: only a plain name of at most eight
// characters names a file.
TEST(BbsId, OnlyAPlainNameOfEightCharactersIsAnId) {
    // Digits, a hyphen and an underscore are allowed beside letters, and eight characters is still
    // within the limit. TEMP is an ordinary ID, which is why the rewrite tests below protect
    // TEMP.DAT.
    for (const char* id : {"NODE", "A", "12345678", "MY-BBS_1", "TEMP"})
        EXPECT_TRUE(isPlainBbsId(id)) << id;
    // An ID becomes part of a file name, so separators, dots and wildcards are refused, and so is
    // a ninth character.
    for (const char* id : {"../../x", "../../zz", "..", ".", "A..B", "123456789", "*", "NODE?",
                           ".HIDDEN", "A\x01B", "/etc", "C:\\X"})
        EXPECT_FALSE(isPlainBbsId(id)) << id;
}

TEST(BbsState, AnIdThatIsNoPlainNameLeavesNoBbsCurrent) {
    test::TempDir start;
    model::ConfigRecord config;
    config.setDefaults();
    core::StringList numbers(false), names(false);
    BbsState bbs(config, {numbers, names}, start.path());
    // A valid ID is set first, so the empty results below show that a bad one clears the current
    // BBS instead of leaving the old one in place.
    bbs.setBbsId("NODE");
    EXPECT_EQ(bbs.outboxFileName(), "NODE.MSG");
    for (const char* hostile : {"../../zz", "VERYLONGID", "*"}) {
        bbs.setBbsId(hostile);
        EXPECT_EQ(bbs.bbsId(), "") << hostile;
        EXPECT_EQ(bbs.outboxFileName(), "") << hostile;
        // The ID in the configuration is cleared along with the derived names, so the next start
        // does not find it there.
        EXPECT_EQ(config.text(model::cfg::kBbsId), "") << hostile;
    }
    // A KS.CFG that holds such an ID: it is dropped before anything is read.
    config.setText(model::cfg::kBbsId, "../../x");
    // The ID was put straight into the record, past the check in setBbsId, so reading has to check
    // it again.
    EXPECT_FALSE(bbs.readBbsInformation());
    EXPECT_EQ(config.text(model::cfg::kBbsId), "");
}

// --- Read control file ----------------------------------------------------

TEST_F(BbsInfoTest, ReadControlFileFillsSlotsAndConferenceLists) {
    writeControl(nodeControl());
    ASSERT_TRUE(readControl());

    EXPECT_EQ(slot(model::kBbsName), "Node BBS");
    EXPECT_EQ(slot(model::kLocation), "Kingston, ON");
    EXPECT_EQ(slot(model::kDataNumber), "613-555-0100");
    EXPECT_EQ(slot(model::kSysopName), "Sam Sysop");
    EXPECT_EQ(slot(model::kPacketId), "1234,NODE");
    EXPECT_EQ(slot(model::kCreation), "01-02-1995,10:11:12");
    EXPECT_EQ(slot(model::kUserName), "JOHN DOE");
    EXPECT_EQ(slot(model::kMessageCount), "17");
    EXPECT_EQ(slot(model::kConferenceCount), "2");
    // Lines 8 and 9 are not read: the commands stay.
    EXPECT_EQ(slot(model::kArchiverCommand), "ZIP -q");
    EXPECT_EQ(slot(model::kUnarchiverCommand), "UNZIP -o");

    EXPECT_EQ(numbers.items(), (Lines{"0", "1", "2"}));
    // A name entry carries its conference number behind " - ", so it can be recognised without the
    // numbers list.
    EXPECT_EQ(names.items(), (Lines{"Main Board - 0", "Chat - 1", "Programming - 2"}));
    EXPECT_EQ(bbsIdFromPacketId(slot(model::kPacketId)), "NODE");
}

TEST_F(BbsInfoTest, ConferencesKeepFileOrderAndAreRightTrimmed) {
    // A count of "1" announces two pairs. They stay in file order, 10 before 2, and the blanks
    // behind "10" and "Zeta" are gone before the two are joined.
    writeControl(
        {"B", "", "", "", "1,X", "", "", "", "", "0", "1", "10  ", "Zeta   ", "2", "Alpha"});
    ASSERT_TRUE(readControl());
    EXPECT_EQ(numbers.items(), (Lines{"10", "2"}));
    EXPECT_EQ(names.items(), (Lines{"Zeta - 10", "Alpha - 2"}));
}

TEST_F(BbsInfoTest, ALongLineIsCutAndTheNextSlotGetsTheNextLine) {
    Lines lines = nodeControl();
    // The line has 48 characters and the slot holds 40. The other 8 must be discarded with the
    // line; if they were left in the input, "OVERFLOW" would become the location.
    lines[0] = std::string(40, 'N') + "OVERFLOW";
    writeControl(lines);
    ASSERT_TRUE(readControl());
    EXPECT_EQ(slot(model::kBbsName), std::string(40, 'N'));
    EXPECT_EQ(slot(model::kLocation), "Kingston, ON");
}

TEST_F(BbsInfoTest, AnEmptyNumberLineIsSkippedWithoutReadingAName) {
    // The count of "2" allows three rounds. The empty number uses up the second one without taking
    // a name, so the "1" after it is still read as a number, and the rounds end before conference
    // 2.
    writeControl({"B", "", "", "", "1,X", "", "", "", "", "0", "2", "0", "Main Board", "", "1",
                  "Chat", "2", "Not read"});
    ASSERT_TRUE(readControl());
    EXPECT_EQ(numbers.items(), (Lines{"0", "1"}));
    EXPECT_EQ(names.items(), (Lines{"Main Board - 0", "Chat - 1"}));
}

TEST_F(BbsInfoTest, ConferenceCountLineDecidesHowManyPairsAreRead) {
    // A count of n reads n + 1 pairs, so "4" gives five and "-1" none. The largest int must not
    // overflow when one is added; there, reading stops at the end of the file, after HELLO and
    // NEWS have been taken as a sixth pair. Text that is no integer is stored as "-1", and " 3 "
    // loses its blanks.
    struct Case {
        const char* line11;
        const char* slot10;
        Lines numbers;
    };
    // Five pairs follow, then two trailing names read as a pair for a big count.
    const Case cases[] = {
        {"1", "1", {"0", "1"}},
        {"4", "4", {"0", "1", "2", "3", "4"}},
        {"2147483647", "2147483647", {"0", "1", "2", "3", "4", "HELLO"}},
        {"-1", "-1", {}},
        {"-30000", "-30000", {}},
        {"abc", "-1", {}}, // no integer: no conferences
        {"", "-1", {}},
        {" 3 ", "3", {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        // Leftover entries go in before each case, so the cases without any conference also prove
        // that the lists are emptied.
        numbers.append("stale");
        names.append("stale - 9");
        writeControl({"B", "",  "",  "",  "1,X", "",  "",  "",  "",  "0",     c.line11, "0",
                      "A", "1", "B", "2", "C",   "3", "D", "4", "E", "HELLO", "NEWS"});
        ASSERT_TRUE(readControl()) << c.line11;
        EXPECT_EQ(slot(model::kConferenceCount), c.slot10) << c.line11;
        EXPECT_EQ(numbers.items(), c.numbers) << c.line11;
        EXPECT_EQ(names.count(), numbers.count()) << c.line11;
    }
}

TEST_F(BbsInfoTest, LinesMissingAtTheEndReadAsEmpty) {
    // The file ends before the conference count, which then reads as empty and means no
    // conferences; a short file is still a success.
    writeControl({"Short BBS", "Town", "555"});
    ASSERT_TRUE(readControl());
    EXPECT_EQ(slot(model::kBbsName), "Short BBS");
    EXPECT_EQ(slot(model::kDataNumber), "555");
    EXPECT_EQ(slot(model::kSysopName), "");
    EXPECT_EQ(slot(model::kUserName), "");
    EXPECT_EQ(slot(model::kMessageCount), "");
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(names.empty());
}

TEST_F(BbsInfoTest, AMissingNameLineAtTheEndReadsAsEmpty) {
    // The count of "0" announces one pair, but the file ends after its first line. That line is
    // taken as the number, and the missing name leaves " - Main Board".
    writeControl({"B", "", "", "", "1,X", "", "", "", "", "0", "0", "Main Board"});
    ASSERT_TRUE(readControl());
    EXPECT_EQ(numbers.items(), (Lines{"Main Board"}));
    EXPECT_EQ(names.items(), (Lines{" - Main Board"}));
}

TEST_F(BbsInfoTest, BareLineFeedsAndLowerCaseFileNameAreRead) {
    std::string text;
    // Two deviations are tested at once: line ends without CR and a file name in lower case.
    for (const auto& l : nodeControl())
        text += l + "\n";
    work.write("control.dat", text);
    ASSERT_TRUE(readControl());
    EXPECT_EQ(slot(model::kUserName), "JOHN DOE");
    EXPECT_EQ(names.get(2), "Programming - 2");
}

TEST_F(BbsInfoTest, NoControlFileReturnsFalseAndChangesNothing) {
    numbers.append("5");
    names.append("Old - 5");
    record.setPacketInfo(model::kBbsName, "Old BBS");
    // The lists may be emptied only after the file has been found, or a failed read would lose the
    // conferences of the current BBS.
    EXPECT_FALSE(readControl());
    EXPECT_EQ(slot(model::kBbsName), "Old BBS");
    EXPECT_EQ(numbers.items(), (Lines{"5"}));
    EXPECT_EQ(names.items(), (Lines{"Old - 5"}));
}

TEST_F(BbsInfoTest, ReadsARealDoorsControlFile) {
    // The test needs sample files that may not be present; without them it is skipped and does not
    // fail.
    KS_SKIP_WITHOUT_FIXTURES();
    std::string dir = test::fixturePath("RainRat+pyqwk/test_unzipped");
    ASSERT_TRUE(readControlFile(dir, record, lists()));
    EXPECT_EQ(slot(model::kBbsName), "Benden Weyr, Pern, Sagittarius Sector");
    EXPECT_EQ(slot(model::kPacketId), "0 ,Benden");
    EXPECT_EQ(bbsIdFromPacketId(slot(model::kPacketId)), "Benden");
    EXPECT_EQ(slot(model::kUserName), "CHRIS STUBBS");
    EXPECT_EQ(slot(model::kMessageCount), "0");
    // This file follows the same rule, with a count of 4 for five conferences, and its numbers
    // start at 1 instead of 0.
    EXPECT_EQ(slot(model::kConferenceCount), "4");
    EXPECT_EQ(numbers.items(), (Lines{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(names.items(), (Lines{"General Mess - 1", "FidoNet NetM - 2", "Net140.Tech - 3",
                                    "Pnw.Tech - 4", "Stoon.Sysop - 5"}));
}

// --- Read BBS information -------------------------------------------------

Lines nodeInfo() {
    Lines lines = nodeControl();
    lines[7] = "ARJ a";
    lines[8] = "ARJ x";
    return lines;
}

TEST_F(BbsInfoTest, ReadBbsInformationReadsAllElevenSlots) {
    start.write("NODE.DAT", crlf(nodeInfo()));
    std::string id = "NODE";
    ASSERT_TRUE(readBbsInformation(start.path(), id, record, lists()));
    EXPECT_EQ(id, "NODE");
    EXPECT_EQ(slot(model::kBbsName), "Node BBS");
    // Unlike readControlFile, this reader takes the commands from the file, so the ZIP commands
    // from SetUp are replaced.
    EXPECT_EQ(slot(model::kArchiverCommand), "ARJ a");
    EXPECT_EQ(slot(model::kUnarchiverCommand), "ARJ x");
    EXPECT_EQ(slot(model::kMessageCount), "17");
    EXPECT_EQ(slot(model::kConferenceCount), "2");
    EXPECT_EQ(names.items(), (Lines{"Main Board - 0", "Chat - 1", "Programming - 2"}));
}

TEST_F(BbsInfoTest, AnEmptyIdAdoptsTheFirstInformationFileCaseInsensitively) {
    Lines hub = nodeInfo();
    hub[0] = "Hub BBS";
    // The files are written in reverse order, so taking the first one means by name and not by
    // age. abc.TXT would come before both, but its extension rules it out.
    start.write("zulu.DAT", crlf(nodeInfo()));
    start.write("Hub.dat", crlf(hub));
    start.write("abc.TXT", "not an information file\r\n");
    std::string id;
    ASSERT_TRUE(readBbsInformation(start.path(), id, record, lists()));
    // The ID is passed by reference and receives the file's own spelling, "Hub", without the
    // extension.
    EXPECT_EQ(id, "Hub");
    EXPECT_EQ(slot(model::kBbsName), "Hub BBS");
}

TEST_F(BbsInfoTest, NoInformationFileReturnsFalseAndChangesNothing) {
    // The start directory is sub; NODE.DAT one level up must stay out of reach.
    start.write("sub/keep.txt", "");
    start.write("NODE.DAT", crlf(nodeInfo()));
    std::string sub = start.path() + "/sub";
    record.setPacketInfo(model::kBbsName, "Kept");
    numbers.append("3");

    // The ID, an empty ID and an ID with a path are tried in turn. Only the last could reach the
    // existing NODE.DAT one level up, and it is refused without being changed.
    std::string id = "NODE";
    EXPECT_FALSE(readBbsInformation(sub, id, record, lists()));
    std::string empty;
    EXPECT_FALSE(readBbsInformation(sub, empty, record, lists()));
    EXPECT_EQ(empty, "");
    std::string escaping = "../NODE";
    EXPECT_FALSE(readBbsInformation(sub, escaping, record, lists()));
    EXPECT_EQ(escaping, "../NODE");
    EXPECT_EQ(slot(model::kBbsName), "Kept");
    EXPECT_EQ(numbers.items(), (Lines{"3"}));
}

// --- Save BBS information -------------------------------------------------

TEST_F(BbsInfoTest, SaveReplacesLines8And9AndCopiesEveryOtherLine) {
    // A door writing bare LF ends; the copy has CR LF.
    std::string text;
    for (const auto& l : nodeControl())
        text += l + "\n";
    work.write("CONTROL.DAT", text);
    start.write("NODE.DAT", "old file\r\n");

    // The lines come from CONTROL.DAT and the two commands from the record. The old NODE.DAT is
    // replaced as a whole.
    ASSERT_TRUE(saveBbsInformation(start.path(), work.path(), "NODE", record));
    Lines expected = nodeControl();
    expected[7] = "ZIP -q";
    expected[8] = "UNZIP -o";
    EXPECT_EQ(start.read("NODE.DAT"), crlf(expected));
}

TEST_F(BbsInfoTest, SavedInformationReadsBackWithTheCommands) {
    writeControl(nodeControl());
    ASSERT_TRUE(saveBbsInformation(start.path(), work.path(), "NODE", record));
    // A second record that never held the ZIP commands is used for reading, so they can only have
    // come from the saved file.
    model::ConfigRecord other;
    other.setDefaults();
    std::string id = "NODE";
    ASSERT_TRUE(readBbsInformation(start.path(), id, other, lists()));
    EXPECT_EQ(other.packetInfo(model::kArchiverCommand), "ZIP -q");
    EXPECT_EQ(other.packetInfo(model::kUnarchiverCommand), "UNZIP -o");
    EXPECT_EQ(other.packetInfo(model::kUserName), "JOHN DOE");
}

TEST_F(BbsInfoTest, SaveOfAShortControlFileAddsNoLines) {
    writeControl({"One", "Two", "Three"});
    ASSERT_TRUE(saveBbsInformation(start.path(), work.path(), "NODE", record));
    EXPECT_EQ(start.read("NODE.DAT"), crlf({"One", "Two", "Three"}));
}

TEST_F(BbsInfoTest, SaveWithoutIdOrControlFileWritesNothing) {
    start.write("sub/keep.txt", "");
    std::string sub = start.path() + "/sub";
    // CONTROL.DAT does not exist yet, so this call fails for want of a source. It is written next,
    // which leaves the ID as the only reason for the two refusals that follow.
    EXPECT_FALSE(saveBbsInformation(sub, work.path(), "NODE", record));
    writeControl(nodeControl());
    EXPECT_FALSE(saveBbsInformation(sub, work.path(), "", record));
    EXPECT_FALSE(saveBbsInformation(sub, work.path(), "../NODE", record));
    EXPECT_FALSE(start.exists("sub/NODE.DAT"));
    EXPECT_FALSE(start.exists("sub/.DAT"));
    // From sub, "../NODE" would name this file, so its absence shows that nothing was written
    // outside.
    EXPECT_FALSE(start.exists("NODE.DAT"));
}

// --- Rewrite BBS information ----------------------------------------------

TEST_F(BbsInfoTest, RewriteKeepsThePreviousVersionAsBak) {
    std::string previous = crlf(nodeInfo());
    start.write("NODE.DAT", previous);
    // A backup from an earlier rewrite must not block the new one; it is replaced by the version
    // that was current until now.
    start.write("NODE.BAK", "older backup\r\n");
    start.write("TEMP.DAT", "stale\r\n");

    EXPECT_EQ(rewriteBbsInformation(start.path(), "NODE.DAT", record), RewriteResult::Rewritten);
    // All lines but the two commands come from NODE.DAT itself, so no CONTROL.DAT is needed.
    Lines expected = nodeInfo();
    expected[7] = "ZIP -q";
    expected[8] = "UNZIP -o";
    EXPECT_EQ(start.read("NODE.DAT"), crlf(expected));
    EXPECT_EQ(start.read("NODE.BAK"), previous);
    // TEMP.DAT is the information file of a BBS with the ID TEMP, no scratch.
    EXPECT_EQ(start.read("TEMP.DAT"), "stale\r\n");
}

TEST_F(BbsInfoTest, RewriteOfAMissingFileIsNotFoundAndChangesNothing) {
    start.write("TEMP.DAT", "stale\r\n");
    start.write("HUB.DAT", "hub\r\n");
    // The file is looked for before anything else happens: no empty NODE.DAT and no backup appear,
    // and another BBS's file is not used in its place.
    EXPECT_EQ(rewriteBbsInformation(start.path(), "NODE.DAT", record), RewriteResult::NotFound);
    EXPECT_FALSE(start.exists("NODE.DAT"));
    EXPECT_FALSE(start.exists("NODE.BAK"));
    EXPECT_EQ(start.read("TEMP.DAT"), "stale\r\n"); // a BBS's information file
    EXPECT_EQ(start.read("HUB.DAT"), "hub\r\n");
}

TEST_F(BbsInfoTest, RewriteNeverReachesOutOfTheStartDirectory) {
    start.write("sub/keep.txt", "");
    start.write("HUB.DAT", "hub\r\n");
    // Seen from sub, this path leads to a file that exists, so NotFound comes from the refused
    // name and not from a missing file.
    EXPECT_EQ(rewriteBbsInformation(start.path() + "/sub", "../HUB.DAT", record),
              RewriteResult::NotFound);
    EXPECT_EQ(start.read("HUB.DAT"), "hub\r\n");
    EXPECT_FALSE(start.exists("HUB.BAK"));
}

} // namespace
} // namespace ks::formats
