// The quick index scan: index lines and their markers, header offsets,
// conference runs, the last whole block, damaged records, the user and
// subject lists, the progress display and the twit hook.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/string_list.h"
#include "core/text.h"
#include "formats/message_record.h"
#include "model/config.h"
#include "packet_builder/qwk_builder.h"
#include "packets/quick_index.h"
#include "support/temp_dir.h"

namespace ks::packets {
namespace {

using builder::QwkBuilder;
using builder::SampleMessage;
using core::StringList;
using model::FolderKind;

SampleMessage message(std::string from, std::string to, std::string subject, int bodyBlocks = 1) {
    SampleMessage m;
    m.from = std::move(from);
    m.to = std::move(to);
    m.subject = std::move(subject);
    // Each line of 127 characters and its line end fill one block.
    for (int i = 0; i < bodyBlocks; ++i)
        m.bodyLines.push_back(std::string(127, 'x'));
    return m;
}

SampleMessage withBlockCount(SampleMessage m, std::string text) {
    m.blockCountText = std::move(text);
    return m;
}

struct Index {
    StringList indexLines{true}, runs{true};
    core::OffsetList messageOffsets, runOffsets;
    StringList users{true}, subjects{true}, confNumbers{true}, confNames{true};
    IndexCounts counts;
    model::ConfigRecord config;
    std::vector<int> sounds;
    std::optional<std::vector<std::string>> twitSaw;
    int lastSkipped = 0;

    Index() {
        for (auto [number, name] : {std::pair{"0", "Main Board - 0"}, {"3", "Chat - 3"}}) {
            confNumbers.append(number);
            confNames.append(name);
        }
        config.setPacketInfo(model::kMessageCount, "untouched");
    }
    QuickIndexLists lists() {
        return {indexLines, messageOffsets, runs, runOffsets, users, subjects};
    }
    ScanHooks hooks() {
        ScanHooks h;
        h.playSound = [this](int slot) { sounds.push_back(slot); };
        h.twitFilter = [this](QuickIndexLists l, IndexCounts& c) {
            twitSaw = l.indexLines.items();
            l.indexLines.remove(0);
            l.messageOffsets.erase(l.messageOffsets.begin());
            --c.messages;
        };
        return h;
    }
    // Scans the folder file in steps of `budget` records; false when start
    // found nothing to index.
    bool scan(const std::string& path, FolderKind kind, int budget = 1000) {
        QuickIndexScan scan(lists(), counts, {confNumbers, confNames}, config, hooks());
        bool started = scan.start(path, kind);
        while (scan.step(budget)) {
        }
        scan.finish();
        lastSkipped = scan.shown().skipped;
        return started;
    }
};

std::string headerOf(const SampleMessage& m) {
    return builder::headerBlock(m, 2);
}

std::string lineOf(const SampleMessage& m) {
    std::string h = headerOf(m);
    return indexLine(
        core::ConstByteSpan(reinterpret_cast<const std::uint8_t*>(h.data()), h.size()));
}

TEST(IndexLine, MarkerFollowsStatusAndMarkByte) {
    struct Case {
        char status;
        char mark;
        const char* marker;
    } cases[] = {
        {' ', ' ', "* "}, {'+', ' ', "* "}, {'~', ' ', "* "}, {'X', ' ', "* "}, // unread, unknown
        {'-', ' ', ""},   {'*', ' ', ""},   {'`', ' ', ""},                     // read
        {'-', 'K', "+ "}, {' ', 'K', "+ "}, {'*', 'D', "- "}, {' ', 'D', "- "}, // the mark wins
    };
    for (const auto& c : cases) {
        SampleMessage m = message("JOE", "ALL", "Hello");
        m.status = c.status;
        m.password[0] = c.mark;
        EXPECT_EQ(lineOf(m), std::string(c.marker) + "JOE > ALL : Hello")
            << "status '" << c.status << "' mark '" << c.mark << "'";
    }
}

TEST(IndexLine, FieldsAreRightTrimmedAndEndAtANul) {
    EXPECT_EQ(lineOf(message("JOE SMITH", "ALL", "Re: Hello there")),
              "* JOE SMITH > ALL : Re: Hello there");
    // A subject of spaces right-trims to one space.
    EXPECT_EQ(lineOf(message("JOE", "ALL", "")), "* JOE > ALL :  ");
    EXPECT_EQ(lineOf(message("JOE", "ALL", std::string("Hi\0junk", 7))), "* JOE > ALL : Hi");
    // Every length of name up to the full field, with inner spaces and a
    // last character at each place of the padding's eight-byte steps.
    for (std::size_t n = 1; n <= 25; ++n) {
        std::string name;
        for (std::size_t k = 0; k < n; ++k)
            name += k % 3 == 2 ? ' ' : static_cast<char>('A' + k);
        if (name.back() == ' ') name.back() = '!';
        std::string subject = name.substr(0, n / 2) + std::string(n - n / 2, ' ') + "x";
        subject.resize(std::min<std::size_t>(subject.size(), 25));
        EXPECT_EQ(lineOf(message(name, name, subject)),
                  "* " + name + " > " + name + " : " + core::rightTrim(subject))
            << n;
    }
}

class ScanTest : public ::testing::Test {
  protected:
    // Writes the messages as a folder file (name record first).
    std::string folder(const std::vector<SampleMessage>& messages, std::string tail = {}) {
        QwkBuilder b;
        for (const auto& m : messages)
            offsets_.push_back(b.addMessage(m));
        dir_.write("FOLDER.DB", b.messagesDat() + tail);
        return dir_.file("FOLDER.DB");
    }
    core::OffsetList offsetsOf(std::vector<int> which) const {
        core::OffsetList out;
        for (int i : which)
            out.push_back(offsets_[static_cast<std::size_t>(i)]);
        return out;
    }

    test::TempDir dir_;
    std::vector<std::size_t> offsets_;
    Index index_;
};

TEST_F(ScanTest, BuildsLinesOffsetsAndConferenceRuns) {
    std::vector<SampleMessage> ms;
    for (int conf : {0, 0, 3, 3, 3, 0}) {
        SampleMessage m = message("SUE", "ALL", "In " + std::to_string(conf), 1 + conf % 2);
        m.conference = static_cast<std::uint16_t>(conf);
        ms.push_back(m);
    }
    const std::string path = folder(ms);
    // The result does not depend on how the work is sliced.
    for (int budget : {1, 4, 1000}) {
        ASSERT_TRUE(index_.scan(path, FolderKind::Database, budget));
        EXPECT_EQ(index_.indexLines.items(),
                  (std::vector<std::string>{"* SUE > ALL : In 0", "* SUE > ALL : In 0",
                                            "* SUE > ALL : In 3", "* SUE > ALL : In 3",
                                            "* SUE > ALL : In 3", "* SUE > ALL : In 0"}));
        EXPECT_EQ(index_.messageOffsets, offsetsOf({0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(
            index_.runs.items(),
            (std::vector<std::string>{"Main Board - 0 : 2", "Chat - 3 : 3", "Main Board - 0 : 1"}));
        EXPECT_EQ(index_.runOffsets, offsetsOf({0, 2, 5}));
        EXPECT_EQ(index_.runOffsets.at(0), 128u);
        EXPECT_EQ(index_.counts.messages, 6);
        EXPECT_EQ(index_.config.packetInfo(model::kMessageCount), "6");
    }
    // Only a packet fills the user and subject lists.
    EXPECT_TRUE(index_.users.empty());
    EXPECT_TRUE(index_.sounds.empty());
}

TEST_F(ScanTest, ConferenceMissingFromTheListIsShownByItsNumber) {
    SampleMessage m = message("SUE", "ALL", "Hi");
    m.conference = 7;
    ASSERT_TRUE(index_.scan(folder({m, m}), FolderKind::Database));
    EXPECT_EQ(index_.runs.items(), std::vector<std::string>{"7 : 2"});
}

// A door lists its conferences 0, 1000, 2, 1: each run shows its own name.
TEST_F(ScanTest, RunsOfADoorsUnorderedConferencesShowTheirOwnNames) {
    index_.confNumbers.clear();
    index_.confNames.clear();
    for (auto [number, name] :
         {std::pair{"0", "Main - 0"}, {"1000", "Big - 1000"}, {"2", "Two - 2"}, {"1", "One - 1"}}) {
        index_.confNumbers.append(number);
        index_.confNames.append(name);
    }
    std::vector<SampleMessage> ms;
    for (int conf : {1, 1000, 10}) {
        SampleMessage m = message("SUE", "ALL", "Hi");
        m.conference = static_cast<std::uint16_t>(conf);
        ms.push_back(m);
    }
    ASSERT_TRUE(index_.scan(folder(ms), FolderKind::Database));
    EXPECT_EQ(index_.runs.items(),
              (std::vector<std::string>{"One - 1 : 1", "Big - 1000 : 1", "10 : 1"}));
}

// Every message whose blocks lie inside the file is indexed, in a packet as
// in any folder: a short last message is no exception.
TEST_F(ScanTest, EveryFolderIsReadToItsLastWholeBlock) {
    struct Case {
        std::vector<int> bodyBlocks;
        FolderKind kind;
        std::string tail;
        int indexed;
    } cases[] = {
        {{1, 1}, FolderKind::Inbox, "", 2}, // a last message of two blocks
        {{2, 0}, FolderKind::Inbox, "", 2}, // and of one block
        {{0}, FolderKind::Inbox, "", 1},    // the first and only one
        {{3, 0, 0}, FolderKind::Inbox, "", 3},
        {{1, 0}, FolderKind::Inbox, std::string(127, ' '), 2}, // a partial block is left out
        {{1, 1}, FolderKind::Database, "", 2},
        {{1, 0}, FolderKind::Outbox, "", 2},
    };
    for (const auto& c : cases) {
        std::vector<SampleMessage> ms;
        for (int blocks : c.bodyBlocks)
            ms.push_back(message("A", "B", "S" + std::to_string(ms.size()), blocks));
        offsets_.clear();
        ASSERT_TRUE(index_.scan(folder(ms, c.tail), c.kind));
        EXPECT_EQ(index_.counts.messages, c.indexed) << testing::PrintToString(c.bodyBlocks);
        std::vector<int> all;
        for (int i = 0; i < c.indexed; ++i)
            all.push_back(i);
        EXPECT_EQ(index_.messageOffsets, offsetsOf(all));
        EXPECT_EQ(index_.indexLines.items().back(), "* A > B : S" + std::to_string(c.indexed - 1));
        EXPECT_TRUE(index_.sounds.empty());
    }
}

TEST_F(ScanTest, NothingIsIndexedInAMissingOrTinyFile) {
    index_.indexLines.append("left from before");
    EXPECT_FALSE(index_.scan(dir_.file("NONE.DB"), FolderKind::Database));
    EXPECT_TRUE(index_.indexLines.empty()); // cleared all the same
    dir_.write("TINY.DB", std::string(128, ' '));
    EXPECT_FALSE(index_.scan(dir_.file("TINY.DB"), FolderKind::Inbox));
    EXPECT_EQ(index_.counts.messages, 0);
    EXPECT_TRUE(index_.runs.empty());
    EXPECT_EQ(index_.config.packetInfo(model::kMessageCount), "untouched");
}

TEST_F(ScanTest, DamagedRecordsAreSteppedOver) {
    const SampleMessage a = message("A", "X", "a"), b = message("B", "X", "b"),
                        c = message("C", "X", "c");
    SampleMessage huge = message("H", "X", "h");
    huge.bodyLines.clear();
    huge.rawBody = std::string(199 * 128, 'h'); // a real record of 200 blocks
    struct Case {
        const char* name;
        std::vector<SampleMessage> messages;
        std::string tail;
        std::vector<std::string> subjects;
        int skipped;
        int sounds;
    } cases[] = {
        // Its header only is consumed; the body block read as a header has no count.
        {"count 0", {a, withBlockCount(b, "0"), c}, "", {"a", "c"}, 2, 2},
        {"negative count", {a, withBlockCount(b, "-1"), c}, "", {"a", "c"}, 2, 2},
        // A message longer than the body buffer is a message all the same.
        {"200 blocks that fit", {a, huge, c}, "", {"a", "h", "c"}, 0, 0},
        {"count 200 that does not fit", {a, withBlockCount(b, "200"), c}, "", {"a", "c"}, 2, 2},
        {"count 161 that does not fit", {a, withBlockCount(b, "161"), c}, "", {"a", "c"}, 2, 2},
        {"160 blocks are sound", {a, message("B", "X", "b", 159), c}, "", {"a", "b", "c"}, 0, 0},
        {"longer than the rest", {a, b, withBlockCount(c, "5")}, "", {"a", "b"}, 2, 2},
        {"partial block at the end", {a, b}, std::string(60, 'z'), {"a", "b"}, 0, 0},
    };
    for (const auto& k : cases) {
        offsets_.clear();
        index_.sounds.clear();
        std::string path = folder(k.messages, k.tail);
        ASSERT_TRUE(index_.scan(path, FolderKind::Database)) << k.name;
        std::vector<std::string> subjects;
        for (const auto& line : index_.indexLines.items())
            subjects.push_back(line.substr(line.size() - 1));
        EXPECT_EQ(subjects, k.subjects) << k.name;
        EXPECT_EQ(index_.lastSkipped, k.skipped) << k.name;
        EXPECT_EQ(index_.sounds, std::vector<int>(static_cast<std::size_t>(k.sounds), 0)) << k.name;
    }
}

TEST_F(ScanTest, BlockCountIsReadAsParseBlockCountReadsIt) {
    // Each record's real length is what parseBlockCount makes of its field, so
    // the scan stays in step only when it reads the field the same way.
    std::vector<SampleMessage> ms;
    std::vector<std::string> expected;
    for (const char* field :
         {"3     ", "12ab  ", " +3   ", "\t2    ", "2 7   ", "000002", "3\0 9  "}) {
        SampleMessage m = withBlockCount(message("A", "X", "?", 0), std::string(field, 6));
        const std::string h = builder::headerBlock(m, 0);
        const int blocks = formats::parseBlockCount(
            core::ConstByteSpan(reinterpret_cast<const std::uint8_t*>(h.data()), h.size()));
        ASSERT_GE(blocks, 2) << field;
        m.bodyLines.assign(static_cast<std::size_t>(blocks - 1), std::string(127, 'x'));
        m.subject = std::to_string(blocks);
        ms.push_back(m);
        expected.push_back("* A > X : " + m.subject);
    }
    ASSERT_TRUE(index_.scan(folder(ms), FolderKind::Database));
    EXPECT_EQ(index_.indexLines.items(), expected);
    EXPECT_TRUE(index_.sounds.empty());
}

TEST_F(ScanTest, RecordCutByTheEndOfTheFileIsDamaged) {
    std::string path = folder({message("A", "X", "a"), message("B", "X", "b", 2)});
    std::string bytes = dir_.read("FOLDER.DB");
    dir_.write("FOLDER.DB", bytes.substr(0, bytes.size() - 100)); // B's body cut short
    ASSERT_TRUE(index_.scan(path, FolderKind::Database));
    EXPECT_EQ(index_.indexLines.items(), std::vector<std::string>{"* A > X : a"});
    // B's header is damaged; its first body block is read as a header and has
    // no count; the 28 bytes left cannot hold one.
    EXPECT_EQ(index_.sounds.size(), 2u);
}

TEST_F(ScanTest, PacketFillsUserAndSubjectListsFromItsFirstHundredMessages) {
    std::vector<SampleMessage> ms{message("JOE SMITH", "ALL", "Hello"),
                                  message("JOE", "SUE", "Hello World"), // JOE begins JOE SMITH
                                  message("sue", "BOB", "hello")};
    for (int i = 3; i < 100; ++i)
        ms.push_back(message("BOB", "ALL", "Hello"));
    ms.push_back(message("ZED", "YVONNE", "Late")); // message 101
    ASSERT_TRUE(index_.scan(folder(ms), FolderKind::Inbox));
    EXPECT_EQ(index_.counts.messages, 101);
    EXPECT_EQ(index_.users.items(), (std::vector<std::string>{"ALL", "BOB", "JOE SMITH", "SUE"}));
    EXPECT_EQ(index_.subjects.items(), (std::vector<std::string>{"Hello", "Hello World"}));
}

// HEADERS.DAT's whole texts in the index lines and the user and subject
// lists, by header offset; a message without a section keeps its fields.
TEST_F(ScanTest, LongHeadersGiveTheWholeTexts) {
    const std::string path =
        folder({message("BOB", "ALL", "Short"), message("SUE", "ALL", "A long subj")});
    const formats::LongHeaders whole{
        {offsets_[1],
         {"A long subject of forty characters here", "", "Susan Q. Longname-Whitfield"}}};
    QuickIndexScan scan(index_.lists(), index_.counts, {index_.confNumbers, index_.confNames},
                        index_.config);
    scan.useLongHeaders(&whole);
    ASSERT_TRUE(scan.start(path, FolderKind::Inbox));
    while (scan.step(10)) {
    }
    scan.finish();
    EXPECT_EQ(
        index_.indexLines.items(),
        (std::vector<std::string>{
            "* BOB > ALL : Short",
            "* Susan Q. Longname-Whitfield > ALL : A long subject of forty characters here"}));
    EXPECT_EQ(index_.subjects.items(),
              (std::vector<std::string>{"A long subject of forty characters here", "Short"}));
    EXPECT_NE(index_.users.findExact("Susan Q. Longname-Whitfield"), StringList::kNone);
}

TEST_F(ScanTest, ProgressIsShownEveryTenthMessage) {
    std::vector<SampleMessage> ms(25, message("A", "B", "C"));
    std::string path = folder(ms);
    QuickIndexScan scan(index_.lists(), index_.counts, {index_.confNumbers, index_.confNames},
                        index_.config);
    ASSERT_TRUE(scan.start(path, FolderKind::Database));
    std::vector<int> shown;
    while (scan.step(1))
        shown.push_back(scan.shown().messages);
    EXPECT_EQ(shown, (std::vector<int>{0,  0,  0,  0,  0,  0,  0,  0,  0,  10, 10, 10,
                                       10, 10, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20}));
    EXPECT_EQ(scan.shown().position, 128u + 20 * 256);
    EXPECT_EQ(scan.shown().barWidth(),
              static_cast<int>((128.0 + 20 * 256) / (128 + 25 * 256) * 517));
    scan.finish();
    EXPECT_EQ(scan.shown().messages, 25);
    EXPECT_EQ(scan.shown().barWidth(), 517);
}

TEST_F(ScanTest, TwitFilterRunsAfterTheScanWhenEnabled) {
    std::vector<SampleMessage> ms{message("TWIT", "ALL", "x"), message("SUE", "ALL", "y")};
    std::string path = folder(ms);
    ASSERT_TRUE(index_.scan(path, FolderKind::Database));
    EXPECT_FALSE(index_.twitSaw);
    index_.config.setFlag(model::cfg::kTwitListEnabled, true);
    ASSERT_TRUE(index_.scan(path, FolderKind::Database));
    ASSERT_TRUE(index_.twitSaw);
    EXPECT_EQ(index_.twitSaw->size(), 2u); // it sees the whole scan
    EXPECT_EQ(index_.indexLines.items(), std::vector<std::string>{"* SUE > ALL : y"});
    EXPECT_EQ(index_.counts.messages, 1);
    // The runs and the stored message count stay as scanned.
    EXPECT_EQ(index_.runs.items(), std::vector<std::string>{"Main Board - 0 : 2"});
    EXPECT_EQ(index_.config.packetInfo(model::kMessageCount), "2");
}

} // namespace
} // namespace ks::packets
