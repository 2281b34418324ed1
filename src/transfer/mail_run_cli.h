#pragma once
// `kestrelon --mail-run BBSID` and `--mail-run all`: the mail run from a
// script or a timer, without a window. Progress goes out as lines; the
// exit status is 0 when a call did something, 1 when there was nothing new,
// 2 when a call failed.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/secrets.h"

namespace ks::transfer {

inline constexpr int kRunDone = 0, kRunNothingNew = 1, kRunFailed = 2;

class Terminal {
  public:
    virtual ~Terminal() = default;
    virtual void say(const std::string& line) = 0;
    // A password, not echoed on a terminal, or a line of standard input
    // when that is no terminal; nullopt at its end.
    [[nodiscard]] virtual std::optional<std::string> askSecret(const std::string& prompt) = 0;
    // Yes or no, only where a person can answer (a terminal); false elsewhere.
    [[nodiscard]] virtual bool confirm(const std::string& question) = 0;
};

// The terminal of the process: standard input and output.
class ProcessTerminal : public Terminal {
  public:
    void say(const std::string& line) override;
    std::optional<std::string> askSecret(const std::string& prompt) override;
    bool confirm(const std::string& question) override;
};

[[nodiscard]] int runFromCommandLine(const std::string& which, const std::string& startDirectory,
                                     platform::Secrets* secrets, Terminal& terminal,
                                     const platform::Clock& clock);

} // namespace ks::transfer
