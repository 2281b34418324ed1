/*
 * Checks the way from a configured command line to the argument vector of a program.
 * splitCommandLine cuts the line into words, AliasTable replaces the first word when it knows the
 * name, and buildArgv joins the two and puts the extra arguments behind. The tests follow that
 * order, with defaultAliases as the table, so a failure in an early one explains failures further
 * down.
 */
#include "platform/programs.h"

#include <gtest/gtest.h>

namespace ks::platform {
namespace {

using Words = std::vector<std::string>;

// Blanks and tabs part words; quotes keep blanks inside a word and are dropped. Text touching a
// closing quote stays in the same word, so "a b"c becomes a bc, and "" is a word of its own though
// empty. Backslash and semicolon are ordinary characters.
TEST(SplitCommandLine, WordsAndQuotes) {
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"PKUNZIP", {"PKUNZIP"}},
        {"  PKZIP  -a   -ex ", {"PKZIP", "-a", "-ex"}},
        {"TELIX.EXE /f", {"TELIX.EXE", "/f"}},
        {"\"C:\\My Tools\\edit.exe\" file", {"C:\\My Tools\\edit.exe", "file"}},
        {"edit \"a b\"c d", {"edit", "a bc", "d"}},
        {"prog \"\"", {"prog", ""}},
        {"prog a;rm -rf x", {"prog", "a;rm", "-rf", "x"}},
        {"/usr/bin/term --title \"BBS call\"", {"/usr/bin/term", "--title", "BBS call"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCommandLine(c.line), c.words);
    }
}

// The directory goes with either kind of slash, then .exe, .com or .bat, and the rest is put in
// capitals. A name that is nothing but .EXE keeps it, since the key would be empty otherwise, and
// .txt stays because it marks no program.
TEST(AliasTable, NamesCompareWithoutCaseDirectoryOrExtension) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"pkzip", "PKZIP"},
        {"PKZIP.EXE", "PKZIP"},
        {"C:\\UTIL\\pkunzip.exe", "PKUNZIP"},
        {"/opt/dos/Telix.com", "TELIX"},
        {"go.bat", "GO"},
        {".EXE", ".EXE"},
        {"notepad.txt", "NOTEPAD.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AliasTable::key(c.name), c.key);
    }
}

// A name without an alias comes back just as given, with its directory, case and extension; the
// shortened key serves for the lookup alone.
TEST(AliasTable, ResolvesDefaultsAndLeavesOtherNames) {
    AliasTable t = defaultAliases("/opt/ks");
    struct Case {
        const char* name;
        const char* program;
    };
    const Case cases[] = {
        {"PKUNZIP", "/opt/ks/ks-unpack"},
        {"pkunzip.exe", "/opt/ks/ks-unpack"},
        {"C:\\PKWARE\\PKZIP.EXE", "/opt/ks/ks-pack"},
        {"NOTEPAD.EXE", "xdg-open"},
        {"PCBEDIT.EXE", "xdg-open"},
        {"calc.exe", "gnome-calculator"},
        {"/usr/bin/vim", "/usr/bin/vim"},
        {"unknown.exe", "unknown.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.resolve(c.name), c.program);
    }
    EXPECT_TRUE(t.has("telix.exe"));
    EXPECT_FALSE(t.has("unknown"));

    // Set with the extension and found without it, because both names give the key TELIX.
    t.set("telix.exe", "/usr/bin/minicom");
    EXPECT_EQ(t.resolve("TELIX"), "/usr/bin/minicom");
    // A plain alias set over one with arguments drops them.
    t.set("ARJ", "/usr/bin/arj");
    // The default ARJ alias brings --arj along, as the cases of BuildArgv show; here it must be
    // gone.
    EXPECT_EQ(buildArgv("ARJ", {"x"}, t), (Words{"/usr/bin/arj", "x"}));
    // An empty program directory becomes "./", not a path from the root.
    EXPECT_EQ(defaultAliases("").resolve("PKZIP"), "./ks-pack");
}

// Each extra argument becomes one entry behind the words of the line, without being split or
// unquoted, so blanks, semicolons and $( ) arrive as they are. An alias puts its own arguments
// before those of the line: ARJ.EXE -x gives --arj, then -x. A blank line gives an empty vector
// even with extras, so that a file name can't end up in the place of the program.
TEST(BuildArgv, ExtraArgumentsStayWhole) {
    AliasTable t = defaultAliases("/opt/ks");
    struct Case {
        const char* name;
        const char* line;
        Words extra;
        Words argv;
    };
    const Case cases[] = {
        {"unpacker with a packet path",
         "PKUNZIP",
         {"/home/u/qwk/a b;rm -rf x.qwk", "/home/u/work"},
         {"/opt/ks/ks-unpack", "/home/u/qwk/a b;rm -rf x.qwk", "/home/u/work"}},
        {"options of the command line kept",
         "PKZIP -a -ex",
         {"/r/BBS.REP", "$(reboot)"},
         {"/opt/ks/ks-pack", "-a", "-ex", "/r/BBS.REP", "$(reboot)"}},
        {"quoted program",
         "\"/opt/My Term/term\" -x",
         {"`id` & 'q'"},
         {"/opt/My Term/term", "-x", "`id` & 'q'"}},
        // A BBS that packs with ARJ: ks-pack writes ARJ, ks-unpack reads it.
        {"ARJ archiver",
         "ARJ",
         {"/q/NODE.QWK", "/w/*.*"},
         {"/opt/ks/ks-pack", "--arj", "/q/NODE.QWK", "/w/*.*"}},
        {"ARJ archiver with options",
         "ARJ.EXE -x",
         {"/r/NODE.REP"},
         {"/opt/ks/ks-pack", "--arj", "-x", "/r/NODE.REP"}},
        {"ARJ un-archiver",
         "UNARJ",
         {"/q/NODE.QWK", "/w"},
         {"/opt/ks/ks-unpack", "/q/NODE.QWK", "/w"}},
        {"empty argument kept", "NOTEPAD", {""}, {"xdg-open", ""}},
        {"no extra arguments", "TELIX", {}, {"x-terminal-emulator"}},
        {"empty command line", "", {"/x/file.txt"}, {}},
        {"blank command line", "   ", {"/x/file.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildArgv(c.line, c.extra, t), c.argv);
    }
}

// PKZIP and PKUNZIP both have aliases, yet stay as written when they stand behind the program.
TEST(BuildArgv, OnlyTheProgramGoesThroughTheAliases) {
    AliasTable t = defaultAliases("/opt/ks");
    EXPECT_EQ(buildArgv("xdg-open PKZIP", {"PKUNZIP"}, t), (Words{"xdg-open", "PKZIP", "PKUNZIP"}));
}

} // namespace
} // namespace ks::platform
