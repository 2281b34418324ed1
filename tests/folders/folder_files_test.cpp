// Folder file names and places, numbered free names, the record walker and
// the two file primitives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folders/folder_files.h"
#include "folders/folder_fixture.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;

// Checks the rules that turn typed names and list entries into file names and paths, then the
// reader that walks a folder file record by record, and finally the creation of new folder files.
// Names come first because a path is built only from one that passes the safety check. The reader
// depends on call order: the name record is read once, then next() moves from header to header
// until End, and the accessors describe the record just reached. Files are built in code, so
// expected offsets follow from the record sizes.
TEST(FolderNames, DatabaseFileNameRule) {
    struct Case {
        std::string name, file;
    };
    // Letters are raised to upper case, spaces become underscores, and the result is cut or filled
    // with underscores to eight characters. "x.y z" becomes X.Y_Z and then X.Y_Z___, keeping its
    // dot. The byte 0x81 passes through unchanged.
    const Case cases[] = {
        {"Fido Net", "FIDO_NET.DB"},    {"Mail", "MAIL____.DB"}, {"Programming", "PROGRAMM.DB"},
        {"Programmers", "PROGRAMM.DB"}, {"a", "A_______.DB"},    {"x.y z", "X.Y_Z___.DB"},
        {"\x81xy", "\x81XY_____.DB"},   {"   ", "________.DB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseFileName(c.name), c.file) << c.name;
    // The index name swaps the extension and leaves the stem alone, whatever the folder's
    // extension is.
    EXPECT_EQ(indexFileName("FIDO_NET.DB"), "FIDO_NET.NDX");
    EXPECT_EQ(indexFileName("NODE.MSG"), "NODE.NDX");
}

TEST(FolderNames, UnsafeNamesAreRefused) {
    // The explicit length 3 keeps the zero byte in the string; without it the text would end after
    // "A". Two dots in a row are refused even in the middle of a name, whereas a single dot is
    // accepted.
    for (std::string bad : std::vector<std::string>{"", "..", "../X.DB", "A/B.DB", "A\\B.DB",
                                                    std::string("A\0B", 3), "..______.DB", "X..Y"})
        EXPECT_FALSE(isSafeFileName(bad)) << bad;
    for (std::string good : std::vector<std::string>{"FIDO_NET.DB", "NODE.MSG", ".", "A.B"})
        EXPECT_TRUE(isSafeFileName(good)) << good;
    // Typed names whose first eight letters would leave the start directory.
    EXPECT_FALSE(isSafeFileName(databaseFileName("../../etc")));
    EXPECT_FALSE(isSafeFileName(databaseFileName("a/b")));
}

TEST(FolderNames, NameRecordIsPaddedOrCutTo128) {
    EXPECT_EQ(nameRecord("N"), "N" + std::string(127, ' '));
    // At exactly 128 letters the text is neither padded nor cut, which is the boundary between the
    // two cases.
    const std::string full(128, 'q');
    EXPECT_EQ(nameRecord(full), full);
    EXPECT_EQ(nameRecord(std::string(200, 'z')), std::string(128, 'z'));
}

TEST(FolderNames, DatabaseOrOutboxByName) {
    EXPECT_TRUE(isDatabaseFileName("FIDO_NET.DB"));
    // The extension is compared without regard to letter case, and all of it counts, so .XDB does
    // not pass as .DB.
    EXPECT_TRUE(isDatabaseFileName("fido_net.db"));
    EXPECT_FALSE(isDatabaseFileName("NODE.MSG"));
    EXPECT_FALSE(isDatabaseFileName("MESSAGES.DAT"));
    EXPECT_FALSE(isDatabaseFileName("TEMP.XDB"));
}

TEST(FolderNames, FolderListEntries) {
    EXPECT_EQ(folderForEntry("INBOX", "NODE.MSG"), (Folder{FolderKind::Inbox, "MESSAGES.DAT"}));
    // INBOX need not start the entry. The inbox always maps to MESSAGES.DAT; the second argument
    // matters only for the outbox.
    EXPECT_EQ(folderForEntry("MY INBOX", "NODE.MSG"), (Folder{FolderKind::Inbox, "MESSAGES.DAT"}));
    EXPECT_EQ(folderForEntry("OUTBOX", "NODE.MSG"), (Folder{FolderKind::Outbox, "NODE.MSG"}));
    // The entry is a padded record of 128 bytes, and its first eight letters are enough to find
    // the file.
    EXPECT_EQ(folderForEntry(nameRecord("Fido Net"), "NODE.MSG"),
              (Folder{FolderKind::Database, "FIDO_NET.DB"}));
}

TEST(FolderNames, FolderFilePaths) {
    TempDir start;
    // The file is stored in lower case, and the inbox path below must come back in that spelling,
    // so the lookup ignores letter case and returns the name found on disk.
    start.write("work/messages.dat", "x");
    const std::string work = start.file("work");
    // The inbox lies in the work directory and takes no notice of the name passed in, while the
    // other two kinds lie under the start directory.
    EXPECT_EQ(folderFilePath(FolderKind::Inbox, "IGNORED", start.path(), work),
              start.file("work/messages.dat"));
    EXPECT_EQ(folderFilePath(FolderKind::Outbox, "NODE.MSG", start.path(), work),
              start.file("OUTBOX/NODE.MSG"));
    EXPECT_EQ(folderFilePath(FolderKind::Database, "MAIL____.DB", start.path(), work),
              start.file("MAIL____.DB"));
    EXPECT_EQ(outboxFilePath(start.path(), "NODE"), start.file("OUTBOX/NODE.MSG"));
    // An empty name, or one that could lead to another directory, yields no path at all.
    EXPECT_FALSE(outboxFilePath(start.path(), ""));
    EXPECT_FALSE(outboxFilePath(start.path(), "../../x"));
    EXPECT_FALSE(outboxFilePath(start.path(), "a\\b"));
}

// The number replaces the end of the extension and takes over more of it as it grows: QW0 to QW9,
// then Q10 to Q99, then 100.
TEST(NumberedFreeName, CountsThroughTheExtension) {
    struct Case {
        std::vector<std::string> present;
        std::string name, expected;
    };
    // Both ends are included, so range("NODE.QW", 0, 9) gives ten names.
    auto range = [](const std::string& stem, int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i)
            names.push_back(stem + std::to_string(i));
        return names;
    };
    // Together these are the 100 names from QW0 to Q99, which leaves NODE.100 as the next one.
    std::vector<std::string> upTo99 = range("NODE.QW", 0, 9);
    for (auto& n : range("NODE.Q", 10, 99))
        upTo99.push_back(n);
    // The original name is never returned, even when it is free: an empty directory still gives
    // NODE.QW0. Gaps are filled, only the last extension is counted through, and a name without
    // one gets ".0".
    const Case cases[] = {
        {{}, "NODE.QWK", "NODE.QW0"},
        {{"NODE.QWK", "NODE.QW0"}, "NODE.QWK", "NODE.QW1"},
        {{"node.qw0", "Node.Qw1"}, "NODE.QWK", "NODE.QW2"}, // letter case ignored
        {range("NODE.QW", 0, 9), "NODE.QWK", "NODE.Q10"},
        {upTo99, "NODE.QWK", "NODE.100"},
        {{"NODE.QW0", "NODE.QW2"}, "NODE.QWK", "NODE.QW1"}, // the first free one
        {{"HUB.PT0"}, "HUB.PTR", "HUB.PT1"},
        {{}, "A.B.QWK", "A.B.QW0"},
        {{}, "NOEXT", "NOEXT.0"},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps the names of one case from affecting the next.
        TempDir dir;
        for (const auto& name : c.present)
            dir.write(name, "");
        EXPECT_EQ(numberedFreeName(dir.path(), c.name), c.expected) << c.expected;
    }
}

TEST(NumberedFreeName, MissingDirectoryAndUnsafeNames) {
    // A directory that cannot be read counts as empty, so the first number is free.
    EXPECT_EQ(numberedFreeName("/nonexistent/ks-no-dir", "NODE.QWK"), "NODE.QW0");
    EXPECT_FALSE(numberedFreeName("/tmp", "../NODE.QWK"));
    EXPECT_FALSE(numberedFreeName("/tmp", "A/NODE.QWK"));
}

TEST(NumberedFreeName, DirectoryByName) {
    // The extension alone picks among the three directories: PTR takes the second, DAT the first
    // and QWK the third. The one-letter values only have to differ.
    EXPECT_EQ(moveAsideDirectory("NODE.PTR", "S", "D", "B"), "D");
    EXPECT_EQ(moveAsideDirectory("NODE.DAT", "S", "D", "B"), "S");
    EXPECT_EQ(moveAsideDirectory("NODE.QWK", "S", "D", "B"), "B");
    EXPECT_EQ(moveAsideDirectory("node.ptr", "S", "D", "B"), "D");
}

// --- The record walker -----------------------------------------------------

struct Walked {
    // These values are copied after each step, because the reader reports only its current record.
    FolderReader::Step step;
    std::uint64_t offset;
    // For a damaged record this is the count as its header states it, so it can be zero, negative
    // or too large for the file.
    int blocks;
    // Where the next header will be read: after the whole record for a message, but just 128 bytes
    // on for a damaged one.
    std::uint64_t positionAfter;
};

// Collects the steps up to End, which is not stored itself. The name record must be read first so
// that next() starts at offset 128; if that read fails the result is empty.
std::vector<Walked> walk(const std::string& path) {
    FolderReader reader(path);
    FolderReader::Block name;
    std::vector<Walked> out;
    if (!reader.readNameRecord(name)) return out;
    for (auto s = reader.next(); s != FolderReader::Step::End; s = reader.next())
        out.push_back({s, reader.offset(), reader.blockCount(), reader.position()});
    return out;
}

TEST(FolderReader, TakesEveryMessageWhoseBlocksLieInTheFile) {
    using S = FolderReader::Step;
    TempDir dir;
    // The offsets add up from the block counts: 640 plus 200 blocks of 128 bytes gives 26240,
    // where B starts. The 161 blocks claimed at 26752 would end at 47360, but the file holds 27236
    // bytes.
    dir.write("F.DB", test::folderFile("DB",
                                       {
                                           test::record("A"),               // 128, 2 blocks
                                           test::damagedRecord("0", 2),     // 384
                                           test::damagedRecord("200", 200), // 640
                                           test::record("B", 20),           // 26240, 3 blocks
                                           test::damagedRecord("-3", 1),    // 26624
                                           test::damagedRecord("161", 1),   // 26752
                                           test::record("C"),               // 26880
                                       }) +
                          std::string(100, 'z')); // a partial block at the end
    // A count of 0 gives up only its header, so its body block is read as
    // the next header (damaged too); 200 blocks that fit are a message, as
    // the quick index lists it; 161 blocks that do not fit give up only the
    // header.
    const std::vector<Walked> want = {
        {S::Message, 128, 2, 384},       {S::Damaged, 384, 0, 512},
        {S::Damaged, 512, 0, 640},       {S::Message, 640, 200, 26240},
        {S::Message, 26240, 3, 26624},   {S::Damaged, 26624, -3, 26752},
        {S::Damaged, 26752, 161, 26880}, {S::Message, 26880, 2, 27136},
    };
    auto got = walk(dir.file("F.DB"));
    // A fatal check, since the loop below indexes both vectors up to the expected size.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].step, want[i].step) << i;
        EXPECT_EQ(got[i].offset, want[i].offset) << i;
        EXPECT_EQ(got[i].blocks, want[i].blocks) << i;
        EXPECT_EQ(got[i].positionAfter, want[i].positionAfter) << i;
    }
}

TEST(FolderReader, ShortAndMissingFiles) {
    TempDir dir;
    dir.write("SHORT.DB", std::string(100, ' '));
    // After the name record one byte is missing for a full header, so the walk ends without a
    // step.
    dir.write("NAME.DB", nameRecord("x") + std::string(127, ' '));
    FolderReader::Block name;
    FolderReader shortFile(dir.file("SHORT.DB"));
    EXPECT_FALSE(shortFile.readNameRecord(name));
    EXPECT_EQ(shortFile.next(), FolderReader::Step::End);
    FolderReader onlyName(dir.file("NAME.DB"));
    EXPECT_TRUE(onlyName.readNameRecord(name));
    EXPECT_EQ(onlyName.next(), FolderReader::Step::End); // a partial block is never read
    FolderReader missing(dir.file("NONE.DB"));
    EXPECT_FALSE(missing.isOpen());
    // next() may be called on a file that did not open; it simply reports End.
    EXPECT_EQ(missing.next(), FolderReader::Step::End);
}

TEST(FolderReader, HeaderAndBodyAreTheRecordsBlocks) {
    // Records of every size the reads meet: one block, a few, 200 (past the
    // body buffer) and 3,000 (past the reader's own buffer of 2,048 blocks),
    // and enough small ones after them that the walk crosses many reads.
    TempDir dir;
    auto big = [](const std::string& subject, int blocks, char fill) {
        builder::SampleMessage m = test::message(subject);
        // The header takes one block, so the body gets one fewer: 200 blocks mean 199 * 128 =
        // 25472 bytes of body.
        m.rawBody = std::string(static_cast<std::size_t>(blocks - 1) * 128, fill);
        return builder::messageRecord(m);
    };
    std::vector<std::string> records{test::record("A", 0), test::record("B", 20),
                                     big("C", 200, 'c'), big("D", 3000, 'd')};
    for (int i = 0; i < 3000; ++i)
        records.push_back(test::record("E" + std::to_string(i), i % 7));
    dir.write("F.DB", test::folderFile("DB", records));
    FolderReader reader(dir.file("F.DB"));
    FolderReader::Block name;
    ASSERT_TRUE(reader.readNameRecord(name));
    EXPECT_EQ(std::string(name.begin(), name.end()), nameRecord("DB"));
    // The expected offset is summed from the records themselves, independently of what the reader
    // reports.
    std::uint64_t offset = kNameRecordSize;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A fatal check, because one wrong step would make every later comparison fail too.
        ASSERT_EQ(reader.next(), FolderReader::Step::Message) << i;
        const std::string& r = records[i];
        EXPECT_EQ(reader.offset(), offset) << i;
        EXPECT_EQ(std::string(reader.header().begin(), reader.header().end()), r.substr(0, 128))
            << i;
        EXPECT_EQ(std::string(reader.body().begin(), reader.body().end()), r.substr(128)) << i;
        offset += r.size();
    }
    EXPECT_EQ(reader.next(), FolderReader::Step::End);
    // End alone does not tell a finished walk from a broken one; failed() does.
    EXPECT_FALSE(reader.failed());
}

TEST(FolderReader, AFileThatShrankEndsTheWalkAsFailed) {
    TempDir dir;
    const std::string whole = test::folderFile("DB", {test::record("A"), test::record("B", 30)});
    dir.write("F.DB", whole);
    FolderReader reader(dir.file("F.DB")); // the size is taken here
    // Cuts the last block of B. Its count still fits the size taken at opening, so the record is
    // not Damaged; the read comes up short instead, giving End with failed() set. A is still whole
    // and comes through.
    dir.write("F.DB", whole.substr(0, whole.size() - 128));
    FolderReader::Block name;
    ASSERT_TRUE(reader.readNameRecord(name));
    EXPECT_EQ(reader.next(), FolderReader::Step::Message);
    EXPECT_EQ(reader.next(), FolderReader::Step::End);
    EXPECT_TRUE(reader.failed());
}

// --- File primitives -------------------------------------------------------

TEST(FolderFilePrimitives, CreateNeverReplaces) {
    TempDir dir;
    // The file name and the text of the name record are separate arguments; neither is derived
    // from the other.
    EXPECT_EQ(createFolderFile(dir.path(), "NODE.MSG", "NODE"), CreateFileResult::Created);
    EXPECT_EQ(dir.read("NODE.MSG"), nameRecord("NODE"));
    dir.write("HUB.MSG", "old");
    // The lower-case spelling must find HUB.MSG, or a second file could appear on a system that
    // tells letter case apart.
    EXPECT_EQ(createFolderFile(dir.path(), "hub.msg", "HUB"), CreateFileResult::Exists);
    EXPECT_EQ(dir.read("HUB.MSG"), "old");
    EXPECT_EQ(createFolderFile(dir.file("missing"), "X.MSG", "X"), CreateFileResult::Failed);
}

} // namespace
} // namespace ks::folders
