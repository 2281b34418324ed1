/*
 * Turns configured commands and menu items into argument vectors. buildArgv() splits a command
 * line and swaps its first word through an AliasTable, while editorArgv() and runMenuChoice()
 * choose by asking a Desktop what is installed; systemDesktop() answers that with findOnPath().
 * Nothing here starts a process: the vectors go back to the caller, and an empty one means there
 * is nothing to start.
 */
#include "platform/programs.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "core/text.h"

namespace ks::platform {

std::string AliasTable::key(const std::string& name) {
    std::string k = core::toUpper(name);
    // Only the bare name counts: C:\UTIL\PKZIP.EXE is PKZIP.
    auto slash = k.find_last_of("\\/");
    if (slash != std::string::npos) k = k.substr(slash + 1);
    // The size test keeps a name that is nothing but an extension, such as ".EXE", from becoming
    // an empty key. Capitals suffice here because the name was upper-cased first.
    for (const char* ext : {".EXE", ".COM", ".BAT"})
        if (k.size() > 4 && k.compare(k.size() - 4, 4, ext) == 0) k.resize(k.size() - 4);
    return k;
}

void AliasTable::set(const std::string& dosName, const std::string& program) {
    entries_[key(dosName)] = program;
    // A plain alias has no leading arguments, so those of an earlier alias under the same key must
    // go; otherwise a redefined ARJ would still pass --arj to its new program.
    leadingArgs_.erase(key(dosName));
}

void AliasTable::set(const std::string& dosName, const std::string& program,
                     std::vector<std::string> leadingArgs) {
    set(dosName, program);
    // Must follow the call above, which erases the leading arguments stored under this key.
    leadingArgs_[key(dosName)] = std::move(leadingArgs);
}

std::vector<std::string> AliasTable::leadingArgs(const std::string& name) const {
    auto it = leadingArgs_.find(key(name));
    return it == leadingArgs_.end() ? std::vector<std::string>{} : it->second;
}

std::string AliasTable::resolve(const std::string& name) const {
    auto it = entries_.find(key(name));
    // Without an alias the name comes back as it was given, with its path, case and extension; the
    // key serves only the lookup.
    return it == entries_.end() ? name : it->second;
}

bool AliasTable::has(const std::string& name) const {
    return entries_.count(key(name)) != 0;
}

AliasTable defaultAliases(const std::string& programDir) {
    AliasTable t;
    // An empty directory would otherwise make "/ks-pack", a file in the root directory.
    std::string dir = programDir.empty() ? std::string(".") : programDir;
    t.set("PKUNZIP", dir + "/ks-unpack");
    t.set("PKZIP", dir + "/ks-pack");
    t.set("UNARJ", dir + "/ks-unpack");
    t.set("ARJ", dir + "/ks-pack", {"--arj"});
    t.set("TELIX", "x-terminal-emulator");
    return t;
}

namespace {

std::string getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Editors that need a terminal; any other is taken for a window of its own.
bool isTerminalEditor(const std::vector<std::string>& words) {
    static const std::array<const char*, 27> kTerminalEditors = {
        "vi",   "vim",    "vim.basic",      "vim.tiny", "nvim", "nvi",  "elvis",  "nano",
        "pico", "rnano",  "micro",          "joe",      "jed",  "ne",   "mcedit", "ed",
        "kak",  "hx",     "helix",          "mg",       "jove", "zile", "vis",    "tilde",
        "dte",  "editor", "sensible-editor"};
    // Only the last path component is compared, so /usr/bin/vim counts as vim. front() needs a
    // word to be there; variableEditor() has returned before this when there is none.
    const std::string name = std::filesystem::path(words.front()).filename().string();
    for (const char* editor : kTerminalEditors)
        if (name == editor) return true;
    // Emacs stays in the terminal when told to.
    if (name == "emacs")
        for (const auto& w : words)
            if (w == "-nw" || w == "--no-window-system" || w == "-t") return true;
    return false;
}

// The editor of a variable such as $VISUAL on the file; empty when unset,
// not installed, or a terminal editor without a terminal emulator.
std::vector<std::string> variableEditor(const std::string& value, const std::string& file,
                                        const Desktop& desktop) {
    std::vector<std::string> words = splitCommandLine(value);
    if (words.empty() || !desktop.has(words.front())) return {};
    words.push_back(file);
    if (!isTerminalEditor(words)) return words;
    for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
        if (!desktop.has(terminal)) continue;
        // The terminal goes in front of the finished command: "vim -n" on a.txt becomes
        // x-terminal-emulator -e vim -n a.txt.
        words.insert(words.begin(), {terminal, "-e"});
        return words;
    }
    return {};
}

bool standsForTheDesktopEditor(const std::string& program) {
    // The key drops path, case and extension, so C:\WINDOWS\NOTEPAD.EXE and notepad count alike.
    const std::string k = AliasTable::key(program);
    return k == "NOTEPAD" || k == "PCBEDIT" || k == "EDIT";
}

std::string bareName(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Desktop systemDesktop() {
    Desktop d;
    d.visual = getEnv("VISUAL");
    d.editor = getEnv("EDITOR");
    d.wordList = "/usr/share/dict/words";
    const std::string path = getEnv("PATH");
    // The lambda holds its own copy of the PATH value, since it is called after this function has
    // returned. A later change of the variable is not seen.
    d.installed = [path](const std::string& program) { return !findOnPath(program, path).empty(); };
    return d;
}

std::string findOnPath(const std::string& program, const std::string& pathVariable) {
    if (program.empty()) return {};
    auto runnable = [](const std::string& file) {
        std::error_code ec;
        // Directories can carry the execute bit too, hence the test for a regular file. The
        // error_code makes a failed lookup count as not runnable instead of throwing.
        return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) return runnable(program) ? program : "";
    std::size_t from = 0;
    // The <= lets an empty last entry count: in "/bin:" the colon is at 4, from becomes 5, the
    // size, and one more pass looks in ".". An empty value likewise gets a single pass.
    while (from <= pathVariable.size()) {
        std::size_t colon = pathVariable.find(':', from);
        if (colon == std::string::npos) colon = pathVariable.size();
        std::string dir = pathVariable.substr(from, colon - from);
        if (dir.empty()) dir = ".";
        const std::string file = dir + "/" + program;
        if (runnable(file)) return file;
        from = colon + 1;
    }
    return {};
}

std::vector<std::string> editorArgv(const std::string& configured, const std::string& file,
                                    const Desktop& desktop) {
    std::vector<std::string> words = splitCommandLine(configured);
    // An empty command falls through to the desktop's editor like the DOS names. A command kept
    // here is not checked against the desktop, so it is returned even when it is not installed.
    if (!words.empty() && !standsForTheDesktopEditor(words.front())) {
        bool named = false;
        // Starts at 1 so that the program name is not taken for the file. With /tmp/NOTE.TXT as
        // the file, "ed32 C:\OLD\note.txt" becomes ed32 /tmp/NOTE.TXT.
        for (std::size_t i = 1; i < words.size(); ++i)
            if (core::equalsIgnoreCase(bareName(words[i]), bareName(file))) {
                words[i] = file;
                named = true;
            }
        if (!named) words.push_back(file);
        return words;
    }
    // A variable that is unset or cannot be used gives an empty vector, and the next one is tried.
    for (const std::string* variable : {&desktop.visual, &desktop.editor})
        if (auto editor = variableEditor(*variable, file, desktop); !editor.empty()) return editor;
    if (desktop.has("xdg-open")) return {"xdg-open", file};
    if (desktop.has("gio")) return {"gio", "open", file};
    return {};
}

namespace {

// One menu item: the words that name it in the message, and the commands that can serve it, the
// preferred one first.
struct RunItem {
    const char* what;
    std::vector<std::vector<std::string>> candidates;
};

// In menu order, 801 to 808; "%d" stands for the start directory.
const std::array<RunItem, 8>& runItems() {
    static const std::array<RunItem, 8> items{{
        {"calendar",
         {{"gnome-calendar"}, {"korganizer"}, {"orage"}, {"evolution", "-c", "calendar"}}},
        {"file manager",
         {{"nautilus", "%d"},
          {"nemo", "%d"},
          {"caja", "%d"},
          {"thunar", "%d"},
          {"pcmanfm", "%d"},
          {"pcmanfm-qt", "%d"},
          {"dolphin", "%d"}}},
        {"program launcher",
         {{"xfce4-appfinder"}, {"rofi", "-show", "drun"}, {"krunner"}, {"dmenu_run"}}},
        {"text editor",
         {{"gnome-text-editor"},
          {"gedit"},
          {"mousepad"},
          {"kate"},
          {"kwrite"},
          {"pluma"},
          {"xed"},
          {"featherpad"},
          {"leafpad"}}},
        {"calculator",
         {{"gnome-calculator"},
          {"kcalc"},
          {"galculator"},
          {"mate-calc"},
          {"qalculate-gtk"},
          {"xcalc"}}},
        {"task manager",
         {{"gnome-system-monitor"},
          {"plasma-systemmonitor"},
          {"xfce4-taskmanager"},
          {"mate-system-monitor"},
          {"lxtask"},
          {"x-terminal-emulator", "-e", "top"}}},
        {"settings program",
         {{"gnome-control-center"},
          {"systemsettings"},
          {"xfce4-settings-manager"},
          {"mate-control-center"},
          {"lxqt-config"}}},
        {"character map", {{"gucharmap"}, {"gnome-characters"}, {"kcharselect"}}},
    }};
    return items;
}

} // namespace

RunChoice runMenuChoice(int item, const std::string& startDirectory, const Desktop& desktop) {
    RunChoice choice;
    // Guards the index below: 801 to 808 map to 0 to 7, and another number would read outside the
    // array.
    if (item < 801 || item > 808) return choice;
    const RunItem& run = runItems()[static_cast<std::size_t>(item - 801)];
    choice.what = run.what;
    for (const auto& candidate : run.candidates) {
        // Three words with -e in the middle are a terminal and the program shown in it, and that
        // program's name is the one listed. "evolution -c calendar" has three words too, but its
        // middle word differs.
        const bool inTerminal = candidate.size() == 3 && candidate[1] == "-e";
        choice.candidates.push_back(inTerminal ? candidate[2] : candidate.front());
        // Once argv is filled the loop goes on only to collect names, so candidates is complete
        // whichever program was chosen.
        if (!choice.argv.empty() || !desktop.has(candidate.front())) continue;
        // A program shown in the terminal needs both.
        if (inTerminal && !desktop.has(candidate[2])) continue;
        // Only a word that is exactly "%d" is replaced, so a start directory with blanks stays one
        // argument.
        for (const auto& word : candidate)
            choice.argv.push_back(word == "%d" ? startDirectory : word);
    }
    return choice;
}

std::string missingProgramText(const RunChoice& choice) {
    std::string names;
    for (std::size_t i = 0; i < choice.candidates.size(); ++i) {
        // The last of several names gets " or " before it, the others after the first a comma: "a,
        // b or c". A single name gets neither.
        if (i > 0) names += i + 1 == choice.candidates.size() ? " or " : ", ";
        names += choice.candidates[i];
    }
    return "No " + choice.what + " is installed (" + names + ").";
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word even with nothing inside, so "" yields an empty argument.
            // Quotes may also stand within a word: a"b c"d gives the one word ab cd.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // No blank ends the last word, so it is added here. An unclosed quote takes the rest of the
    // line into it.
    if (inWord) words.push_back(word);
    return words;
}

std::vector<std::string> buildArgv(const std::string& commandLine,
                                   const std::vector<std::string>& extraArgs,
                                   const AliasTable& aliases) {
    std::vector<std::string> argv = splitCommandLine(commandLine);
    if (argv.empty()) return argv;
    // Looked up before argv[0] is replaced, because the alias is stored under the configured name
    // and not under the program it resolves to.
    const std::vector<std::string> leading = aliases.leadingArgs(argv[0]);
    argv[0] = aliases.resolve(argv[0]);
    // With the default aliases, "ARJ a X.ARJ" and the extra argument f.txt give ks-pack (with its
    // directory), --arj, a, X.ARJ, f.txt.
    argv.insert(argv.begin() + 1, leading.begin(), leading.end());
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return argv;
}

} // namespace ks::platform
