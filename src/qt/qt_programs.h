#pragma once
// Starts outside programs with QProcess, detached and without a shell.

#include "platform/programs.h"

namespace ks::qt {

class QtPrograms : public platform::Programs {
  public:
    // argv[0] is a program name looked up on PATH, or a path; a relative path
    // is taken from the current directory, not from workingDir.
    bool start(const std::vector<std::string>& argv, const std::string& workingDir) override;
};

} // namespace ks::qt
