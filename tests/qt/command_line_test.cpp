// The command line as the program reads it before the window system is
// opened, and the start directory it leads to.

#include <gtest/gtest.h>

#include "qt/command_line.h"

namespace ks::test {
namespace {

using qt::CommandLine;
using Action = CommandLine::Action;

// Rows are filled by position. The defaults let a row stop after the packet, but one that sets
// quitAfterMs has to spell out desktop first.
struct LineCase {
    std::vector<std::string> args; // after the program name
    Action action;
    std::string home, screenshot, packet;
    bool desktop = false;
    int quitAfterMs = 0;
    std::string error = {};
};

// A value may follow its option or be joined to it by "=", and a single dash serves as well as
// two. Qt's own options are skipped together with their values: in "-platform offscreen -reverse
// /p/NODE.QWK" the word "offscreen" must not be taken for the packet.
TEST(CommandLineTest, ReadsEveryFormOfTheOptions) {
    const std::vector<LineCase> cases = {
        {{}, Action::Run, "", "", ""},
        {{"--home", "/tmp/h"}, Action::Run, "/tmp/h", "", ""},
        {{"--home=/tmp/h"}, Action::Run, "/tmp/h", "", ""},
        {{"-home", "/tmp/h"}, Action::Run, "/tmp/h", "", ""},
        {{"--desktop", "NODE.QWK"}, Action::Run, "", "", "NODE.QWK", true},
        {{"--screenshot", "a.png", "--quit-after", "500"},
         Action::Run,
         "",
         "a.png",
         "",
         false,
         500},
        {{"--quit-after=20"}, Action::Run, "", "", "", false, 20},
        // After "--" a name that looks like an option is a packet.
        {{"--", "--odd.qwk"}, Action::Run, "", "", "--odd.qwk"},
        // Qt's own options are left to QApplication, with their values.
        {{"-platform", "offscreen", "-reverse", "/p/NODE.QWK"}, Action::Run, "", "", "/p/NODE.QWK"},
        {{"--style=fusion"}, Action::Run, "", "", ""},
        // --help and --version win wherever they stand.
        {{"--home", "/x", "--help"}, Action::Help, "", "", ""},
        {{"-h"}, Action::Help, "", "", ""},
        {{"NODE.QWK", "--version"}, Action::Version, "", "", ""},
        {{"--home", "/tmp/h", "--mail-run", "NODE"}, Action::MailRun, "/tmp/h", "", ""},
        {{"--mail-run=all"}, Action::MailRun, "", "", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"kestrelon"};
        // The parser expects the program name in front, as in argv, and the rows leave it out.
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandLine line = qt::parseCommandLine(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(line.action, c.action);
        // For Help and Version only the action counts. The row with "--home /x --help" expects an
        // empty home, but that field is not compared.
        if (c.action != Action::Run && c.action != Action::MailRun) continue;
        EXPECT_EQ(line.home, c.home);
        EXPECT_EQ(line.screenshot, c.screenshot);
        EXPECT_EQ(line.packet, c.packet);
        EXPECT_EQ(line.desktop, c.desktop);
        EXPECT_EQ(line.quitAfterMs, c.quitAfterMs);
    }
}

// A wrong line gives the action Usage and one exact message. An empty value as in "--home=" counts
// as missing, a switch like --desktop takes no value, and a number must be digits to its end, so
// "10x" and "-5" are refused. A second packet is an error rather than a replacement for the first.
TEST(CommandLineTest, AWrongLineNamesWhatWasWrong) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--desktop=yes"}, "unknown option --desktop=yes"},
        {{"--home"}, "--home needs a value"},
        {{"--home="}, "--home needs a value"},
        {{"--quit-after", "soon"}, "--quit-after needs a number of milliseconds, not 'soon'"},
        {{"--quit-after", "-5"}, "--quit-after needs a number of milliseconds, not '-5'"},
        {{"--quit-after", "10x"}, "--quit-after needs a number of milliseconds, not '10x'"},
        {{"-platform"}, "-platform needs a value"},
        {{"A.QWK", "B.QWK"}, "only one packet can be opened at a time"},
        {{"-"}, "not a packet: '-'"},
        {{"--mail-run"}, "--mail-run needs a value"},
        {{"--mail-run", "NODE", "A.QWK"}, "--mail-run opens no packet"},
    };
    for (const auto& [args, error] : cases) {
        std::vector<std::string> line{"kestrelon"};
        line.insert(line.end(), args.begin(), args.end());
        CommandLine parsed = qt::parseCommandLine(line);
        SCOPED_TRACE(::testing::PrintToString(args));
        // The error text is set along with Usage, so a caller can show it without finding the
        // fault again.
        EXPECT_EQ(parsed.action, Action::Usage);
        EXPECT_EQ(parsed.error, error);
    }
}

TEST(CommandLineTest, UsageNamesEveryOptionAndVersionTheTitle) {
    const std::string usage = qt::usageText();
    // Searching backwards from position 0 makes this a test of how the text begins, not of whether
    // it holds the line somewhere.
    EXPECT_EQ(usage.rfind("Usage: kestrelon [OPTION]... [PACKET]\n", 0), 0u);
    // The formats' names come from their registry, as they always read.
    EXPECT_NE(usage.find("\nAn offline mail reader for QWK and Blue Wave packets.\n"),
              std::string::npos);
    for (const char* option : {"--home DIR", "--desktop", "--screenshot FILE", "--quit-after MS",
                               "--mail-run BBSID", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(qt::versionText(), "Kestrelon 2.10\n");
}

// The choice goes in this order: --home, then the current directory unless --desktop is given,
// then "kestrelon" under the XDG data directory, then the same under .local/share in the home
// directory. An empty answer means that no directory could be found.
TEST(CommandLineTest, StartDirectoryByHowTheProgramWasStarted) {
    auto run = [](std::vector<std::string> args) {
        args.insert(args.begin(), "kestrelon");
        return qt::parseCommandLine(args);
    };
    using Opt = std::optional<std::string>;
    // The optional tells an unset variable from one set to an empty string. Both lead to the home
    // directory, as does a relative XDG path, which would otherwise depend on where the program
    // was started.
    struct Case {
        std::vector<std::string> args;
        Opt xdg, home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "/x", "/home/ann", "/cwd"},                   // a terminal: where it stands
        {{"--home", "/mail"}, "/x", "/home/ann", "/mail"}, // --home wins
        {{"--desktop", "--home", "/mail"}, "/x", "/home/ann", "/mail"}, // over --desktop too
        {{"--desktop"}, "/data", "/home/ann", "/data/kestrelon"},       // the desktop entry
        {{"--desktop"}, std::nullopt, "/home/ann", "/home/ann/.local/share/kestrelon"},
        {{"--desktop"}, "", "/home/ann", "/home/ann/.local/share/kestrelon"}, // set but empty
        {{"--desktop"}, "rel/dir", "/home/ann", "/home/ann/.local/share/kestrelon"}, // not absolute
        {{"--desktop"}, std::nullopt, std::nullopt, ""}, // nowhere to go
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The environment and the current directory are passed in as values, so the test neither
        // reads nor changes those of its own process.
        EXPECT_EQ(qt::chooseStartDirectory(run(c.args), c.xdg, c.home, "/cwd"), c.expected);
    }
}

} // namespace
} // namespace ks::test
