/*
 * Checks wildcard matching, file lookup, line reading and saving against real files. Each test
 * that touches the disk makes its own TempDir, so the listings and counts it expects hold just the
 * files it wrote itself. Failures are expected as return values: an empty list, nullopt or false.
 */
#include <gtest/gtest.h>

#include "core/files.h"
#include "support/temp_dir.h"

using namespace ks::core;
using ks::test::TempDir;

// The whole name must fit the pattern, so NODE.DAT.BAK fails "*.DAT". "*.*" also takes a name
// without a dot, and a last "?" may stand for nothing, as "demo.qw" shows for "*.qw?".
TEST(Files, DosWildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},          {"*.*", "DEMO.QWK", true},    {"*.qw?", "DEMO.QWK", true},
        {"*.qw?", "demo.qw", true},       {"*.qw?", "DEMO.REP", false}, {"*.?w?", "NODE.QWK", true},
        {"*.?w?", "NODE.MO1", false},     {"*.re?", "NODE.REP", true},  {"*.msg", "NODE.MSG", true},
        {"*.DAT", "NODE.DAT.BAK", false}, {"BLT-1.*", "blt-1.3", true}, {"*.qw?", "QWK", false},
        {"*.TXT", "notes.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, FindFilesIsSortedWithoutCaseAndTakesSeveralPatterns) {
    TempDir dir;
    for (const char* n : {"b.mod", "A.TUE", "c.qwk", "a.mox"})
        dir.write(n, "x");
    std::vector<std::string> names;
    for (const auto& e : findFiles(dir.path(), "*.mo?;*.tu?"))
        names.push_back(e.name);
    // A compare that heeds case would put "A.TUE" first; here "a.mox" leads because m comes before
    // t.
    EXPECT_EQ(names, (std::vector<std::string>{"a.mox", "A.TUE", "b.mod"}));
    EXPECT_TRUE(findFiles(dir.path() + "/missing", "*.*").empty());
}

TEST(Files, FindExistingIgnoresCase) {
    TempDir dir;
    dir.write("control.dat", "x");
    EXPECT_EQ(findExisting(dir.path(), "CONTROL.DAT"), dir.file("control.dat"));
    EXPECT_EQ(findExisting(dir.path(), "MESSAGES.DAT"), std::nullopt);
    // No KS.CFG exists here: resolveName still gives a path, where findExisting gives nullopt.
    EXPECT_EQ(resolveName(dir.path(), "KS.CFG"), dir.file("KS.CFG"));
}

TEST(Files, LineReaderCutsLinesAndReadsCrLfLfAndCtrlZ) {
    TempDir dir;
    dir.write("t.txt", "first line is long\r\nsecond\nthird\r\n\r\nlast\x1A"
                       "garbage");
    LineReader r(dir.file("t.txt"));
    ASSERT_TRUE(r.isOpen());
    EXPECT_EQ(r.next(5), "first"); // the rest of a long line is skipped
    EXPECT_EQ(r.next(), "second");
    EXPECT_EQ(r.next(), "third");
    // An empty line gives "", so a loop must test for nullopt to find the end.
    EXPECT_EQ(r.next(), "");
    EXPECT_EQ(r.next(), "last");
    EXPECT_EQ(r.next(), std::nullopt);
    EXPECT_EQ(r.nextOrEmpty(), "");
    LineReader missing(dir.file("none"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.next(), std::nullopt);
}

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    TempDir dir;
    dir.write("KS.CFG", "old");
    EXPECT_TRUE(saveFile(dir.file("KS.CFG"), "new contents"));
    EXPECT_EQ(dir.read("KS.CFG"), "new contents");
    // A directory that does not exist: the write fails and leaves nothing behind.
    EXPECT_FALSE(saveFile(dir.file("nope/KS.CFG"), "x"));
    EXPECT_EQ(findFiles(dir.path(), "*.*").size(), 1u);
    EXPECT_TRUE(writeLines(dir.file("l.txt"), {"a", "b"}));
    EXPECT_EQ(dir.read("l.txt"), "a\r\nb\r\n");
}

TEST(Files, ReadBlocksStopsAtTheEnd) {
    TempDir dir;
    dir.write("m.dat", std::string(300, 'x'));
    EXPECT_EQ(readBlocks(dir.file("m.dat"), 128, 1)->size(), 128u);
    // After the first 256 of the 300 bytes, 44 are left; a short rest is returned as it is.
    EXPECT_EQ(readBlocks(dir.file("m.dat"), 256, 2)->size(), 44u);
}
