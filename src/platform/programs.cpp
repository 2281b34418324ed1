/*
 * Turns a configured command line into an argument vector. buildArgv splits the line into words,
 * looks the first one up in the alias table and puts the alias's own arguments and the caller's
 * around the rest. The table keeps programs and leading arguments in two maps, and both are read
 * and written through key(), so every spelling of a name meets the same entry.
 */
#include "platform/programs.h"

#include "core/text.h"

namespace ks::platform {

std::string AliasTable::key(const std::string& name) {
    std::string k = core::toUpper(name);
    // Only the bare name counts: C:\UTIL\PKZIP.EXE is PKZIP.
    auto slash = k.find_last_of("\\/");
    if (slash != std::string::npos) k = k.substr(slash + 1);
    // "calc.exe" ends as CALC. The length test keeps a name that is nothing but an extension from
    // becoming empty.
    for (const char* ext : {".EXE", ".COM", ".BAT"})
        if (k.size() > 4 && k.compare(k.size() - 4, 4, ext) == 0) k.resize(k.size() - 4);
    return k;
}

void AliasTable::set(const std::string& dosName, const std::string& program) {
    entries_[key(dosName)] = program;
    // A name set again without arguments must not keep those of its earlier alias.
    leadingArgs_.erase(key(dosName));
}

void AliasTable::set(const std::string& dosName, const std::string& program,
                     std::vector<std::string> leadingArgs) {
    set(dosName, program);
    // Stored last, because the two-argument set erases whatever this key held.
    leadingArgs_[key(dosName)] = std::move(leadingArgs);
}

std::vector<std::string> AliasTable::leadingArgs(const std::string& name) const {
    auto it = leadingArgs_.find(key(name));
    return it == leadingArgs_.end() ? std::vector<std::string>{} : it->second;
}

std::string AliasTable::resolve(const std::string& name) const {
    auto it = entries_.find(key(name));
    // An unknown name comes back as it was given, with its path and letter case, not as its key.
    return it == entries_.end() ? name : it->second;
}

bool AliasTable::has(const std::string& name) const {
    return entries_.count(key(name)) != 0;
}

AliasTable defaultAliases(const std::string& programDir) {
    AliasTable t;
    std::string dir = programDir.empty() ? std::string(".") : programDir;
    t.set("PKUNZIP", dir + "/ks-unpack");
    t.set("PKZIP", dir + "/ks-pack");
    t.set("UNARJ", dir + "/ks-unpack");
    t.set("ARJ", dir + "/ks-pack", {"--arj"});
    t.set("TELIX", "x-terminal-emulator");
    t.set("NOTEPAD", "xdg-open");
    t.set("PCBEDIT", "xdg-open");
    t.set("calendar", "gnome-calendar");
    t.set("winfile", "xdg-open");
    t.set("progman", "xdg-open");
    t.set("calc", "gnome-calculator");
    t.set("taskman", "gnome-system-monitor");
    t.set("control", "gnome-control-center");
    t.set("charmap", "gucharmap");
    return t;
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word by itself, so "" gives an empty argument instead of vanishing.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            // Backslashes are ordinary characters here, so C:\UTIL\PKZIP.EXE stays whole.
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<std::string> buildArgv(const std::string& commandLine,
                                   const std::vector<std::string>& extraArgs,
                                   const AliasTable& aliases) {
    std::vector<std::string> argv = splitCommandLine(commandLine);
    if (argv.empty()) return argv;
    // Looked up before argv[0] is replaced, since the arguments are filed under the alias, not
    // under its program. With the default aliases, "ARJ a x" plus the extra argument f becomes
    // ks-pack --arj a x f.
    const std::vector<std::string> leading = aliases.leadingArgs(argv[0]);
    argv[0] = aliases.resolve(argv[0]);
    argv.insert(argv.begin() + 1, leading.begin(), leading.end());
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return argv;
}

} // namespace ks::platform
