#pragma once
// Starts outside programs with QProcess, without a shell: detached, or run
// to their end while the window goes on painting.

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
    // but no input, so no command can start while the program runs.
    [[nodiscard]] bool run(const std::vector<std::string>& argv, const std::string& workingDir,
                           const std::function<void()>& whileWaiting) override;
    bool waitsForEnd() const override { return true; }
    // run() keeps the program's error output (and passes it on to ours).
    std::string lastErrorOutput() const override { return lastErrorOutput_; }

  private:
    std::string lastErrorOutput_;
};

} // namespace ks::qt
