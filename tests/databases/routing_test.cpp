/*
 * Checks how the messages of a packet are copied into database files or left in the inbox, and
 * that an interrupted run can be taken up again without losing or doubling mail. A fixture writes
 * WORK/MESSAGES.DAT, steps a RoutingRun to its end and compares the resulting files with bytes
 * built in memory. Routes, questions asked and texts told live in the fixture and carry over
 * between runs, so a test clears what it wants to count afresh. A derived fixture adds failed
 * writes, a killed process and a full disk, each followed by a second run, and cancelling, which
 * must change no file.
 */
#include "databases/routing.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "base_fixture.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "folders/database_list.h"
#include "support/small_file_system.h"
#include "support/temp_dir.h"

namespace ks::databases {
namespace {

using test::Msg;

// The longer number is learned first, so a lookup by prefix or substring would meet "General - 12"
// while asked for "General - 1" and answer TWELVE. Letter case is ignored in the comparison, but a
// key cut short or one digit longer finds nothing.
TEST(RouteListTest, KeysMatchWholeSoAConferenceNeverTakesTheRouteOfALongerNumber) {
    RouteList routes;
    routes.learn("NODE : General - 12", "TWELVE");
    routes.learn("NODE : General - 1", "ONE");
    EXPECT_EQ(routes.destination("NODE : General - 1"), "ONE");
    EXPECT_EQ(routes.destination("node : general - 12"), "TWELVE");
    EXPECT_EQ(routes.destination("NODE : General - 100"), std::nullopt);
    EXPECT_EQ(routes.destination("NODE : General - "), std::nullopt);
}

TEST(RouteListTest, FileHoldsKeysAndDestinationsAlternatingOneCrLfLineEach) {
    ks::test::TempDir dir;
    RouteList routes;
    routes.learn("NODE : Chat - 3", "Chat base");
    routes.learn("NODE : Local - 1", "INBOX");
    ASSERT_TRUE(routes.save(dir.path()).ok());
    EXPECT_EQ(dir.read("KS.RTE"), "NODE : Chat - 3\r\nChat base\r\nNODE : Local - 1\r\nINBOX\r\n");

    RouteList loaded;
    loaded.load(dir.path());
    EXPECT_EQ(loaded.entries(), routes.entries());
    // setDestination changes a known key and reports false for an unknown one without adding it,
    // which is why keys() still has two entries afterwards.
    EXPECT_TRUE(loaded.setDestination("NODE : Chat - 3", "INBOX"));
    EXPECT_FALSE(loaded.setDestination("NODE : Chat - 30", "X"));
    EXPECT_EQ(loaded.keys(), (std::vector<std::string>{"NODE : Chat - 3", "NODE : Local - 1"}));

    RouteList none;
    // A directory that does not exist counts as no routes learned yet, not as an error.
    none.load(dir.file("nowhere"));
    EXPECT_TRUE(none.empty());
}

// Numbers and names run in parallel: entry i of one belongs to entry i of the other. A name
// already carries its number, and the route key is "NODE : " followed by that name, so conference
// 12 is looked up as "NODE : Chat - 12".
class RoutingRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto [number, name] :
             {std::pair{1, "General - 1"}, {12, "Chat - 12"}, {3, "Ads - 3"}}) {
            numbers.append(std::to_string(number));
            names.append(name);
        }
    }

    // The run done to the end; every question answered from `answers` (a
    // missing answer is Cancel).
    RoutingRun run(std::map<std::string, std::optional<std::string>> answers, bool personal = false,
                   std::size_t batchBytes = kRoutingBatchBytes) {
        return runIn(dir.path(), std::move(answers), personal, batchBytes);
    }
    RoutingRun runIn(const std::string& home,
                     std::map<std::string, std::optional<std::string>> answers,
                     bool personal = false, std::size_t batchBytes = kRoutingBatchBytes) {
        RoutingInput input{home + "/WORK",   home,     "NODE",    "JOE USER",
                           {numbers, names}, personal, batchBytes};
        // Both callbacks write into the fixture, so a test can check afterwards what was asked, in
        // which order, and what was reported.
        RoutingRun task(
            input, routes,
            [this, answers](const std::string& key) {
                asked.push_back(key);
                auto found = answers.find(key);
                return found == answers.end() ? std::nullopt : found->second;
            },
            [this](const std::string& text) { told.push_back(text); });
        // step() does one slice and returns true while more remains; the work is in the condition,
        // so the body stays empty.
        while (task.step()) {
        }
        return task;
    }

    // A routed copy differs from the packet's record in four header bytes, where the packet's ID
    // is put in. Four characters replace four, so the record keeps its length and the blocks after
    // it stay aligned.
    std::string tagged(std::string record) {
        record.replace(100, 4, "NODE");
        return record;
    }

    ks::test::TempDir dir;
    core::StringList numbers{false}, names{false};
    RouteList routes;
    std::vector<std::string> asked, told;
};

// Five messages from three conferences bring three questions, in the order the conferences first
// turn up. The first count is the messages copied to databases (g1, g2, c1, c2), the second those
// left in the inbox (a1).
TEST_F(RoutingRunTest, AsksOncePerNewPairCopiesByteForByteAndLearnsTheRoutes) {
    std::vector<std::string> records{
        test::record({"g1", 1}), test::record({"c1", 12, ' ', ' ', "03-14-95", "ALL", 3}),
        test::record({"a1", 3}), test::record({"g2", 1}), test::record({"c2", 12})};
    dir.write("WORK/MESSAGES.DAT", test::packetFile(records));

    auto task = run({{"NODE : General - 1", "Gen Base"},
                     {"NODE : Chat - 12", "Chat"},
                     {"NODE : Ads - 3", "INBOX"}});

    EXPECT_EQ(asked, (std::vector<std::string>{"NODE : General - 1", "NODE : Chat - 12",
                                               "NODE : Ads - 3"}));
    EXPECT_EQ(task.firstCount(), 4);
    EXPECT_EQ(task.secondCount(), 1);
    EXPECT_TRUE(task.createdDatabase());
    // The file name is made from the database name: upper case, a space turned into an underscore,
    // and filled up or cut to eight characters. "Gen Base" gives GEN_BASE, "Chat" gives CHAT____.
    // The name as typed is kept in the file's first record.
    EXPECT_EQ(dir.read("GEN_BASE.DB"),
              test::folderFile("Gen Base", {tagged(records[0]), tagged(records[3])}));
    EXPECT_EQ(dir.read("CHAT____.DB"),
              test::folderFile("Chat", {tagged(records[1]), tagged(records[4])}));
    EXPECT_EQ(dir.read("KS.RTE"), "NODE : General - 1\r\nGen Base\r\nNODE : Chat - "
                                  "12\r\nChat\r\nNODE : Ads - 3\r\nINBOX\r\n");
    EXPECT_TRUE(told.empty());

    // The next packet of the same BBS: no questions, appended after the first.
    asked.clear();
    dir.write("WORK/MESSAGES.DAT",
              test::packetFile({test::record({"g3", 1}), test::record({"a2", 3})}));
    RouteList reloaded;
    reloaded.load(dir.path());
    // The routes in memory are replaced by those read back from KS.RTE, so it is the file that has
    // to answer for the second packet.
    routes = reloaded;
    auto second = run({});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(second.firstCount(), 1);
    EXPECT_EQ(second.secondCount(), 1);
    EXPECT_EQ(test::subjects(dir.file("GEN_BASE.DB")),
              (std::vector<std::string>{"g1", "g2", "g3"}));
}

// A cancelled question is stored as a route to INBOX, so the second message of the pair does not
// ask again and neither will a later packet. INBOX is a marker and gets no database file of its
// own.
TEST_F(RoutingRunTest, CancelledQuestionLeavesThePairInTheInboxForGood) {
    dir.write("WORK/MESSAGES.DAT",
              test::packetFile({test::record({"g1", 1}), test::record({"g2", 1})}));
    auto task = run({});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(task.firstCount(), 0);
    EXPECT_EQ(task.secondCount(), 2);
    EXPECT_EQ(dir.read("KS.RTE"), "NODE : General - 1\r\nINBOX\r\n");
    EXPECT_FALSE(dir.exists("INBOX.DB"));
}

// Three rules meet here. The addressee is matched as a part of the field and with its letter case,
// so "TO JOE USER" is personal and "Joe User" is not. A conference routed to INBOX wins over the
// personal rule, so "mine ad" stays behind although it is addressed to the user.
TEST_F(RoutingRunTest, PersonalMailGoesToPersonalUnlessItsConferenceStaysInTheInbox) {
    routes.learn("NODE : General - 1", "Gen Base");
    routes.learn("NODE : Ads - 3", "INBOX");
    dir.write(
        "WORK/MESSAGES.DAT",
        test::packetFile({test::record({"mine", 1, ' ', ' ', "03-14-95", "TO JOE USER"}),
                          test::record({"theirs", 1}),
                          test::record({"mine ad", 3, ' ', ' ', "03-14-95", "JOE USER"}),
                          test::record({"other case", 1, ' ', ' ', "03-14-95", "Joe User"})}));
    auto task = run({}, true);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(test::subjects(dir.file("PERSONAL.DB")), (std::vector<std::string>{"mine"}));
    // A database made for personal mail starts with a 128-byte name record like the others; the
    // messages follow it.
    EXPECT_EQ(dir.read("PERSONAL.DB").substr(0, 128), folders::nameRecord("PERSONAL"));
    EXPECT_EQ(test::subjects(dir.file("GEN_BASE.DB")),
              (std::vector<std::string>{"theirs", "other case"}));
    EXPECT_EQ(task.firstCount(), 3);
    EXPECT_EQ(task.secondCount(), 1);
}

// The damaged records lie between two good ones, so the run has to find its place again to reach
// g2. They add to neither count, which leaves a sum of 2.
TEST_F(RoutingRunTest, DamagedRecordsCountNeitherWayAndTheIndexOfAReceivingBaseIsDiscarded) {
    routes.learn("NODE : General - 1", "Gen Base");
    dir.write("GEN_BASE.DB", test::folderFile("Gen Base", {}));
    // An index describes the file as it was before the append, so it has to go once the database
    // receives mail.
    dir.write("GEN_BASE.NDX", "stale");
    dir.write("WORK/MESSAGES.DAT",
              test::packetFile({test::record({"g1", 1}), test::damagedRecord("0", 1),
                                test::damagedRecord("300", 3), test::record({"g2", 1})}));
    auto task = run({});
    EXPECT_EQ(task.firstCount() + task.secondCount(), 2);
    EXPECT_EQ(test::subjects(dir.file("GEN_BASE.DB")), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_FALSE(dir.exists("GEN_BASE.NDX"));
}

TEST_F(RoutingRunTest, AMessageLongerThanTheBodyBufferArrivesByteForByte) {
    // 200 blocks: more than the reader shows uncut, and a message all the same,
    // as the quick index lists it.
    routes.learn("NODE : General - 1", "Gen Base");
    builder::SampleMessage longMessage;
    longMessage.subject = "long";
    longMessage.conference = 1;
    longMessage.rawBody.emplace();
    // 199 blocks of 127 letters and a line end, plus the header block, make 200 blocks or 25,600
    // bytes. The letter changes from block to block, so a block dropped, repeated or swapped with
    // its neighbour shows in the comparison.
    for (int i = 0; i < 199; ++i)
        *longMessage.rawBody += std::string(127, static_cast<char>('a' + i % 26)) + '\xE3';
    const std::string record = builder::messageRecord(longMessage);
    // Checks the sample itself first: the size and the block count in the header must agree, or
    // the comparison further down would say nothing about long messages.
    ASSERT_EQ(record.size(), 200u * 128);
    ASSERT_EQ(record.substr(116, 6), "200   ");
    const std::vector<std::string> records{test::record({"g1", 1}), record,
                                           test::record({"g2", 1})};
    dir.write("WORK/MESSAGES.DAT", test::packetFile(records));
    auto task = run({});
    EXPECT_EQ(task.firstCount(), 3);
    EXPECT_EQ(
        dir.read("GEN_BASE.DB"),
        test::folderFile("Gen Base", {tagged(records[0]), tagged(records[1]), tagged(records[2])}));
}

// KS.RTD: spans merge where they touch, the record reads back what it
// wrote, a damaged one is none, and only the newest packets are kept.
TEST(RoutingRecordTest, ReadsBackWhatItWroteAndKeepsTheNewestPackets) {
    // A span runs from its first byte up to, but not including, its last number. Adding 384 to 640
    // touches both neighbours and turns three spans into one, 128 to 768; the one at 1024 stays
    // apart because nothing covers 768 to 1024.
    MessageSpans spans;
    spans.add(128, 384);
    spans.add(640, 768);
    spans.add(384, 640); // fills the gap
    spans.add(1024, 1152);
    EXPECT_EQ(spans.spans(), (std::map<std::uint64_t, std::uint64_t>{{128, 768}, {1024, 1152}}));
    EXPECT_TRUE(spans.contains(128));
    EXPECT_TRUE(spans.contains(767));
    EXPECT_FALSE(spans.contains(768));
    EXPECT_FALSE(spans.contains(0));

    RoutingRecord record;
    // entryFor makes the entry if there is none and hands back a reference, so what is set on it
    // here lands in the record that is formatted below.
    PacketRouting& entry = record.entryFor({"NODE", 4096, 0xfeedu});
    entry.done = spans;
    entry.pending.push_back({"GEN_BASE.DB", 256, 512, 0xabcu, spans});
    // Sizes and offsets are written in decimal, the last number of a packet or pending line in
    // hexadecimal without a prefix: 0xfeed becomes "feed". The span lines belong to the pending
    // line above them, as the done lines belong to their packet.
    const std::string text = record.format();
    EXPECT_EQ(text, "ks-routed 1\npacket 4096 feed NODE\ndone 128 768\ndone 1024 1152\n"
                    "pending 256 512 abc GEN_BASE.DB\nspan 128 768\nspan 1024 1152\n");
    auto back = RoutingRecord::parse(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->packets() == record.packets());
    // Four ways to be damaged: the last line end missing, as after a write cut short; another
    // number in the first line, whose 12 bytes substr(12) skips; a done line with no packet before
    // it; and words where numbers belong.
    for (const std::string& bad :
         {text.substr(0, text.size() - 1), "ks-routed 2\n" + text.substr(12),
          std::string("ks-routed 1\ndone 1 2\n"), std::string("ks-routed 1\npacket x y NODE\n")})
        EXPECT_FALSE(RoutingRecord::parse(bad)) << bad;

    for (std::uint64_t i = 0; i < kKeptPackets + 3; ++i)
        record.entryFor({"NODE", i, i});
    ASSERT_EQ(record.packets().size(), kKeptPackets);
    // The entry of size 4096 was there first, then came kKeptPackets + 3 more, so four have to go:
    // that one and those of sizes 0, 1 and 2. The oldest left is 3.
    EXPECT_EQ(record.packets().front().packet.size, 3u);
}

std::string contents(const std::string& path) {
    // A missing file gives a text that no expected content equals, so a comparison fails plainly
    // instead of reading an empty optional.
    return core::readFile(path).value_or("(missing)");
}

// A packet of two databases' mail, two records a batch: six appends.
class RoutingFaultTest : public RoutingRunTest {
  protected:
    // The destinations are learned beforehand, so no run here stops to ask.
    void SetUp() override {
        RoutingRunTest::SetUp();
        routes.learn("NODE : General - 1", "Gen Base");
        routes.learn("NODE : Chat - 12", "Chat");
        routes.learn("NODE : Ads - 3", "INBOX");
        for (int i = 0; i < 12; ++i) {
            // The conferences take turns 1, 12, 3, so neighbouring messages go to different
            // places. Of twelve messages four go to Gen Base (m0, m3, m6, m9), four to Chat and
            // four stay in the inbox; gen and chat keep the expected copies in packet order.
            int conference = i % 3 == 2 ? 3 : (i % 3 == 0 ? 1 : 12);
            records.push_back(test::record({"m" + std::to_string(i), conference}));
            if (conference == 1) gen.push_back(tagged(records.back()));
            if (conference == 12) chat.push_back(tagged(records.back()));
        }
    }
    void writePacket(const std::string& home) {
        std::filesystem::create_directories(home + "/WORK");
        ASSERT_TRUE(core::saveFile(home + "/WORK/MESSAGES.DAT", test::packetFile(records)));
    }
    RoutingRun route(const std::string& home) { return runIn(home, {}, false, 2 * 128); }
    // Each database holds its name record and whole records of its mail, in
    // order, each once: the first `n` of them.
    void expectWholePrefixes(const std::string& home, const std::string& when) {
        for (auto [file, name, all] : {std::tuple{"GEN_BASE.DB", "Gen Base", &gen},
                                       std::tuple{"CHAT____.DB", "Chat", &chat}}) {
            auto bytes = core::readFile(home + "/" + file);
            if (!bytes) continue; // not made yet
            bool whole = false;
            // Starts at 0, since a file holding just its name record is a proper state to stop in.
            // Half a record, a gap or a doubled message matches no n.
            for (std::size_t n = 0; n <= all->size() && !whole; ++n)
                whole = *bytes ==
                        test::folderFile(name, {all->begin(), all->begin() + static_cast<long>(n)});
            EXPECT_TRUE(whole) << file << " is no whole prefix of its mail, " << when << ", "
                               << bytes->size() << " bytes";
        }
    }
    void expectAllRoutedOnce(const std::string& home, const std::string& when) {
        EXPECT_TRUE(contents(home + "/GEN_BASE.DB") == test::folderFile("Gen Base", gen)) << when;
        EXPECT_TRUE(contents(home + "/CHAT____.DB") == test::folderFile("Chat", chat)) << when;
    }
    // The count of writes is shared by the whole process. A failed ASSERT leaves a test early, so
    // it is switched off here too, or the next test would inherit the failure.
    void TearDown() override { core::failNthSaveWrite(0); }
    // A start directory of its own for each run; on a tmpfs where one can be
    // had, since every save is flushed to the disk.
    std::string freshHome() {
        const std::string root = scratch.available() ? scratch.path() : dir.path();
        std::string home = root + "/run" + std::to_string(++runs);
        std::filesystem::create_directories(home);
        return home;
    }

    ks::test::SmallFileSystem scratch{64 << 20};
    int runs = 0;
    std::vector<std::string> records, gen, chat;
};

// Each round makes the next write fail in a new directory, until the number lies beyond the last
// write and the run completes. That way the writes are covered one by one without the test knowing
// how many there are.
TEST_F(RoutingFaultTest, AFullDiskAtAnyWriteStopsWholeAndTheNextOpenRoutesOnlyTheRest) {
    for (int failing = 1;; ++failing) {
        const std::string home = freshHome();
        writePacket(home);
        told.clear();
        core::failNthSaveWrite(failing);
        auto first = route(home);
        // Switched off before the second run, which has to find a working disk.
        core::failNthSaveWrite(0);
        if (first.completed()) {
            // Past the last write: the run was never hurt.
            EXPECT_TRUE(told.empty());
            // A run with six appends makes at least six writes; a smaller number would mean that
            // some of them escaped the failure.
            EXPECT_GT(failing, 6);
            expectAllRoutedOnce(home, "unhurt");
            break;
        }
        const std::string when = "write " + std::to_string(failing);
        ASSERT_EQ(told.size(), 1u) << when;
        EXPECT_NE(told[0].find("Routing stopped:"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("(No space left on device)"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(kRoutingStoppedText), std::string::npos);
        // Before resuming, what was left behind must already be readable: complete records and no
        // torn tail.
        expectWholePrefixes(home, when);
        auto second = route(home);
        EXPECT_TRUE(second.completed()) << when;
        expectAllRoutedOnce(home, when);
        // And once more: nothing is left to route.
        auto third = route(home);
        EXPECT_EQ(third.firstCount(), 0) << when;
        expectAllRoutedOnce(home, when);
    }
}

TEST_F(RoutingFaultTest, KilledAtAnyWriteTheNextOpenRoutesOnlyTheRest) {
    for (int killing = 1;; ++killing) {
        const std::string home = freshHome();
        writePacket(home);
        // SIGKILL cannot be caught, so the run that is to die needs a process of its own. The
        // child works on a copy of the fixture; the files are what the two share.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            core::killAtNthSaveWrite(killing);
            // The child leaves by _exit, which runs no destructors and no exit handlers, so it
            // cannot clear away directories the parent still needs.
            auto task = route(home);
            ::_exit(task.completed() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string when = "write " + std::to_string(killing);
        // A normal exit means the child made fewer writes than the number it was to die at, so the
        // search is over.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << when;
            EXPECT_GT(killing, 6);
            expectAllRoutedOnce(home, "not killed");
            break;
        }
        // Any other signal would be a crash of the routing itself and must not pass for the
        // planned kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when;
        auto again = route(home);
        EXPECT_TRUE(again.completed()) << when;
        // The parent's run has nothing to report: it picks up from what is on the disk, with no
        // sign from the child.
        EXPECT_TRUE(told.empty()) << when;
        expectAllRoutedOnce(home, when);
    }
}

TEST_F(RoutingFaultTest, AFullFileSystemStopsAtTheFirstBatchThatDoesNotFit) {
    ks::test::SmallFileSystem disk(1 << 20);
    if (!disk.available()) GTEST_SKIP() << "no tmpfs to mount (needs root)";
    // Large records: 40 of 64 blocks each, two to a batch.
    records.clear(), gen.clear(), chat.clear();
    builder::SampleMessage big;
    big.conference = 1;
    // 63 body blocks and one header block make 64 blocks, 8,192 bytes. Forty such messages are
    // 327,680 bytes, and a batch of 2 * 64 * 128 bytes takes two.
    big.rawBody = std::string(63 * 128 - 1, 'x') + '\xE3';
    for (int i = 0; i < 40; ++i) {
        big.subject = "big " + std::to_string(i);
        records.push_back(builder::messageRecord(big));
        gen.push_back(tagged(records.back()));
    }
    writePacket(disk.path());
    // Made while there is still room, so the disk runs full on appended mail and not on the name
    // record.
    ASSERT_TRUE(folders::createDatabase(disk.path(), "Gen Base") == folders::CreateResult::Created);
    // Room for the packet and about a third of its copy.
    disk.fillUpTo(100 * 1024);
    auto first = runIn(disk.path(), {}, false, 2 * 64 * 128);
    EXPECT_FALSE(first.completed());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("(No space left on device)"), std::string::npos) << told[0];
    expectWholePrefixes(disk.path(), "full");
    auto partial = core::fileSize(disk.file("GEN_BASE.DB"));
    ASSERT_TRUE(partial);
    // Strictly between the name record alone and the complete mail: at least one batch arrived and
    // at least one did not.
    EXPECT_GT(*partial, 128u);
    EXPECT_LT(*partial, 128u + 40 * 64 * 128);

    // Room made: the rest, each message once.
    ASSERT_TRUE(core::removeFile(disk.file(".filler")));
    told.clear();
    EXPECT_TRUE(runIn(disk.path(), {}, false, 2 * 64 * 128).completed());
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(contents(disk.file("GEN_BASE.DB")) == test::folderFile("Gen Base", gen));
}

// Every file under home, by its path, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& home) {
    // Keyed by path, so comparing two of these maps finds a file added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.is_regular_file()) files[entry.path().string()] = contents(entry.path().string());
    return files;
}

TEST_F(RoutingFaultTest, CancelAtAnySliceLeavesEveryFileAsItWas) {
    // An earlier packet routed: the databases, KS.RTD and KS.RTE exist.
    const std::string home = freshHome();
    writePacket(home);
    ASSERT_TRUE(route(home).completed());
    // An index beside the receiving database, because a finished run discards it and a cancelled
    // one must not.
    ASSERT_TRUE(core::saveFile(home + "/" + folders::indexFileName("GEN_BASE.DB"), "1\r\n"));
    // The next one: 1,000 records over several slices, a new pair asked about.
    std::vector<std::string> next;
    // Every fourth message goes to conference 7, which has no route yet; of the rest, odd ones go
    // to 12 and even ones to 1. That makes 250 for conference 7, 500 for 12 and 250 for 1.
    for (int i = 0; i < 1000; ++i)
        next.push_back(test::record({"n" + std::to_string(i), i % 4 == 0 ? 7 : 1 + i % 2 * 11}));
    ASSERT_TRUE(core::saveFile(home + "/WORK/MESSAGES.DAT", test::packetFile(next)));
    const auto before = filesUnder(home);
    const RouteList routesBefore = routes;

    // Cancelled after 0, 1, 2 ... slices, until a run gets to its end.
    for (int slices = 0;; ++slices) {
        RoutingInput input{home + "/WORK",   home,  "NODE", "JOE USER",
                           {numbers, names}, false, 4 * 128};
        RoutingRun task(
            input, routes, [](const std::string&) { return std::string("Other Base"); },
            [this](const std::string& text) { told.push_back(text); });
        bool going = true;
        for (int i = 0; i < slices && going; ++i)
            going = task.step();
        // More than three slices proves that cancelling was tried in the middle of the work and
        // not just at its start.
        if (!going) {
            // That one not cancelled routes the whole packet, once.
            EXPECT_GT(slices, 3);
            EXPECT_TRUE(task.completed());
            EXPECT_EQ(task.firstCount(), 1000);
            break;
        }
        // As long as step() reports more to do, the run must still be open to cancelling.
        ASSERT_TRUE(task.canCancel());
        task.cancel();
        EXPECT_FALSE(task.step());
        EXPECT_FALSE(task.completed());
        EXPECT_FALSE(task.createdDatabase());
        const std::string when = "cancelled after " + std::to_string(slices) + " slices";
        EXPECT_TRUE(filesUnder(home) == before) << when;
        EXPECT_EQ(routes.entries(), routesBefore.entries()) << when;
    }
    EXPECT_TRUE(told.empty());
    // The first packet's messages for Gen Base and the 250 for conference 1 from the second. A
    // cancelled run that had left mail behind would push this number up.
    EXPECT_EQ(test::subjects(home + "/GEN_BASE.DB").size(), gen.size() + 250);
    EXPECT_EQ(test::subjects(home + "/OTHER_BA.DB").size(), 250u);
}

// With no WORK directory at all the run still ends normally, with both counts at zero.
TEST_F(RoutingRunTest, NoPacketMessageFileRoutesNothing) {
    auto task = run({});
    EXPECT_EQ(task.firstCount() + task.secondCount(), 0);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace ks::databases
