/*
 * Turns the program's argument words into a CommandLine that says what to do, and supplies the
 * help text, the version text and the start directory. parseCommandLine declares the options,
 * parses the words and then decides in a fixed order: a request for help or version, then a
 * refused line, then the values. Mistakes by the user come back as a CommandLine with the action
 * Usage and a message. QApplication's options are declared as well, so that the parser accepts
 * them and does not take their values for a packet, but nothing here acts on them.
 */
#include "qt/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <array>
#include <charconv>
#include <string_view>

#include "model/application.h"
#include "shell/packet_formats.h"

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
// Declared without a value, so a word after one of these is read as a packet and not as the flag's
// value.
constexpr std::array kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};
// readOptions walks this list, and a name added here also needs its own line there to store the
// value.
constexpr std::array kOwnOptionsWithValue{"home", "screenshot", "quit-after", "mail-run"};

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, std::string_view word) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

bool takesValue(std::string_view name) {
    return listed(kOwnOptionsWithValue, name) || listed(kQtOptionsWithValue, name);
}

// The option's name without its dashes and any "=value"; empty for a word
// that is no option.
std::string_view optionName(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    // Without a "=" find returns npos and substr takes the whole rest, so "-home" and "--home=/x"
    // both give "home". The word "--" comes out empty, like a word that is no option.
    return arg.substr(0, arg.find('='));
}

std::optional<int> milliseconds(std::string_view text) {
    int value = 0;
    // from_chars stops at the first character that does not fit and still reports success, so
    // "500ms" is refused by the comparison with the end of the text. A number too large for int
    // shows up in error, and zero and negative numbers fail the last test.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

// Every option the program and QApplication take, one dash or two alike
// (-home as --home, -platform as Qt writes it).
void declareOptions(QCommandLineParser& parser) {
    // In the parser's default mode -home would be read as the short options h, o, m and e, and h
    // asks for help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options may also stand after the packet, so "mail.qwk --desktop" is read as a packet and an
    // option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption(QCommandLineOption(QStringList{"help", "h"}));
    parser.addOption(QCommandLineOption("version"));
    parser.addOption(QCommandLineOption("desktop"));
    for (const char* name : kOwnOptionsWithValue)
        parser.addOption(QCommandLineOption(name, {}, "value"));
    for (const char* name : kQtOptionsWithValue)
        parser.addOption(QCommandLineOption(name, {}, "value"));
    for (const char* name : kQtFlags)
        parser.addOption(QCommandLineOption(name));
}

// What was wrong with a line the parser refused, named by the argument that
// was, as the user typed it: an unknown option, a flag given a value
// (--desktop=yes), or an option without its value.
std::string lineError(const QCommandLineParser& parser, const std::vector<std::string>& args) {
    // The parser reports unknown names without their dashes or value, so the loop goes through the
    // original words again to quote the one that was typed. It starts at 1 because the first word
    // is the program's name.
    const QStringList unknown = parser.unknownOptionNames();
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") optionsEnded = true;
        std::string_view name = optionsEnded ? std::string_view{} : optionName(arg);
        if (name.empty()) continue;
        const bool hasValue = arg.find('=') != std::string::npos;
        if (unknown.contains(QString::fromStdString(std::string(name))) ||
            (!takesValue(name) && hasValue))
            return "unknown option " + arg;
        // An option takes the next word as its value whatever that word is, so a value can be
        // missing only at the end of the line. The program's own options are named with two
        // dashes, Qt's as they were typed.
        if (takesValue(name) && !hasValue && i + 1 == args.size())
            return (listed(kOwnOptionsWithValue, name) ? "--" + std::string(name) : arg) +
                   " needs a value";
        // Steps over the option's value, so that in "--home -x" the -x is not judged as an option.
        if (takesValue(name) && !hasValue) ++i;
    }
    return parser.errorText().toStdString();
}

// --help and --version win wherever they stand; the first of them counts.
std::optional<CommandLine::Action> askedToPrint(const QCommandLineParser& parser) {
    // optionNames keeps the order of the command line, so "--version --help" prints the version.
    // In "--home --help" the second word is the value of --home and does not count.
    for (const QString& name : parser.optionNames()) {
        if (name == "help" || name == "h") return CommandLine::Action::Help;
        if (name == "version") return CommandLine::Action::Version;
    }
    return std::nullopt;
}

CommandLine readOptions(const QCommandLineParser& parser) {
    CommandLine line;
    line.desktop = parser.isSet("desktop");
    for (const char* name : kOwnOptionsWithValue) {
        if (!parser.isSet(name)) continue;
        const std::string value = parser.value(name).toStdString();
        // The parser accepts "--home=" as an option with an empty value, so that case is refused
        // here. An empty string in the CommandLine can then stand for an option that was not
        // given.
        if (value.empty()) return usage("--" + std::string(name) + " needs a value");
        // The string_view makes this a comparison of characters; two char pointers would be
        // compared by address.
        if (name == std::string_view("home")) line.home = value;
        if (name == std::string_view("screenshot")) line.screenshot = value;
        if (name == std::string_view("mail-run")) line.mailRun = value;
        if (name == std::string_view("quit-after")) {
            auto ms = milliseconds(value);
            if (!ms)
                return usage("--quit-after needs a number of milliseconds, not '" + value + "'");
            line.quitAfterMs = *ms;
        }
    }
    const QStringList packets = parser.positionalArguments();
    // Tested before the packet rules, because a mail run refuses even a single packet. Values read
    // above, such as home, stay in the returned line.
    if (!line.mailRun.empty()) {
        if (!packets.isEmpty()) return usage("--mail-run opens no packet");
        line.action = CommandLine::Action::MailRun;
        return line;
    }
    if (packets.size() > 1) return usage("only one packet can be opened at a time");
    if (!packets.isEmpty()) {
        line.packet = packets.front().toStdString();
        // The parser counts a lone dash and an empty argument as positional words, so both get
        // this far.
        if (line.packet == "-" || line.packet.empty())
            return usage("not a packet: '" + line.packet + "'");
    }
    return line;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    QCommandLineParser parser;
    declareOptions(parser);
    QStringList words;
    for (const std::string& arg : args)
        words << QString::fromStdString(arg);
    // The parser takes the first word as the program's name and expects at least that one.
    if (words.isEmpty()) words << "kestrelon";
    const bool parsed = parser.parse(words);
    // Must come before the test of parsed, so that "--bogus --help" prints the help and not an
    // error.
    if (auto action = askedToPrint(parser)) return only(*action);
    if (!parsed) return usage(lineError(parser, args));
    return readOptions(parser);
}

// The format names come from shell::packetFormats, but the option lines are written by hand and
// have to be kept in step with declareOptions.
std::string usageText() {
    return "Usage: kestrelon [OPTION]... [PACKET]\n"
           "An offline mail reader for " +
           shell::packetFormats().namesText() +
           " packets.\n"
           "\n"
           "  PACKET             copy this packet into the QWK directory and open it\n"
           "                     (a reply packet, *.REP, goes to the REP directory)\n"
           "  --home DIR         keep the settings and mail in DIR\n"
           "  --desktop          keep them in $XDG_DATA_HOME/kestrelon (the desktop\n"
           "                     entry starts the program so)\n"
           "  --screenshot FILE  save a picture of the window once it is up, then end\n"
           "  --quit-after MS    end the program after MS milliseconds\n"
           "  --mail-run BBSID   call the BBS (or every one set up: all) without a\n"
           "                     window; exit 0 done, 1 nothing new, 2 failed\n"
           "  --help             show this help and end\n"
           "  --version          show the version and end\n"
           "\n"
           "Without --home or --desktop the current directory is the start directory.\n";
}

std::string versionText() {
    return std::string(model::kApplicationTitle) + "\n";
}

// --home wins over --desktop when both are given, and the two optional directories count only with
// --desktop. An xdgDataHome of "/data" gives "/data/kestrelon"; without it a home of "/home/ks"
// gives "/home/ks/.local/share/kestrelon".
std::string chooseStartDirectory(const CommandLine& line,
                                 const std::optional<std::string>& xdgDataHome,
                                 const std::optional<std::string>& home,
                                 const std::string& currentDir) {
    if (!line.home.empty()) return line.home;
    if (!line.desktop) return currentDir;
    // A relative XDG_DATA_HOME counts as unset (freedesktop base directories).
    if (xdgDataHome && !xdgDataHome->empty() && xdgDataHome->front() == '/')
        return *xdgDataHome + "/kestrelon";
    if (home && !home->empty()) return *home + "/.local/share/kestrelon";
    // An empty result means that --desktop was given but neither directory was usable; the caller
    // has to tell this from a path.
    return {};
}

} // namespace ks::qt
