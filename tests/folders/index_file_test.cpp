// The index file of a database: its lines byte by byte, reading it back, and
// damaged index files that send the caller back to the folder file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_list.h"
#include "folders/folder_fixture.h"
#include "folders/index_file.h"
#include "support/temp_dir.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;

// Owns the four containers an index is made of. Texts and offsets are paired by position, runs
// with runOffsets and lines with offsets. What refs() returns refers to these members, as loading
// through it fills them, so a Lists must outlive the call it is passed to.
struct Lists {
    core::StringList runs{true}, lines{true};
    core::OffsetList runOffsets, offsets;
    IndexLists refs() { return {runs, runOffsets, lines, offsets}; }
};

// Every text is appended together with its offset, which keeps the pairs aligned. A run carries
// the offset of its first message: "Main Board" covers the messages at 128 and 384 and so has 128,
// "Chat" has 512.
void fill(Lists& l) {
    l.runs.append("Main Board - 0 : 2");
    l.runOffsets.push_back(128);
    l.runs.append("Chat - 3 : 1");
    l.runOffsets.push_back(512);
    l.lines.append("* JOE > ALL : Hello");
    l.offsets.push_back(128);
    l.lines.append("ANN > JOE : Re: Hello");
    l.offsets.push_back(384);
    l.lines.append("+ BOB > ALL : Kept");
    l.offsets.push_back(512);
}

// The layout is three counts, the number of runs, a text and an offset line for each run, then the
// number of message lines and a text and an offset line for each of those. Every line ends in CR
// LF.
const char* const kExpected = "3\r\n1\r\n2\r\n"
                              "2\r\n"
                              "Main Board - 0 : 2\r\n128\r\n"
                              "Chat - 3 : 1\r\n512\r\n"
                              "3\r\n"
                              "* JOE > ALL : Hello\r\n128\r\n"
                              "ANN > JOE : Re: Hello\r\n384\r\n"
                              "+ BOB > ALL : Kept\r\n512\r\n";

// The index takes its name from the database file, with NDX in place of DB.
TEST(IndexFile, SavedLineByLine) {
    TempDir start;
    Lists l;
    fill(l);
    ASSERT_TRUE(saveIndexFile(start.path(), "FIDO_NET.DB", {3, 1, 2}, l.refs()));
    EXPECT_EQ(start.read("FIDO_NET.NDX"), kExpected);
}

// Saving is refused for files without the DB extension, for a database without messages and for a
// name that leads out of the directory. A refusal returns false and leaves no index file.
TEST(IndexFile, OnlyForDatabasesWithMessages) {
    TempDir start;
    Lists full, empty;
    fill(full);
    EXPECT_FALSE(saveIndexFile(start.path(), "NODE.MSG", {3, 1, 2}, full.refs()));
    EXPECT_FALSE(saveIndexFile(start.path(), "MESSAGES.DAT", {3, 1, 2}, full.refs()));
    EXPECT_FALSE(saveIndexFile(start.path(), "MAIL____.DB", {}, empty.refs()));
    EXPECT_FALSE(saveIndexFile(start.path(), "../X.DB", {3, 1, 2}, full.refs()));
    EXPECT_FALSE(start.exists("NODE.NDX"));
    EXPECT_FALSE(start.exists("MESSAGES.NDX"));
    EXPECT_FALSE(start.exists("MAIL____.NDX"));
}

// Texts and offsets are told apart only by their line, so a break inside a text would shift every
// pair after it. CR, LF and 0x1A each turn into one space, which gives two spaces between "two"
// and "lines" and one at the end.
TEST(IndexFile, LineBreaksInsideTextsBecomeSpaces) {
    TempDir start;
    Lists l;
    l.lines.append("A > B : two\r\nlines\x1A");
    l.offsets.push_back(128);
    ASSERT_TRUE(saveIndexFile(start.path(), "X_______.DB", {1, 0, 0}, l.refs()));
    EXPECT_EQ(start.read("X_______.NDX"),
              "1\r\n0\r\n0\r\n0\r\n1\r\nA > B : two  lines \r\n128\r\n");
}

TEST(IndexFile, LoadReadsBackWhatWasSaved) {
    TempDir start;
    start.write("FIDO_NET.NDX", kExpected);
    Lists l;
    IndexCounts counts;
    ASSERT_TRUE(loadIndexFile(start.path(), "FIDO_NET.DB", counts, l.refs()));
    EXPECT_EQ(counts, (IndexCounts{3, 1, 2}));
    Lists want;
    fill(want);
    EXPECT_EQ(l.runs.items(), want.runs.items());
    EXPECT_EQ(l.runOffsets, want.runOffsets);
    EXPECT_EQ(l.lines.items(), want.lines.items());
    EXPECT_EQ(l.offsets, want.offsets);
}

// The rest of the 300 characters is dropped with its line. Were it left to be read next, it would
// be taken for the offset and the load would fail.
TEST(IndexFile, LoadCutsTextsTo128) {
    TempDir start;
    start.write("LONG____.NDX",
                "1\r\n0\r\n0\r\n0\r\n1\r\n" + std::string(300, 'a') + "\r\n128\r\n");
    Lists l;
    IndexCounts counts;
    ASSERT_TRUE(loadIndexFile(start.path(), "LONG____.DB", counts, l.refs()));
    EXPECT_EQ(l.lines.items(), std::vector<std::string>{std::string(128, 'a')});
}

// Loading is all or nothing: the caller's counts and lists may change only once the whole file has
// been read without an error, since the damage can sit in the very last line.
TEST(IndexFile, MissingOrDamagedFilesLoadNothing) {
    const std::string cases[] = {
        "",                                          // empty
        "3\r\n1\r\n",                                // counts cut short
        "x\r\n1\r\n2\r\n0\r\n0\r\n",                 // a count that is no number
        "1\r\n0\r\n0\r\n-1\r\n0\r\n",                // a negative count
        "1\r\n0\r\n0\r\n0\r\n2\r\nA\r\n128\r\n",     // fewer pairs than announced
        "1\r\n0\r\n0\r\n0\r\n1\r\nA\r\nabc\r\n",     // an offset that is no number
        "1\r\n0\r\n0\r\n2147483647\r\nA\r\n128\r\n", // a huge count
        "1\r\n0\r\n0\r\n0\r\n",                      // M missing
    };
    for (const auto& content : cases) {
        TempDir start;
        start.write("BAD_____.NDX", content);
        Lists l;
        l.lines.append("kept");
        // No case contains a 7, so a count stored too early would show.
        IndexCounts counts{7, 7, 7};
        EXPECT_FALSE(loadIndexFile(start.path(), "BAD_____.DB", counts, l.refs())) << content;
        EXPECT_EQ(counts, (IndexCounts{7, 7, 7}));
        EXPECT_EQ(l.lines.items(), std::vector<std::string>{"kept"});
        EXPECT_TRUE(l.runs.empty());
    }
    // A missing index file gives the same answer as a damaged one.
    TempDir none;
    Lists l;
    IndexCounts counts;
    EXPECT_FALSE(loadIndexFile(none.path(), "MAIL____.DB", counts, l.refs()));
}

// Takes the name of the database, not of its file, and derives FIDO_NET.NDX from it. The result
// tells whether the directory is now free of that index, so a second call with nothing to remove
// is also true.
TEST(IndexFile, DiscardByDatabaseName) {
    TempDir start;
    start.write("FIDO_NET.NDX", kExpected);
    start.write("FIDO_NET.DB", "db");
    EXPECT_TRUE(discardIndexFile(start.path(), "Fido Net"));
    EXPECT_FALSE(start.exists("FIDO_NET.NDX"));
    EXPECT_TRUE(start.exists("FIDO_NET.DB"));
    EXPECT_TRUE(discardIndexFile(start.path(), "Fido Net")); // none: nothing stays
    // No index file name can be formed from this name, so the answer is false.
    EXPECT_FALSE(discardIndexFile(start.path(), "../../etc"));
}

} // namespace
} // namespace ks::folders

namespace ks::folders {
namespace {

// An index of another state of the folder: offsets past its end, or inside a
// message's text.
TEST(IndexFile, FitsOnlyAFolderWithAHeaderAtEveryOffset) {
    // The file is laid out as name record 0 to 127, first message 128 to 383, second message 384
    // to 639, each message being a header and one body block. Only 128 and 384 are therefore
    // headers.
    builder::SampleMessage m = test::message("Text");
    m.bodyLines = {"one two three"};
    TempDir dir;
    dir.write("DB.DAT", test::folderFile("DB", {test::record("First"), builder::messageRecord(m)}));
    struct Case {
        core::OffsetList offsets;
        bool fits;
    };
    // An empty offset list fits, as nothing in it contradicts the folder. Being a multiple of 128
    // is not enough: 256 is a body block, 640 is the end of the file and 0 is the name record. One
    // bad offset spoils the whole index, even next to a good one.
    for (const Case& c :
         {Case{{128, 384}, true}, Case{{}, true}, Case{{128, 387}, false}, // inside the text
          Case{{128, 640}, false},                                         // past the end
          Case{{128, 256}, false},                                         // the first body block
          Case{{0, 384}, false},                                           // the name record
          Case{{128, core::kNoOffset}, false}}) {
        EXPECT_EQ(indexFitsFolder(dir.file("DB.DAT"), c.offsets), c.fits)
            << c.offsets.size() << " " << (c.offsets.empty() ? 0 : c.offsets.back());
    }
    // 128 would be a plausible offset, but without a folder file no index can fit.
    EXPECT_FALSE(indexFitsFolder(dir.file("NONE.DAT"), {128}));
}

} // namespace
} // namespace ks::folders
