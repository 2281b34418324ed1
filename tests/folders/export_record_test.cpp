// The export record beside an outbox file: which messages went into which
// packet, found again after the outbox was edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files.h"
#include "folders/export_record.h"
#include "folders/folder_fixture.h"
#include "folders/outbox.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;
using test::damagedRecord;
using test::folderFile;
using test::record;

const std::string kA = record("A"), kB = record("B", 20), kC = record("C");
const ExportStamp kMonday{"01-04-27", "14:35", "NODE.REP"};
const ExportStamp kTuesday{"01-05-27", "09:02", "NODE.NEW"};

struct Outbox {
    TempDir start;
    std::string path = start.file("OUTBOX/NODE.MSG");
    explicit Outbox(const std::vector<std::string>& records) {
        start.write("OUTBOX/NODE.MSG", folderFile("NODE", records));
    }
    // Records the given messages (by their place in the file) as exported.
    void exportMessages(const std::vector<int>& which, const ExportStamp& stamp) {
        auto messages = readOutboxMessages(path);
        for (int i : which)
            messages.at(static_cast<std::size_t>(i)).exported = stamp;
        ASSERT_TRUE(saveExportRecord(path, messages));
    }
    std::vector<std::optional<ExportStamp>> stamps() const {
        std::vector<std::optional<ExportStamp>> out;
        for (const auto& m : readOutboxMessages(path))
            out.push_back(m.exported);
        return out;
    }
};

using Stamps = std::vector<std::optional<ExportStamp>>;

TEST(ExportRecord, IsALineForEachExportedMessageBesideTheOutbox) {
    Outbox box({kA, kB, kC});
    EXPECT_EQ(exportRecordPath(box.path), box.start.file("OUTBOX/NODE.XPR"));
    EXPECT_EQ(box.stamps(), (Stamps{std::nullopt, std::nullopt, std::nullopt}));
    box.exportMessages({0, 2}, kMonday);
    const auto messages = readOutboxMessages(box.path);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].offset, 128u);
    EXPECT_EQ(messages[0].length, kA.size());
    EXPECT_EQ(messages[2].offset, 128u + kA.size() + kB.size());
    std::string record = box.start.read("OUTBOX/NODE.XPR");
    // Offset, length, the fingerprint in 16 hex digits, the time, the packet.
    const std::string first = record.substr(0, record.find("\r\n"));
    EXPECT_EQ(first.substr(0, 8), "128 " + std::to_string(kA.size()) + " ");
    EXPECT_EQ(first.substr(8 + 16), " 01-04-27 14:35 NODE.REP");
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 2);
    EXPECT_EQ(box.stamps(), (Stamps{kMonday, std::nullopt, kMonday}));
    // The outbox file is left as it was.
    EXPECT_EQ(box.start.read("OUTBOX/NODE.MSG"), folderFile("NODE", {kA, kB, kC}));
}

TEST(ExportRecord, FollowsItsMessagesWhenTheOutboxIsEdited) {
    // B exported; A deleted afterwards: B moves down to A's offset and keeps
    // its mark, C (not exported) does not take B's old place's mark.
    Outbox box({kA, kB, kC});
    box.exportMessages({1}, kMonday);
    ASSERT_EQ(deleteOutboxMessage(box.path, 1), DeleteResult::Deleted);
    EXPECT_EQ(box.stamps(), (Stamps{kMonday, std::nullopt}));

    // A message written where an exported one was (same offset, other
    // bytes) is new.
    Outbox moved({kA, kC});
    moved.exportMessages({0}, kMonday);
    moved.start.write("OUTBOX/NODE.MSG", folderFile("NODE", {kB, kC}));
    EXPECT_EQ(moved.stamps(), (Stamps{std::nullopt, std::nullopt}));

    // Damaged records are stepped over and never counted.
    Outbox damaged({kA, damagedRecord("0", 1), kC});
    damaged.exportMessages({1}, kMonday);
    EXPECT_EQ(damaged.stamps(), (Stamps{std::nullopt, kMonday}));
}

TEST(ExportRecord, EqualMessagesKeepTheirOwnLines) {
    // The same bytes three times, two exported: one still waits. Once an
    // exported one is deleted the two left cannot be told apart; both count
    // as exported, so the next export asks rather than posting one twice.
    for (int deleted : {1, 2}) {
        Outbox box({kA, kA, kA});
        box.exportMessages({0, 1}, kMonday);
        EXPECT_EQ(box.stamps(), (Stamps{kMonday, kMonday, std::nullopt}));
        ASSERT_EQ(deleteOutboxMessage(box.path, deleted), DeleteResult::Deleted);
        EXPECT_EQ(box.stamps(), (Stamps{kMonday, kMonday}));
    }
    Outbox box({kA, kA});
    box.exportMessages({0}, kMonday);
    box.exportMessages({1}, kTuesday); // Monday's line is kept as it was
    EXPECT_EQ(box.stamps(), (Stamps{kMonday, kTuesday}));
}

TEST(ExportRecord, LinesThatDoNotReadCountAsNotExported) {
    Outbox box({kA, kB});
    box.exportMessages({0, 1}, kMonday);
    std::string record = box.start.read("OUTBOX/NODE.XPR");
    const std::string firstLine = record.substr(0, record.find("\r\n") + 2);
    const std::string secondLine = record.substr(firstLine.size());
    const std::string torn[] = {
        "garbage\r\n" + secondLine,
        "12x " + firstLine.substr(4) + secondLine,
        firstLine.substr(0, firstLine.size() / 2) + "\r\n" + secondLine,
        "\r\n\r\n" + secondLine,
    };
    for (const auto& text : torn) {
        box.start.write("OUTBOX/NODE.XPR", text);
        EXPECT_EQ(box.stamps(), (Stamps{std::nullopt, kMonday})) << text;
    }
    // A missing outbox holds no messages; a missing record marks none.
    EXPECT_TRUE(readOutboxMessages(box.start.file("OUTBOX/NONE.MSG")).empty());
    ASSERT_TRUE(core::removeFile(exportRecordPath(box.path)));
    EXPECT_EQ(box.stamps(), (Stamps{std::nullopt, std::nullopt}));
}

TEST(ExportRecord, WritesTheChosenMessagesAsAMessageFile) {
    Outbox box({kA, kB, damagedRecord("0", 1), kC});
    auto messages = readOutboxMessages(box.path);
    ASSERT_EQ(messages.size(), 3u);
    const std::string target = box.start.file("OUTBOX/NODE/NODE.MSG");
    box.start.write("OUTBOX/NODE/.keep", "");
    ASSERT_TRUE(writeChosenMessages(box.path, {messages[0], messages[2]}, target));
    EXPECT_EQ(core::readFile(target).value_or(""), folderFile("NODE", {kA, kC}));
    // The outbox changed under it: nothing half written.
    box.start.write("OUTBOX/NODE.MSG", folderFile("NODE", {kA}));
    ASSERT_TRUE(core::removeFile(target));
    EXPECT_FALSE(writeChosenMessages(box.path, {messages[0], messages[2]}, target));
    EXPECT_FALSE(core::fileExists(target));
}

} // namespace
} // namespace ks::folders
