// The configuration record and its files KS.CFG, KS.PTH and KS.FNT.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "model/config.h"
#include "platform/clock.h"
#include "platform/font_record.h"
#include "support/temp_dir.h"

namespace ks::model {
namespace {

// A field is read and written only as its kind.
template <class F>
concept ReadsAsI16 = requires(ConfigRecord r, F f) {
    // The expression is never run. It only has to compile, so a field of the wrong kind makes the
    // concept false.
    r.i16(f);
};
template <class F>
concept ReadsAsByte = requires(ConfigRecord r, F f) {
    r.byte(f);
};
template <class F>
concept ReadsAsFlag = requires(ConfigRecord r, F f) {
    r.flag(f);
};
template <class F>
concept ReadsAsText = requires(ConfigRecord r, F f) {
    r.text(f);
};
// These checks are made when the test is compiled, so a field whose kind is changed stops the
// build before any test runs.
static_assert(ReadsAsI16<decltype(cfg::kPickListPosition)> &&
              !ReadsAsByte<decltype(cfg::kPickListPosition)>);
static_assert(ReadsAsByte<decltype(cfg::kLeftMargin)> && !ReadsAsI16<decltype(cfg::kLeftMargin)> &&
              !ReadsAsFlag<decltype(cfg::kLeftMargin)>);
static_assert(ReadsAsFlag<decltype(cfg::kWordWrap)> && !ReadsAsByte<decltype(cfg::kWordWrap)> &&
              !ReadsAsText<decltype(cfg::kWordWrap)>);
// A plain core::Field or a bare offset has no kind and is refused, so the record can't be read at
// a raw position by mistake.
static_assert(ReadsAsText<decltype(cfg::kBbsId)> && !ReadsAsText<core::Field> &&
              !ReadsAsByte<std::size_t>);

std::uint8_t at(const std::string& bytes, std::size_t offset) {
    // at() throws past the end of the file, so a file that is too short fails the test. The cast
    // keeps 254 from coming out as -2 where char is signed.
    return static_cast<std::uint8_t>(bytes.at(offset));
}

std::int16_t i16At(const std::string& bytes, std::size_t offset) {
    // Low byte first, and the cast brings back the sign: the bytes F0 FF make 0xFFF0, which is
    // -16.
    return static_cast<std::int16_t>(at(bytes, offset) | (at(bytes, offset + 1) << 8));
}

// The NUL-terminated text at an offset of a file's bytes.
std::string zAt(const std::string& bytes, std::size_t offset) {
    return std::string(bytes.c_str() + offset);
}

// Gives the tests a temporary start directory and a record set up as at program start. setDefaults
// keeps the window and the colours set before it, so they may come first.
class ConfigFiles : public ::testing::Test {
  protected:
    // Start-up order: colours, window rectangle, defaults, default paths.
    void SetUp() override {
        record.setDefaultColours();
        record.setWindowRect(40, 100, 720, 520);
        record.setDefaults();
        record.setDefaultPaths(start.path());
    }

    std::string cfgBytes() const { return start.read("KS.CFG"); }

    test::TempDir start;
    ConfigRecord record;
};

// --- The record and its defaults ---------------------------------------------

TEST_F(ConfigFiles, SavedDefaultsSitAtTheirOffsets) {
    ASSERT_TRUE(saveConfiguration(record, start.path()));
    std::string f = cfgBytes();
    // 44 records of 128 bytes. Loading checks this length, so a save must write the whole of it,
    // the filler too.
    ASSERT_EQ(f.size(), 5632u);

    // Compares 13 bytes, to include the NUL that ends the name in the file.
    EXPECT_EQ(std::string(f.data() + 308, 13), std::string("MESSAGES.DAT\0", 13));
    EXPECT_EQ(zAt(f, 324), "DUSKELM.SIG");
    EXPECT_EQ(zAt(f, 340), "");
    EXPECT_EQ(zAt(f, 356), "*.txt");
    EXPECT_EQ(at(f, 369), 1);
    EXPECT_EQ(at(f, 370), 0);
    // The four window numbers start at the odd offset 371 and follow each other without a gap, so
    // the record is packed and can't be mapped onto an ordinary struct.
    EXPECT_EQ(i16At(f, 371), 40);
    EXPECT_EQ(i16At(f, 373), 100);
    EXPECT_EQ(i16At(f, 375), 720);
    EXPECT_EQ(i16At(f, 377), 520);
    EXPECT_EQ(at(f, 379), 140);
    EXPECT_EQ(at(f, 380), 0);
    struct Byte {
        std::size_t offset;
        int value;
    };
    const Byte bytes[] = {
        {381, 1},   {382, 0}, {383, 0},  {384, 15},  {385, 3},   {386, 4}, {387, 4}, {388, 72},
        {389, 254}, {390, 2}, {391, 30}, {392, '>'}, {393, '-'}, {394, 2}, {395, 0}, {396, 2},
        {397, 2},   {398, 0}, {399, 1},  {400, 0},   {401, 0},   {402, 0}, {403, 1}, {404, 0},
        {405, 0},   {406, 0}, {407, 0},  {408, 0},   {409, 1},   {410, 0}, {411, 0},
    };
    // One offset per byte setting: a field that is moved or gets another size shifts the ones
    // after it, and the printed offset tells where that begins.
    for (const auto& b : bytes)
        EXPECT_EQ(at(f, b.offset), b.value) << "offset " << b.offset;

    const char* paths[] = {"/QWK", "/REP", "/WORK", "/BACKUPS", "/DATABASE"};
    // Slots of 68 bytes start at 412, so slot 2, WORK, is at 412 + 2 * 68 = 548. The commands
    // checked below carry on at the same step from 752, which is slot 5.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(zAt(f, 412 + 68 * k), start.path() + paths[k]) << "path slot " << k;
    EXPECT_EQ(zAt(f, 548), start.path() + "/WORK");
    EXPECT_EQ(zAt(f, 752), "PKZIP");
    EXPECT_EQ(zAt(f, 820), "PKUNZIP");
    EXPECT_EQ(zAt(f, 888), "TELIX");
    EXPECT_EQ(zAt(f, 956), "NOTEPAD useredit.txt");
    EXPECT_EQ(zAt(f, 1024), "PCBEDIT.EXE");
    // The packet information has slots of 41 bytes from 1344: slot 7 is at 1631 and slot 8 at
    // 1672. The archiver commands are thus stored twice, here and in the path slots at 752 and
    // 820.
    EXPECT_EQ(zAt(f, 1344 + 7 * 41), "PKZIP");
    EXPECT_EQ(zAt(f, 1344 + 8 * 41), "PKUNZIP");
    for (int k : {0, 4, 6, 9, 10})
        EXPECT_EQ(zAt(f, 1344 + 41 * k), "") << "info slot " << k;
    // Reserved fields of a new record are zero; the filler is written as zero bytes.
    EXPECT_EQ(f.substr(256, 52), std::string(52, '\0'));
    EXPECT_EQ(f.substr(1840), std::string(5632 - 1840, '\0'));
}

TEST(ConfigRecord, SetDefaultsKeepsWindowAndColoursSetBefore) {
    // Setting defaults is not a full reset: the window and the colours stay, while the BBS ID is
    // emptied and the pick list mode goes back to 0.
    ConfigRecord r;
    r.setWindowRect(0, 46, 640, 388);
    r.setByte(cfg::kBackgroundColour, 1);
    r.setByte(cfg::kTagColour, 9);
    r.setText(cfg::kBbsId, "NODE");
    r.setByte(cfg::kPickListMode, 4);
    r.setDefaults();
    EXPECT_EQ(r.i16(cfg::kWindowTop), 46);
    EXPECT_EQ(r.i16(cfg::kWindowHeight), 388);
    EXPECT_EQ(r.byte(cfg::kBackgroundColour), 1);
    EXPECT_EQ(r.byte(cfg::kTagColour), 9);
    EXPECT_EQ(r.text(cfg::kBbsId), "");
    EXPECT_EQ(r.byte(cfg::kPickListMode), 0);
}

TEST(ConfigRecord, DefaultPathsLeaveTheArchiverCommandsAlone) {
    ConfigRecord r;
    // The defaults come first because they fill in the archiver commands. setDefaultPaths
    // afterwards replaces the work path but must leave the commands the user chose.
    r.setDefaults();
    r.setPacketInfo(kArchiverCommand, "ARJ a");
    r.setPacketInfo(kUnarchiverCommand, "ARJ x");
    r.setPath(kWorkPath, "/elsewhere");
    r.setDefaultPaths("/home/ks");
    EXPECT_EQ(r.path(kWorkPath), "/home/ks/WORK");
    EXPECT_EQ(r.packetInfo(kArchiverCommand), "ARJ a");
    EXPECT_EQ(r.packetInfo(kUnarchiverCommand), "ARJ x");
}

TEST(ConfigRecord, DefaultWindowRect) {
    // The window is centred from top to bottom in both cases: (480 - 388) / 2 = 46 and (768 - 520)
    // / 2 = 124.
    EXPECT_EQ(defaultWindowRect(640, 480), (WindowRect{0, 46, 640, 388}));
    EXPECT_EQ(defaultWindowRect(1024, 768), (WindowRect{40, 124, 720, 520}));
}

// --- Load configuration --------------------------------------------------------

TEST_F(ConfigFiles, MissingFileKeepsTheDefaults) {
    EXPECT_EQ(loadConfiguration(record, start.path()), LoadResult::Missing);
    // A missing file is an ordinary result, and the record keeps what it held before the call.
    EXPECT_EQ(record.text(cfg::kFolderFileName), "MESSAGES.DAT");
}

TEST_F(ConfigFiles, LengthIsCheckedInWholeRecords) {
    struct Case {
        std::size_t size;
        LoadResult result;
    };
    // The length is divided by 128 and rounded down, and the result must be 44. 5759 still gives
    // 44, 5760 gives 45 and 5631 gives 43, so a tail of up to 127 bytes is accepted.
    const Case cases[] = {
        {5632, LoadResult::Loaded},    {5700, LoadResult::Loaded},    {5759, LoadResult::Loaded},
        {5631, LoadResult::Recreated}, {5760, LoadResult::Recreated}, {0, LoadResult::Recreated},
    };
    for (const auto& c : cases) {
        std::string file(c.size, '\0');
        if (c.size >= 400) std::memcpy(file.data() + 340, "HUB", 3); // the BBS ID
        start.write("KS.CFG", file);
        ConfigRecord r;
        r.setDefaults();
        EXPECT_EQ(loadConfiguration(r, start.path()), c.result) << c.size;
        bool loaded = c.result == LoadResult::Loaded;
        // A file of the wrong length is deleted, and the record passed in keeps its defaults.
        EXPECT_EQ(start.exists("KS.CFG"), loaded) << c.size;
        EXPECT_EQ(r.text(cfg::kBbsId), loaded ? "HUB" : "") << c.size;
        // A loaded file replaces the defaults, even with empty values: the zero bytes of this file
        // make the folder file name empty.
        EXPECT_EQ(r.text(cfg::kFolderFileName), loaded ? "" : "MESSAGES.DAT") << c.size;
    }
}

TEST_F(ConfigFiles, ReservedFieldsArePreservedAndTheFillerDropped) {
    std::string file(5632, '\0');
    // The low byte of the offset is the pattern, so a shifted copy would show. Byte 300, for
    // example, holds 300 - 256 = 44.
    for (std::size_t k = 256; k < 308; ++k)
        file[k] = static_cast<char>(k);
    file[367] = 0x12;
    file[368] = 0x34;
    file[398] = 0x56;
    for (std::size_t k = 1840; k < file.size(); ++k)
        file[k] = 'F';
    start.write("ks.cfg", file); // found whatever its letter case

    ConfigRecord r;
    ASSERT_EQ(loadConfiguration(r, start.path()), LoadResult::Loaded);
    EXPECT_EQ(r.bytes()[300], 300 & 0xFF);
    // The bytes 0x12 and 0x34 at 367 and 368 are read low byte first, which gives 0x3412.
    EXPECT_EQ(r.i16(cfg::kReserved3), 0x3412);
    EXPECT_EQ(r.byte(cfg::kReserved4), 0x56);
    EXPECT_EQ(r.bytes()[cfg::kFiller], 0);

    ASSERT_TRUE(saveConfiguration(r, start.path()));
    // The save goes into the lower-case file that was already there: its filler, full of F's
    // before, is now zero.
    std::string saved = start.read("ks.cfg");
    ASSERT_EQ(saved.size(), 5632u);
    EXPECT_EQ(saved.substr(0, 1840), file.substr(0, 1840));
    EXPECT_EQ(saved.substr(1840), std::string(5632 - 1840, '\0'));
}

// --- KS.PTH ------------------------------------------------------------------

TEST_F(ConfigFiles, PathsFileIsRecordBytes412To1691) {
    record.setPath(kTerminalCommand, "minicom -D /dev/ttyS0");
    record.setPacketInfo(kBbsName, "Node BBS");
    ASSERT_TRUE(savePaths(record, start.path()));
    std::string f = start.read("KS.PTH");
    ASSERT_EQ(f.size(), 1280u);
    auto bytes = record.bytes();
    // The file is a plain copy of these 1280 bytes, so an offset in it is the record offset less
    // 412, as in the two checks below.
    EXPECT_EQ(f, std::string(bytes.begin() + 412, bytes.begin() + 1692));
    EXPECT_EQ(zAt(f, 888 - 412), "minicom -D /dev/ttyS0");
    EXPECT_EQ(zAt(f, 1344 - 412), "Node BBS");
}

TEST_F(ConfigFiles, PathsSurviveADeletedConfigFile) {
    ConfigRecord old = record;
    old.setPath(kQwkPath, start.path() + "/in");
    old.setPacketInfo(kArchiverCommand, "ARJ a -y");
    old.setPacketInfo(kUnarchiverCommand, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_TRUE(savePaths(old, start.path()));
    // One byte short of 44 records, so loading rejects and deletes the file and the paths have to
    // come from KS.PTH.
    start.write("KS.CFG", std::string(5631, '\0'));

    // Fills slot 8 to the brim, so that the bytes KS.PTH does not reach can be seen afterwards.
    record.setPacketInfo(kUnarchiverCommand, std::string(40, 'p'));
    EXPECT_EQ(loadConfiguration(record, start.path()), LoadResult::Recreated);
    EXPECT_FALSE(start.exists("KS.CFG"));
    // The paths are loaded after the configuration, because a loaded KS.CFG replaces the record
    // and would undo them.
    EXPECT_EQ(loadPaths(record, start.path()), LoadResult::Loaded);
    EXPECT_EQ(record.path(kQwkPath), start.path() + "/in");
    EXPECT_EQ(record.packetInfo(kArchiverCommand), "ARJ a -y");
    // Only the first 20 bytes of slot 8 come from the file.
    EXPECT_EQ(record.packetInfo(kUnarchiverCommand), "ABCDEFGHIJKLMNOPQRST" + std::string(20, 'p'));
    EXPECT_EQ(record.packetInfo(kMessageCount), "");
}

TEST_F(ConfigFiles, LowerCasePathsFileIsFound) {
    ConfigRecord old = record;
    old.setPath(kRepPath, "/var/rep");
    ASSERT_TRUE(savePaths(old, start.path()));
    std::string f = start.read("KS.PTH");
    // The upper-case file has to go first, or the load could find that one and the test would show
    // nothing.
    std::remove(start.file("KS.PTH").c_str());
    start.write("ks.pth", f);
    EXPECT_EQ(loadPaths(record, start.path()), LoadResult::Loaded);
    EXPECT_EQ(record.path(kRepPath), "/var/rep");
}

TEST_F(ConfigFiles, MissingPathsFileChangesNothing) {
    ConfigRecord before = record;
    EXPECT_EQ(loadPaths(record, start.path()), LoadResult::Missing);
    // Compares the whole record byte by byte, so a change outside the paths would be noticed as
    // well.
    EXPECT_TRUE(std::equal(before.bytes().begin(), before.bytes().end(), record.bytes().begin()));
}

// --- KS.FNT ------------------------------------------------------------------

TEST_F(ConfigFiles, FontFileRoundTrip) {
    platform::FontRecord font;
    font.height = -16;
    font.width = 8;
    font.weight = 700;
    font.italic = 1;
    font.charSet = 255;
    font.pitchAndFamily = 0x31;
    font.faceName = "Terminal";
    ASSERT_TRUE(saveFont(font, start.path()));

    std::string f = start.read("KS.FNT");
    // 14 records of 128 bytes, of which the font takes the first 50; the face name has the 32
    // bytes from 18 to 49 and the rest is zero.
    ASSERT_EQ(f.size(), 1792u);
    // The height is negative and has to keep its sign in two bytes, while the character set 255
    // below is an unsigned byte.
    EXPECT_EQ(i16At(f, 0), -16);
    EXPECT_EQ(i16At(f, 2), 8);
    EXPECT_EQ(i16At(f, 8), 700);
    EXPECT_EQ(at(f, 10), 1);
    EXPECT_EQ(at(f, 13), 255);
    EXPECT_EQ(at(f, 17), 0x31);
    EXPECT_EQ(zAt(f, 18), "Terminal");
    EXPECT_EQ(f.substr(50), std::string(1742, '\0'));

    platform::FontRecord back;
    ASSERT_TRUE(loadFont(back, start.path()));
    EXPECT_EQ(back, font);
}

TEST_F(ConfigFiles, MissingFontFileKeepsTheFont) {
    platform::FontRecord font;
    font.faceName = "Kept";
    // False tells the caller that nothing was read, and the font passed in stays usable.
    EXPECT_FALSE(loadFont(font, start.path()));
    EXPECT_EQ(font.faceName, "Kept");
}

// --- Directories and the start-up path check --------------------------------------

TEST_F(ConfigFiles, CreateDirectoriesMakesTheSixButNoParents) {
    // The parent directory does not exist and is not created, so this path fails and is handed
    // back to the caller.
    record.setPath(kDatabasePath, start.path() + "/missing/DATABASE");
    start.write("REP", "a file of that name"); // left alone
    auto failed = createDirectories(record, start.path());
    for (const char* d : {"QWK", "WORK", "BACKUPS", "OUTBOX"})
        EXPECT_TRUE(std::filesystem::is_directory(start.file(d))) << d;
    EXPECT_FALSE(std::filesystem::is_directory(start.file("REP")));
    EXPECT_FALSE(start.exists("missing"));
    // The list holds the one path that failed. REP is not in it, although a plain file has its
    // name, so an empty list does not prove that six directories exist.
    EXPECT_EQ(failed, (std::vector<std::string>{start.path() + "/missing/DATABASE"}));
}

TEST(ConfigPaths, WorkPathMustHoldTheStartDirectory) {
    ConfigRecord r;
    r.setPath(kWorkPath, "/home/u/ks/WORK");
    EXPECT_TRUE(workPathUnderStart(r, "/home/u/ks"));
    EXPECT_FALSE(workPathUnderStart(r, "/home/u/other"));
    r.setPath(kWorkPath, "/mnt/home/u/ks/x");
    // The check compares text only and never looks at the disk: the start directory may stand
    // anywhere within the work path.
    EXPECT_TRUE(workPathUnderStart(r, "/home/u/ks")); // anywhere in it
}

TEST(ConfigPaths, StartDirectoryMustLeaveRoomForTheLongestPath) {
    // A path slot is 68 bytes with its NUL, so 67 characters are the most it can hold. /DATABASE
    // is the longest of the default subdirectories and decides the limit for the others.
    EXPECT_TRUE(startDirectoryFits(std::string(58, 'd')));  // + "/DATABASE" = 67
    EXPECT_FALSE(startDirectoryFits(std::string(59, 'd'))); // 68
}

// --- Date and time texts --------------------------------------------------------

platform::DateTime moment(int year, int month, int day, int hour, int minute, int second) {
    platform::DateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(DateTimeText, Table) {
    struct Case {
        platform::DateTime t;
        const char* date;
        const char* time;
    };
    // Month, day and hour have no leading zero, but minutes, seconds and the two-digit year do.
    // The hour runs from 1 to 12 with no am or pm: 0 becomes 12, 13 becomes 1 and 23 becomes 11,
    // so the text alone can't tell morning from evening.
    const Case cases[] = {
        {moment(1995, 5, 17, 0, 5, 9), "5-17-95", "12:05:09"},
        {moment(1995, 12, 1, 13, 0, 0), "12-1-95", "1:00:00"},
        {moment(2005, 1, 2, 12, 30, 59), "1-2-05", "12:30:59"},
        {moment(2000, 10, 31, 23, 59, 1), "10-31-00", "11:59:01"},
        {moment(1999, 7, 4, 9, 10, 11), "7-4-99", "9:10:11"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateText(c.t), c.date);
        EXPECT_EQ(timeText(c.t), c.time);
    }
}

TEST(DateTimeText, ExpandDateAndTime) {
    platform::DateTime t = moment(1995, 5, 17, 13, 5, 9);
    struct Case {
        std::string in;
        std::string out;
    };
    // A percent sign always takes the four characters after it along. If the five are not exactly
    // %DATE or %TIME they are dropped: "100% sure" loses "% sur" and leaves "100e", and "%%DATE"
    // loses "%%DAT" and leaves "E". There is no way to write a percent sign that stays.
    const Case cases[] = {
        {"On%DATEat%TIMEok", "On5-17-95at1:05:09ok"},
        {"Written %DATE, %TIME.", "Written 5-17-95, 1:05:09."},
        {"100%", "100"},
        {"a%dateb", "ab"},
        {"100% sure", "100e"},
        {"%DAT", ""},
        {"%%DATE", "E"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandDateTime(c.in, t), c.out) << c.in;
}

TEST(DateTimeText, ExpansionIsCutAt255Characters) {
    platform::DateTime t = moment(1995, 5, 17, 13, 5, 9);
    EXPECT_EQ(expandDateTime(std::string(300, 'a'), t), std::string(255, 'a'));
    std::string many;
    for (int k = 0; k < 60; ++k)
        many += "%DATE";
    std::string expected;
    for (int k = 0; k < 60; ++k)
        expected += "5-17-95";
    // 60 dates of 7 characters would be 420. The cut at 255 keeps 36 whole dates, 252 characters,
    // and "5-1" of the next, so it can fall inside an expanded date.
    EXPECT_EQ(expandDateTime(many, t), expected.substr(0, 255));
}

} // namespace
} // namespace ks::model
