/*
 * Reads the argument words from left to right into one CommandLine, then helps act on it: two
 * functions give the help and version texts, and another picks the start directory. Parsing stops
 * at the first help, version or faulty word, and that result is built afresh, so options read
 * earlier are not in it. Nothing here prints or reads the environment: the caller passes in the
 * directories and handles the Action.
 */
#include "qt/command_line.h"

#include <array>
#include <charconv>
#include <string_view>

#include "model/application.h"

namespace ks::qt {

namespace {

// QApplication's own options; it reads them itself when it is made.
constexpr std::array kQtOptionsWithValue{"platform",
                                         "platformpluginpath",
                                         "platformtheme",
                                         "plugin",
                                         "qwindowgeometry",
                                         "qwindowicon",
                                         "qwindowtitle",
                                         "geometry",
                                         "title",
                                         "display",
                                         "name",
                                         "style",
                                         "stylesheet",
                                         "session"};
constexpr std::array kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

// N lets both tables, which differ in length, share this search. Comparing through string_view
// compares the characters, not the pointers, and the whole word must match.
template <std::size_t N>
bool listed(const std::array<const char*, N>& names, std::string_view word) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

// The option's name without its dashes; empty for a word that is no option.
std::string_view optionName(std::string_view arg) {
    // A lone "-" is too short to be an option and comes back empty, so the parser treats it as a
    // packet word and refuses it there.
    if (arg.size() < 2 || arg[0] != '-') return {};
    // One dash or two mean the same: "-home" and "--home" both give "home".
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg;
}

std::optional<int> milliseconds(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "500ms" ends early and is
    // refused. Overflow sets error. Zero is refused as well, since quitAfterMs is 0 when the
    // option was not given.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

CommandLine only(CommandLine::Action action, std::string error = {}) {
    CommandLine line;
    line.action = action;
    line.error = std::move(error);
    return line;
}

CommandLine usage(std::string error) {
    return only(CommandLine::Action::Usage, std::move(error));
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" is a separator. After it every word counts as a packet, even one
        // with a leading dash.
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        std::string_view name = optionsEnded ? std::string_view{} : optionName(arg);
        if (name.empty()) {
            // Refusing the empty word here lets the next check use an empty line.packet to mean
            // that none was given yet.
            if (arg == "-" || arg.empty()) return usage("not a packet: '" + arg + "'");
            if (!line.packet.empty()) return usage("only one packet can be opened at a time");
            line.packet = arg;
            continue;
        }
        // --name=value and --name value are the same.
        std::optional<std::string> value;
        // The split is at the first '=', so "--home=/a=b" gives the value "/a=b". "--home=" gives
        // a value that is present but empty, which is refused below.
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            value = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        // Taking the next word moves i, so the loop does not read it again as a packet. It is
        // taken as it stands, even when it begins with a dash.
        auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        if (name == "help" || name == "h") return only(CommandLine::Action::Help);
        if (name == "version") return only(CommandLine::Action::Version);
        // With a value, as in "--desktop=x", the word matches no branch and ends as an unknown
        // option.
        if (name == "desktop" && !value) {
            line.desktop = true;
        } else if (name == "home" || name == "screenshot" || name == "quit-after") {
            auto v = takeValue();
            if (!v || v->empty()) return usage("--" + std::string(name) + " needs a value");
            if (name == "home") line.home = *v;
            if (name == "screenshot") line.screenshot = *v;
            if (name == "quit-after") {
                auto ms = milliseconds(*v);
                if (!ms)
                    return usage("--quit-after needs a number of milliseconds, not '" + *v + "'");
                line.quitAfterMs = *ms;
            }
        } else if (listed(kQtOptionsWithValue, name)) {
            // The value is dropped, but it must be consumed: in "-platform offscreen" the second
            // word would otherwise become the packet.
            if (!value && !takeValue()) return usage(arg + " needs a value");
        } else if (listed(kQtFlags, name) && !value) {
            // left to QApplication
        } else {
            return usage("unknown option " + arg);
        }
    }
    return line;
}

std::string usageText() {
    return "Usage: kestrelon [OPTION]... [PACKET]\n"
           "An offline mail reader for QWK and Blue Wave packets.\n"
           "\n"
           "  PACKET             copy this packet into the QWK directory and open it\n"
           "                     (a reply packet, *.REP, goes to the REP directory)\n"
           "  --home DIR         keep the settings and mail in DIR\n"
           "  --desktop          keep them in $XDG_DATA_HOME/kestrelon (the desktop\n"
           "                     entry starts the program so)\n"
           "  --screenshot FILE  save a picture of the window once it is up, then end\n"
           "  --quit-after MS    end the program after MS milliseconds\n"
           "  --help             show this help and end\n"
           "  --version          show the version and end\n"
           "\n"
           "Without --home or --desktop the current directory is the start directory.\n";
}

std::string versionText() {
    return std::string(model::kApplicationTitle) + "\n";
}

std::string chooseStartDirectory(const CommandLine& line,
                                 const std::optional<std::string>& xdgDataHome,
                                 const std::optional<std::string>& home,
                                 const std::string& currentDir) {
    if (!line.home.empty()) return line.home;
    if (!line.desktop) return currentDir;
    // A relative XDG_DATA_HOME counts as unset (freedesktop base directories).
    if (xdgDataHome && !xdgDataHome->empty() && xdgDataHome->front() == '/')
        return *xdgDataHome + "/kestrelon";
    // An empty HOME counts as unset; otherwise the path would begin at the root, as
    // "/.local/share/kestrelon".
    if (home && !home->empty()) return *home + "/.local/share/kestrelon";
    return {};
}

} // namespace ks::qt
