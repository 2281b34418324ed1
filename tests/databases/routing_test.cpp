/*
 * Checks how the messages of a packet are shared out among databases by conference. RouteList maps
 * a key made of BBS and conference name to a destination and keeps it in KS.RTE; RoutingRun reads
 * the packet, asks about keys without a route and appends messages to the databases. The run tests
 * put a packet in WORK, teach routes or supply answers, step the run to its end and then compare
 * counters, questions and files. A message bound for the INBOX stays in the packet and counts in
 * the second counter.
 */
#include "databases/routing.h"

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "core/string_list.h"
#include "support/temp_dir.h"

namespace ks::databases {
namespace {

using test::Msg;

// "General - 1" is the beginning of "General - 12", so a prefix match would send conference 12 to
// ONE or the other way round. The longer key is learned first to catch that. Letter case makes no
// difference.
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
    // Changes a route that exists and reports false for a key it does not know, so "- 30" must not
    // be taken for "- 3". The list of keys shows that nothing was added.
    EXPECT_TRUE(loaded.setDestination("NODE : Chat - 3", "INBOX"));
    EXPECT_FALSE(loaded.setDestination("NODE : Chat - 30", "X"));
    EXPECT_EQ(loaded.keys(), (std::vector<std::string>{"NODE : Chat - 3", "NODE : Local - 1"}));

    RouteList none;
    none.load(dir.file("nowhere"));
    EXPECT_TRUE(none.empty());
}

class RoutingRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto [number, name] :
             {std::pair{1, "General - 1"}, {12, "Chat - 12"}, {3, "Ads - 3"}}) {
            // The two lists go together by position: the number in a message header is looked up
            // in one, and the name at the same place in the other becomes the key after "NODE : ".
            numbers.append(std::to_string(number));
            names.append(name);
        }
    }

    // The run done to the end; every question answered from `answers` (a
    // missing answer is Cancel).
    RoutingRun run(std::map<std::string, std::optional<std::string>> answers,
                   bool personal = false) {
        RoutingInput input{dir.file("WORK"), dir.path(),       "NODE",
                           "JOE USER",       {numbers, names}, personal};
        // The first callback answers questions and logs them in asked, the second logs messages in
        // told. Both write to the fixture, and the logs grow over several runs unless a test
        // clears them.
        RoutingRun task(
            input, routes,
            [this, answers](const std::string& key) {
                asked.push_back(key);
                auto found = answers.find(key);
                // A key without an answer gives an empty optional, which the run takes as Cancel.
                return found == answers.end() ? std::nullopt : found->second;
            },
            [this](const std::string& text) { told.push_back(text); });
        while (task.step()) {
        }
        return task;
    }

    // Routing writes the BBS name into the header at offset 100, and that is the one difference
    // from the packet. Four characters replace four, so nothing behind them moves.
    std::string tagged(std::string record) {
        record.replace(100, 4, "NODE");
        return record;
    }

    ks::test::TempDir dir;
    core::StringList numbers{false}, names{false};
    RouteList routes;
    std::vector<std::string> asked, told;
};

TEST_F(RoutingRunTest, AsksOncePerNewPairCopiesByteForByteAndLearnsTheRoutes) {
    // Conferences 1 and 12 come up twice, and the second time must not lead to another question.
    // Conference 3 is answered with INBOX, so four messages are copied and one stays.
    std::vector<std::string> records{
        test::record({"g1", 1}), test::record({"c1", 12, ' ', ' ', "03-14-95", "ALL", 3}),
        test::record({"a1", 3}), test::record({"g2", 1}), test::record({"c2", 12})};
    dir.write("WORK/MESSAGES.DAT", test::packetFile(records));

    auto task = run({{"NODE : General - 1", "Gen Base"},
                     {"NODE : Chat - 12", "Chat"},
                     {"NODE : Ads - 3", "INBOX"}});

    // Questions come in the order in which the conferences first turn up in the packet, not in
    // that of the conference list.
    EXPECT_EQ(asked, (std::vector<std::string>{"NODE : General - 1", "NODE : Chat - 12",
                                               "NODE : Ads - 3"}));
    EXPECT_EQ(task.firstCount(), 4);
    EXPECT_EQ(task.secondCount(), 1);
    EXPECT_TRUE(task.createdDatabase());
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
    // The routes are taken from KS.RTE rather than from memory, so the second run shows that the
    // file alone is enough to avoid questions.
    RouteList reloaded;
    reloaded.load(dir.path());
    routes = reloaded;
    // No answers are given, so a question would be seen in asked and leave g3 out of its database.
    auto second = run({});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(second.firstCount(), 1);
    EXPECT_EQ(second.secondCount(), 1);
    EXPECT_EQ(test::subjects(dir.file("GEN_BASE.DB")),
              (std::vector<std::string>{"g1", "g2", "g3"}));
}

// Cancel is learned as a route to the INBOX. That is why the second message of the conference
// brings no question and the file holds the pair.
TEST_F(RoutingRunTest, CancelledQuestionLeavesThePairInTheInboxForGood) {
    dir.write("WORK/MESSAGES.DAT",
              test::packetFile({test::record({"g1", 1}), test::record({"g2", 1})}));
    auto task = run({});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(task.firstCount(), 0);
    EXPECT_EQ(task.secondCount(), 2);
    EXPECT_EQ(dir.read("KS.RTE"), "NODE : General - 1\r\nINBOX\r\n");
    // INBOX as a destination means staying in the packet; it is never created as a database.
    EXPECT_FALSE(dir.exists("INBOX.DB"));
}

// A message is personal when its addressee contains the user name in the same case: "TO JOE USER"
// is, "Joe User" is not and follows its conference. An INBOX route comes first, so "mine ad" stays
// although it is addressed to the user.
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
    EXPECT_EQ(dir.read("PERSONAL.DB").substr(0, 128), folders::nameRecord("PERSONAL"));
    EXPECT_EQ(test::subjects(dir.file("GEN_BASE.DB")),
              (std::vector<std::string>{"theirs", "other case"}));
    EXPECT_EQ(task.firstCount(), 3);
    EXPECT_EQ(task.secondCount(), 1);
}

// One damaged record claims 0 blocks, the other 300 where 3 are present. The run has to find its
// way back to g2 behind them. The index was made before the append and would not cover the new
// messages, so it is removed.
TEST_F(RoutingRunTest, DamagedRecordsCountNeitherWayAndTheIndexOfAReceivingBaseIsDiscarded) {
    routes.learn("NODE : General - 1", "Gen Base");
    dir.write("GEN_BASE.DB", test::folderFile("Gen Base", {}));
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
    // The raw body is optional and has to hold a string before the loop can append to it.
    longMessage.rawBody.emplace();
    // Each pass adds 127 letters and a line end, exactly one block. With the header, 199 passes
    // make 200 blocks, and the changing letter would reveal a block lost or out of place.
    for (int i = 0; i < 199; ++i)
        *longMessage.rawBody += std::string(127, static_cast<char>('a' + i % 26)) + '\xE3';
    const std::string record = builder::messageRecord(longMessage);
    // These two check the test data itself: the length in blocks and the count written at offset
    // 116 must agree, or the run would be tested on a damaged record instead.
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

// WORK was never written here, so the run must end by itself with both counters at 0 and without a
// question.
TEST_F(RoutingRunTest, NoPacketMessageFileRoutesNothing) {
    auto task = run({});
    EXPECT_EQ(task.firstCount() + task.secondCount(), 0);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace ks::databases
