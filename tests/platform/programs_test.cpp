/*
 * Table-driven checks of how a configured command line becomes an argument vector, and of how a
 * program is picked from those a desktop has. A line is split into words, its first word goes
 * through the alias table, and further arguments are appended as whole elements, with no shell in
 * between. The editor and Run menu tests put a stubbed Desktop in front of that, so their answers
 * depend on the listed programs and not on the machine. An empty vector means that there is
 * nothing to start. Real files are touched by the path search test alone, which builds and removes
 * its own directory tree.
 */
#include "platform/programs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace ks::platform {
namespace {

using Words = std::vector<std::string>;

// Blanks and tabs separate words, and double quotes only keep blanks together: in `edit "a b"c d`
// the quoted part and the c after it join to the one word "a bc". A backslash stays an ordinary
// character, or DOS paths would lose theirs. A pair of quotes with nothing inside is still a word,
// whereas a blank line has none. Shell characters such as the semicolon have no meaning here.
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

// The key drops the directory, whether it ends in a slash or a backslash, then a program
// extension, and puts the rest in upper case. An extension like .txt belongs to the name and
// stays. ".EXE" alone also stays, since cutting it would leave an empty key.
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

TEST(AliasTable, ResolvesDefaultsAndLeavesOtherNames) {
    // The argument is the directory in which the helper programs ks-pack and ks-unpack are
    // expected.
    AliasTable t = defaultAliases("/opt/ks");
    struct Case {
        const char* name;
        const char* program;
    };
    const Case cases[] = {
        {"PKUNZIP", "/opt/ks/ks-unpack"},
        {"pkunzip.exe", "/opt/ks/ks-unpack"},
        {"C:\\PKWARE\\PKZIP.EXE", "/opt/ks/ks-pack"},
        // The editors and the Run menu have maps of their own.
        {"NOTEPAD.EXE", "NOTEPAD.EXE"},
        {"calc.exe", "calc.exe"},
        {"/usr/bin/vim", "/usr/bin/vim"},
        {"unknown.exe", "unknown.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name without an alias comes back exactly as it was given: "calc.exe" is neither
        // upper-cased nor cut, although its lookup key is.
        EXPECT_EQ(t.resolve(c.name), c.program);
    }
    // The lookup reduces its argument to a key first, so the extension and the lower case make no
    // difference.
    EXPECT_TRUE(t.has("telix.exe"));
    EXPECT_FALSE(t.has("unknown"));

    // Replaces a default. It is set under "telix.exe" and found under "TELIX" because both
    // spellings have the same key.
    t.set("telix.exe", "/usr/bin/minicom");
    EXPECT_EQ(t.resolve("TELIX"), "/usr/bin/minicom");
    // A plain alias set over one with arguments drops them.
    t.set("ARJ", "/usr/bin/arj");
    // The default ARJ alias carries --arj for ks-pack; if that survived the new setting,
    // /usr/bin/arj would be started with an option meant for another program.
    EXPECT_EQ(buildArgv("ARJ", {"x"}, t), (Words{"/usr/bin/arj", "x"}));
    // With no directory the helper is looked for in the current one. Joining an empty string and a
    // slash would give "/ks-pack" at the root instead.
    EXPECT_EQ(defaultAliases("").resolve("PKZIP"), "./ks-pack");
}

// The order is program, arguments of the alias, words of the command line, extra arguments.
// "ARJ.EXE -x" with "/r/NODE.REP" thus gives ks-pack, --arj, -x, /r/NODE.REP. The extras are never
// split or unquoted, so blanks, semicolons and backquotes in a path reach the program as they are.
// A line without words gives an empty vector even when there are extras; otherwise the file itself
// would stand in the program's place.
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
        {"empty argument kept", "TELIX", {""}, {"x-terminal-emulator", ""}},
        {"no extra arguments", "TELIX", {}, {"x-terminal-emulator"}},
        {"empty command line", "", {"/x/file.txt"}, {}},
        {"blank command line", "   ", {"/x/file.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildArgv(c.line, c.extra, t), c.argv);
    }
}

// PKZIP and PKUNZIP are both alias names, but here they stand after the program and must pass
// unchanged.
TEST(BuildArgv, OnlyTheProgramGoesThroughTheAliases) {
    AliasTable t = defaultAliases("/opt/ks");
    EXPECT_EQ(buildArgv("xdg-open PKZIP", {"PKUNZIP"}, t), (Words{"xdg-open", "PKZIP", "PKUNZIP"}));
}

// A desktop with these programs installed and these editor variables.
Desktop desktopWith(std::vector<std::string> programs, std::string visual = {},
                    std::string editor = {}) {
    Desktop d;
    d.visual = std::move(visual);
    d.editor = std::move(editor);
    // The list is captured by value because the function outlives this call. Names are compared
    // exactly, so an editor given as "/usr/bin/nano" must be listed with that path.
    d.installed = [programs](const std::string& p) {
        return std::find(programs.begin(), programs.end(), p) != programs.end();
    };
    return d;
}

// For a DOS default the order is $VISUAL, $EDITOR, xdg-open, then gio open, and a program that is
// not installed is passed over. An editor that needs a terminal is wrapped in one with -e, or
// passed over when there is none. The old argument "useredit.txt" is dropped and the full path put
// last. The user's own command is taken without asking whether it is installed, as the gedit row
// shows.
TEST(EditorArgv, TheDosDefaultsGoToThisDesktopsEditor) {
    // The last part of this path is what a word of the user's command is compared with, ignoring
    // case: "UseRedit.Txt" is replaced by the whole path.
    const std::string file = "/home/u/ks/USEREDIT.TXT";
    struct Case {
        const char* name;
        const char* configured;
        Desktop desktop;
        Words argv;
    };
    const Case cases[] = {
        {"$VISUAL first, its own words kept",
         "NOTEPAD useredit.txt",
         desktopWith({"code", "nano", "xdg-open"}, "code --wait", "nano"),
         {"code", "--wait", file}},
        {"$VISUAL not installed: $EDITOR",
         "NOTEPAD useredit.txt",
         desktopWith({"mousepad", "xdg-open"}, "zed", "mousepad"),
         {"mousepad", file}},
        {"a terminal editor inside the terminal emulator",
         "PCBEDIT.EXE",
         desktopWith({"vim", "x-terminal-emulator"}, "", "vim"),
         {"x-terminal-emulator", "-e", "vim", file}},
        {"xterm when there is no x-terminal-emulator",
         "PCBEDIT.EXE",
         desktopWith({"/usr/bin/nano", "xterm"}, "/usr/bin/nano"),
         {"xterm", "-e", "/usr/bin/nano", file}},
        {"emacs -nw needs the terminal, emacs has a window",
         "NOTEPAD",
         desktopWith({"emacs", "xterm"}, "emacs -nw"),
         {"xterm", "-e", "emacs", "-nw", file}},
        {"emacs in a window", "NOTEPAD", desktopWith({"emacs"}, "emacs"), {"emacs", file}},
        {"a terminal editor without a terminal: the desktop's editor",
         "notepad.exe",
         desktopWith({"vi", "xdg-open"}, "vi"),
         {"xdg-open", file}},
        {"no variables: the text editor of the MIME type",
         "NOTEPAD useredit.txt",
         desktopWith({"xdg-open", "gio"}),
         {"xdg-open", file}},
        {"gio without xdg-open", "EDIT", desktopWith({"gio"}), {"gio", "open", file}},
        {"nothing can edit", "NOTEPAD useredit.txt", desktopWith({}), {}},
        {"an empty command is the desktop's editor",
         "",
         desktopWith({"xdg-open"}),
         {"xdg-open", file}},
        {"a command of the user's own: the file named in it becomes the path",
         "gedit --new-window UseRedit.Txt",
         desktopWith({}, "vim"),
         {"gedit", "--new-window", file}},
        {"a command of the user's own without the file: appended",
         "\"/opt/My Editor/ed\" -x",
         desktopWith({}),
         {"/opt/My Editor/ed", "-x", file}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editorArgv(c.configured, file, c.desktop), c.argv);
    }
    // A path with blanks and shell characters stays one argument.
    EXPECT_EQ(editorArgv("PCBEDIT.EXE", "/h/a b;$(x).SIG", desktopWith({"xdg-open"})),
              (Words{"xdg-open", "/h/a b;$(x).SIG"}));
}

// The order of preference is the menu's, not that of the installed list: with kate and gedit both
// there, item 804 takes gedit. Item 802 gets the directory as one argument, and 806 needs a
// terminal as well as the program to run in it.
TEST(RunMenuChoice, EachItemTakesTheFirstInstalledDesktopProgram) {
    struct Case {
        int item;
        Desktop desktop;
        Words argv;
        const char* missing; // the message when argv is empty
    };
    const Case cases[] = {
        {801, desktopWith({"korganizer"}), {"korganizer"}, ""},
        {802, desktopWith({"thunar", "dolphin"}), {"thunar", "/home/u/ks dir"}, ""},
        {803, desktopWith({"rofi"}), {"rofi", "-show", "drun"}, ""},
        {804, desktopWith({"kate", "gedit"}), {"gedit"}, ""},
        {805, desktopWith({"xcalc"}), {"xcalc"}, ""},
        {806,
         desktopWith({"x-terminal-emulator", "top"}),
         {"x-terminal-emulator", "-e", "top"},
         ""},
        {806, desktopWith({"x-terminal-emulator"}), {}, "No task manager is installed"},
        {807, desktopWith({"systemsettings"}), {"systemsettings"}, ""},
        {808, desktopWith({"gnome-characters"}), {"gnome-characters"}, ""},
        {805,
         desktopWith({}),
         {},
         "No calculator is installed (gnome-calculator, kcalc, galculator, mate-calc, "
         "qalculate-gtk or xcalc)."},
        {802, desktopWith({"xdg-open"}), {}, "No file manager is installed (nautilus, "},
        // A platform that cannot tell takes the first and lets the start tell.
        {805, Desktop{}, {"gnome-calculator"}, ""},
        {802, Desktop{}, {"nautilus", "/home/u/ks dir"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const RunChoice choice = runMenuChoice(c.item, "/home/u/ks dir", c.desktop);
        EXPECT_EQ(choice.argv, c.argv);
        // An empty vector must come with a message for the user. Searching backwards from position
        // 0 matches only at the start, so the table may give just the beginning of a long text.
        if (c.argv.empty()) {
            EXPECT_EQ(missingProgramText(choice).rfind(c.missing, 0), 0u)
                << missingProgramText(choice);
        }
    }
    // With Desktop{} a known item such as 805 gets its first candidate, so an empty vector here
    // comes from the number itself and not from a missing program.
    EXPECT_TRUE(runMenuChoice(800, "/", Desktop{}).argv.empty());
    EXPECT_TRUE(runMenuChoice(810, "/", Desktop{}).argv.empty());
}

TEST(FindOnPath, LooksThroughEachDirectoryForARunnableFile) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("ks-path-" + std::to_string(::getpid()));
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    auto make = [](const fs::path& p, bool runnable) {
        // The temporary stream closes at the end of this statement, before the permissions change.
        std::ofstream(p) << "#!/bin/sh\n";
        fs::permissions(p, runnable ? fs::perms::owner_all : fs::perms::owner_read);
    };
    make(dir / "a" / "plain", false);
    make(dir / "b" / "plain", true);
    make(dir / "b" / "tool", true);
    const std::string path = (dir / "a").string() + ":" + (dir / "b").string();
    EXPECT_EQ(findOnPath("plain", path), (dir / "b" / "plain").string()); // a's is not runnable
    EXPECT_EQ(findOnPath("tool", path), (dir / "b" / "tool").string());
    EXPECT_EQ(findOnPath("none", path), "");
    EXPECT_EQ(findOnPath("a", path), ""); // a directory
    // A name that has a directory is checked where it stands, even with an empty search path.
    EXPECT_EQ(findOnPath((dir / "b" / "tool").string(), ""), (dir / "b" / "tool").string());
    // An empty name joined to a directory would name the directory itself, so it must not count as
    // found.
    EXPECT_EQ(findOnPath("", path), "");
    fs::remove_all(dir);
}

} // namespace
} // namespace ks::platform
