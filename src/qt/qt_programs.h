#pragma once
// Starts outside programs with QProcess, without a shell: detached, or run
// to their end while the window goes on painting.

#include <functional>
#include <string>

#include "platform/programs.h"

namespace ks::qt {

class QtPrograms : public platform::Programs {
  public:
    // argv[0] is a program name looked up on PATH, or a path; a relative path
    // is taken from the current directory, not from workingDir. An empty
    // workingDir keeps the current directory.
    [[nodiscard]] bool start(const std::vector<std::string>& argv,
                             const std::string& workingDir) override;
    // Waits in short slices; between them paint and timer events are handled
    // but no input, so no command can start while the program runs. A run
    // past kProgressAfterMs shows a progress window: what the program does
    // and how far it is (from its "task" and "progress" lines, see
    // tools/archive/tool_progress.h), and Cancel, which stops it (false, the
    // error output "Cancelled."). A close request to a main window
    // meanwhile asks "Cancel <task> and exit?"; on Yes the program is
    // stopped and the window closed once the step is over. A program that
    // writes no "task" line (an editor) is waited for: its window says so,
    // its Cancel is grayed, and a close request closes the window after it.
    [[nodiscard]] bool run(const std::vector<std::string>& argv, const std::string& workingDir,
                           const std::function<void()>& whileWaiting) override;
    // How the exit question is asked (Yes is true); unset, a message box.
    void setQuestion(std::function<bool(const std::string&)> ask) { ask_ = std::move(ask); }

    static constexpr int kProgressAfterMs = 100;
    bool waitsForEnd() const override { return true; }
    // run() keeps the program's error output (and passes it on to ours).
    std::string lastErrorOutput() const override { return lastErrorOutput_; }

  private:
    std::string lastErrorOutput_;
    std::function<bool(const std::string&)> ask_;
};

} // namespace ks::qt
