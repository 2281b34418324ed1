/*
 * Checks packing a database, from the age of a single message to the files left on disk. A date
 * becomes an age in days, keepMessage weighs age, read state and marks against the options, and
 * PackRun copies the messages to keep, step by step, then leaves the old file as backup. The run
 * tests compare whole files byte for byte, also after a cancel or a failed write.
 */
#include "databases/pack.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "support/temp_dir.h"

namespace ks::databases {
namespace {

using test::Msg;

// Early January puts last month in last year, so an age worked out from month numbers alone would
// come out wrong.
const platform::DateTime kToday{2027, 1, 5};

TEST(MessageAgeTest, WholeDatesWithATwoDigitYearWindowAndRealCalendarDays) {
    struct Case {
        const char* date;
        std::optional<long> age;
    };
    // An age below zero is a date still to come. From 02-28-24 to 03-01-24 the age falls by two
    // because of 29 February. Year 37 is read as 2037, ten years ahead, and 38 as 1938. Impossible
    // days and months, and text without separators, give no age at all, which is not the same as
    // age 0.
    const Case cases[] = {
        {"01-05-27", 0},
        {"01-04-27", 1},
        {"12-31-26", 5}, // December seen in January
        {"01-05-26", 365},
        {"12-05-26", 31},
        {"11-05-26", 61}, // last year's same month is old
        {"02-28-24", 1042},
        {"03-01-24", 1040},
        {"01-06-27", -1}, // 2024 is a leap year
        {"01-05-99", 10227},
        {"01-05-76", 18628}, // 1999, 1976
        {"01-05-37", -3653},
        {"01-05-38", 32507}, // at most ten years ahead: 2037, 1938
        {"02-29-25", std::nullopt},
        {"13-01-26", std::nullopt},
        {"ab-cd-ef", std::nullopt},
        {"00-10-26", std::nullopt},
        {"01-00-26", std::nullopt},
        {"010526  ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageAgeDays(c.date, kToday), c.age) << c.date;
}

// The first 128 bytes of a record are its header, which is all keepMessage gets to see.
std::string header(const Msg& m) {
    return test::record(m).substr(0, 128);
}

bool keeps(const Msg& m, PackOptions options) {
    // A named string, because the view passed on the next line points into its bytes and needs
    // them alive during the call.
    auto h = header(m);
    return keepMessage({reinterpret_cast<const std::uint8_t*>(h.data()), h.size()}, options);
}

TEST(PackedTextTest, CountsInThousandsAndOneMessageAlone) {
    EXPECT_EQ(packedText("DB01", 1204, 96), "DB01 packed: 1,204 messages kept, 96 removed");
    EXPECT_EQ(packedText("Mail", 1, 1234567), "Mail packed: 1 message kept, 1,234,567 removed");
    EXPECT_EQ(packedText("Mail", 0, 0), "Mail packed: 0 messages kept, 0 removed");
}

TEST(KeepMessageTest, EachOptionDeletesItsKindAndKeepMarksAlwaysSurvive) {
    // The three flags delete read, marked and old messages in that order; the number after them is
    // the age limit in days, which counts only with the third flag on.
    PackOptions all{true, true, true, 30, kToday};
    PackOptions none{false, false, false, 30, kToday};
    PackOptions marked{false, true, false, 30, kToday};
    PackOptions days0{false, false, true, 0, kToday};
    // readOld is both read and past 30 days, keptReadOld is the same but with a K mark, markedNew
    // is dated today, and fresh is unread and one day old.
    const Msg readOld{"r", 0, '-', ' ', "01-01-20"}, keptReadOld{"k", 0, '*', 'K', "01-01-20"},
        markedNew{"d", 0, ' ', 'D', "01-05-27"}, fresh{"f", 0, ' ', ' ', "01-04-27"};
    EXPECT_TRUE(keeps(keptReadOld, all));
    EXPECT_FALSE(keeps(readOld, all));
    EXPECT_FALSE(keeps(markedNew, all));
    EXPECT_TRUE(keeps(fresh, all));
    for (const auto& m : {readOld, keptReadOld, markedNew, fresh})
        EXPECT_TRUE(keeps(m, none)) << m.subject;
    EXPECT_TRUE(keeps(readOld, marked));
    EXPECT_FALSE(keeps(markedNew, marked));
    // Delete Days 0: a day old is older.
    EXPECT_FALSE(keeps(fresh, days0));
    // Dated today, its age of 0 is not more than 0, and its D mark does not count while that flag
    // is off.
    EXPECT_TRUE(keeps(markedNew, days0));
    // This status character counts as read, just as '-' does.
    EXPECT_FALSE(keeps({"`", 0, '`', ' ', "01-05-27"}, {true, false, false, 30, kToday}));
}

class PackRunTest : public ::testing::Test {
  protected:
    // Runs a pack to its end and returns its status. By default only marked messages are deleted.
    // The counts are copied to the fixture because the run itself is gone when this returns.
    PackRun::Status pack(PackOptions options = {false, true, false, 30, kToday}) {
        PackRun run(dir.path(), "My Base", options);
        while (run.step()) {
        }
        kept = run.firstCount();
        deleted = run.secondCount();
        return run.status();
    }
    ks::test::TempDir dir;
    long kept = 0, deleted = 0;
};

TEST_F(PackRunTest, DeleteMarkedRemovesExactlyTheDMessagesAndLeavesTheOldFileAsBackup) {
    std::vector<std::string> records{test::record({"a"}), test::record({"b", 0, ' ', 'D'}),
                                     test::record({"c", 0, '-', 'K', "01-01-90", "ALL", 4}),
                                     test::record({"d", 0, ' ', 'D'}), test::record({"e"})};
    std::string old = test::folderFile("My Base", records);
    dir.write("MY_BASE_.DB", old);
    ASSERT_EQ(pack(), PackRun::Status::Packed);
    EXPECT_EQ(dir.read("MY_BASE_.DB"),
              test::folderFile("My Base", {records[0], records[2], records[4]}));
    EXPECT_EQ(dir.read("MY_BASE_.BAK"), old);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(deleted, 2);
}

TEST_F(PackRunTest, NoOptionCopiesSoundMessagesDropsDamagedOnesAndPackingTwiceKeepsOneBackup) {
    // The middle record claims 0 blocks. It is left out although no option asks for any deletion,
    // and the sound record after it is still found.
    std::vector<std::string> records{test::record({"a"}), test::damagedRecord("0", 1),
                                     test::record({"b"})};
    std::string first = test::folderFile("My Base", records);
    dir.write("MY_BASE_.DB", first);
    ASSERT_EQ(pack({false, false, false, 30, kToday}), PackRun::Status::Packed);
    std::string packed = test::folderFile("My Base", {records[0], records[2]});
    EXPECT_EQ(dir.read("MY_BASE_.DB"), packed);
    EXPECT_EQ(dir.read("MY_BASE_.BAK"), first);
    // The second pack removes nothing but still replaces the backup, so the file with the damaged
    // record is no longer kept anywhere.
    ASSERT_EQ(pack({false, false, false, 30, kToday}), PackRun::Status::Packed);
    EXPECT_EQ(dir.read("MY_BASE_.BAK"), packed);
    EXPECT_EQ(dir.read("MY_BASE_.DB"), packed);
}

// Cancelled after its first slice, or before it began: the database and its
// backup are byte for byte as they were, and no temporary is left.
TEST_F(PackRunTest, ACancelledPackLeavesEveryFileAsItWas) {
    std::vector<std::string> records;
    // Enough messages that one step does not finish the pack; otherwise the round with one slice
    // would have nothing left to cancel.
    for (int i = 0; i < 3000; ++i)
        records.push_back(test::record({"m" + std::to_string(i), 0, ' ', i % 2 ? 'D' : ' '}));
    const std::string old = test::folderFile("My Base", records);
    for (int slices : {0, 1}) {
        dir.write("MY_BASE_.DB", old);
        dir.write("MY_BASE_.BAK", "an older backup");
        PackRun run(dir.path(), "My Base", {false, true, false, 30, kToday});
        for (int i = 0; i < slices; ++i)
            ASSERT_TRUE(run.step());
        run.cancel();
        // After a cancel a further step does no work and reports that the run is over.
        EXPECT_FALSE(run.step());
        EXPECT_EQ(run.status(), PackRun::Status::Cancelled);
        EXPECT_EQ(dir.read("MY_BASE_.DB"), old);
        EXPECT_EQ(dir.read("MY_BASE_.BAK"), "an older backup");
        std::size_t files = 0;
        // Counts whatever is in the directory, so a leftover would be noticed under any name.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 2u) << "no temporary left";
    }
}

TEST_F(PackRunTest, MissingDatabaseIsSkipped) {
    EXPECT_EQ(pack(), PackRun::Status::NoFile);
    // With no database to save, no backup may appear either.
    EXPECT_FALSE(dir.exists("MY_BASE_.BAK"));
}

TEST_F(PackRunTest, AFailedWriteAtAnyPointLeavesTheOldDatabaseAndABackup) {
    std::vector<std::string> records;
    // Large enough for the copy to be written in several batches.
    for (int i = 0; i < 1000; ++i)
        records.push_back(test::record(
            {"m" + std::to_string(i), 0, ' ', i % 3 == 0 ? 'D' : ' ', "03-14-95", "ALL", 30}));
    std::string old = test::folderFile("My Base", records);
    // A valid backup that differs from the current database, so the check below can tell which of
    // the two it finds.
    std::string earlier = test::folderFile("My Base", {records[0]});
    // Each round makes a later write fail, and the loop ends with the first n that the pack
    // finishes without reaching.
    for (int n = 1;; ++n) {
        // Both files are put back every round, as a failed pack may already have replaced the
        // backup.
        dir.write("MY_BASE_.DB", old);
        dir.write("MY_BASE_.BAK", earlier);
        core::failNthSaveWrite(n);
        auto status = pack();
        // Switched off at once, so that an unused failure cannot strike a later save.
        core::failNthSaveWrite(0);
        if (status == PackRun::Status::Packed) {
            EXPECT_GE(n, 4) << "the name record and three batches of records";
            break;
        }
        ASSERT_EQ(status, PackRun::Status::Failed) << n;
        EXPECT_EQ(dir.read("MY_BASE_.DB"), old) << n;
        std::string backup = dir.read("MY_BASE_.BAK");
        // Which one it is depends on whether the failure came before or after the backup was
        // replaced; a partly written backup would equal neither.
        EXPECT_TRUE(backup == old || backup == earlier) << n;
    }
}

} // namespace
} // namespace ks::databases
