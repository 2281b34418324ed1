#pragma once
// The program's command line, read by QCommandLineParser before the window
// system is opened, so --help and --version work without a display:
//   kestrelon [--home DIR] [--desktop] [--screenshot FILE] [--quit-after MS] [PACKET]
//   kestrelon [--home DIR] --mail-run BBSID|all
// and where the program keeps its files: --home DIR; the desktop entry's
// --desktop the per-user data directory; otherwise the current directory.

#include <optional>
#include <string>
#include <vector>

namespace ks::qt {

struct CommandLine {
    enum class Action { Run, MailRun, Help, Version, Usage };
    Action action = Action::Run;
    std::string home;       // --home DIR
    bool desktop = false;   // started from the desktop entry
    std::string screenshot; // --screenshot FILE
    int quitAfterMs = 0;    // --quit-after MS
    std::string packet;     // a packet handed over by a file manager
    std::string mailRun;    // --mail-run BBSID or "all": no window
    std::string error;      // what was wrong, for Action::Usage
};

// args[0] is the program name. Qt's own options (-platform, -style, ...)
// are left to QApplication, which takes them out before the program reads
// its arguments again; the parser only passes them.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

// The start directory: --home wins; from the desktop entry
// $XDG_DATA_HOME/kestrelon, or ~/.local/share/kestrelon when XDG_DATA_HOME is
// unset or not absolute; otherwise the current directory. Empty when no
// directory can be named (a desktop start without HOME or XDG_DATA_HOME).
std::string chooseStartDirectory(const CommandLine& line,
                                 const std::optional<std::string>& xdgDataHome,
                                 const std::optional<std::string>& home,
                                 const std::string& currentDir);

} // namespace ks::qt
