#pragma once
// Starting outside programs. Never through a shell: a configured command line
// is split into words, its program name goes through the alias table, and
// every path is appended as one whole argument.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ks::platform {

// Maps the DOS and Windows program names of the defaults ("PKUNZIP",
// "NOTEPAD", "TELIX", "calc.exe", ...) to the programs that serve on this
// system. Names compare without letter case and without a ".EXE" or ".COM".
class AliasTable {
  public:
    void set(const std::string& dosName, const std::string& program);
    // An alias whose program takes these arguments first.
    void set(const std::string& dosName, const std::string& program,
             std::vector<std::string> leadingArgs);
    // The program for a name, or the name itself when it has no alias.
    std::string resolve(const std::string& name) const;
    // The arguments the alias puts before the command line's own; none
    // for a name without an alias.
    std::vector<std::string> leadingArgs(const std::string& name) const;
    bool has(const std::string& name) const;
    const std::map<std::string, std::string>& entries() const { return entries_; }

    static std::string key(const std::string& name);

  private:
    std::map<std::string, std::string> entries_;
    std::map<std::string, std::vector<std::string>> leadingArgs_;
};

// The defaults: PKUNZIP and PKZIP to ks-unpack and ks-pack in programDir,
// UNARJ to ks-unpack (which knows an ARJ packet by its content) and ARJ to
// ks-pack --arj, TELIX to the terminal emulator. (The editors and the Run
// menu have maps of their own, below.)
AliasTable defaultAliases(const std::string& programDir);

// Splits a command line into words: blanks separate, double quotes group.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// The argument vector for a configured command line plus extra arguments
// (each kept whole), with the program name resolved through the aliases.
// Empty when the command line holds no program.
std::vector<std::string> buildArgv(const std::string& commandLine,
                                   const std::vector<std::string>& extraArgs,
                                   const AliasTable& aliases);

// What the desktop offers the editor and the Run menu: the editor variables
// and which programs are installed.
struct Desktop {
    std::string visual, editor; // $VISUAL and $EDITOR
    // The system's plain word list, where a first dictionary can come from.
    std::string wordList;
    // Whether a program is installed; unset, every program counts as
    // installed and starting it tells.
    std::function<bool(const std::string&)> installed;

    [[nodiscard]] bool has(const std::string& program) const {
        return !installed || installed(program);
    }
};
// This system's: the environment, the programs found on PATH and
// /usr/share/dict/words.
Desktop systemDesktop();
// The program's full path from the directories of a PATH value; empty when
// it is in none. A name with a '/' is checked as it is.
std::string findOnPath(const std::string& program, const std::string& pathVariable);

// The argument vector that edits `file` with a configured editor command.
// The DOS defaults (NOTEPAD, PCBEDIT, EDIT) stand for this desktop's editor:
// $VISUAL, then $EDITOR (a terminal editor inside the terminal emulator),
// then the text editor of the file's MIME type (xdg-open, else gio open).
// Any other command is kept: an argument naming the file (its bare name,
// letter case ignored) becomes its path, else the path is appended. Empty
// when nothing can edit.
std::vector<std::string> editorArgv(const std::string& configured, const std::string& file,
                                    const Desktop& desktop);

// The Run menu (items 801..808) on this desktop.
struct RunChoice {
    std::vector<std::string> argv; // empty when none of the programs is installed
    std::string what;              // "file manager", "calculator", ...
    std::vector<std::string> candidates;
};
// The first installed program of an item's desktop equivalents: the file
// manager opens the start directory. An unknown item gives an empty choice.
RunChoice runMenuChoice(int item, const std::string& startDirectory, const Desktop& desktop);
// "No calculator is installed (gnome-calculator, kcalc or xcalc)."
std::string missingProgramText(const RunChoice& choice);

class Programs {
  public:
    virtual ~Programs() = default;
    // Starts argv[0] with the remaining arguments in workingDir, without
    // waiting; true when it started.
    [[nodiscard]] virtual bool start(const std::vector<std::string>& argv,
                                     const std::string& workingDir) = 0;
    // Starts argv like start() and waits until the program has ended, the
    // window still painting meanwhile; whileWaiting (when set) is called
    // between the slices of the wait. True when the program started and ended
    // with exit status 0. A platform that cannot wait only starts it.
    [[nodiscard]] virtual bool run(const std::vector<std::string>& argv,
                                   const std::string& workingDir,
                                   const std::function<void()>& whileWaiting) {
        (void)whileWaiting;
        return start(argv, workingDir);
    }
    // Whether run() waits for the program's end here; when not, the caller
    // learns that a program has done its work only from what it leaves.
    [[nodiscard]] virtual bool waitsForEnd() const { return false; }
    // What the program last run wrote to its error output: its own reason
    // when it failed. Empty where the platform does not keep it.
    virtual std::string lastErrorOutput() const { return {}; }
};

} // namespace ks::platform
