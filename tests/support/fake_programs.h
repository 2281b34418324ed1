#pragma once
// Programs for tests: records every start instead of starting anything. By
// default a platform that cannot wait for a program; told to, run() stands in
// for a program run to its end.

#include <functional>
#include <string>
#include <vector>

#include "platform/programs.h"

namespace ks::test {

class FakePrograms : public platform::Programs {
  public:
    struct Start {
        std::vector<std::string> argv;
        std::string workingDir;
    };

    // Whether the next starts succeed (they do unless told otherwise).
    void setStartSucceeds(bool succeeds) { succeeds_ = succeeds; }

    // What the next programs do, in place of running: their effect on the
    // files, and whether they succeed.
    using Effect = std::function<bool(const std::vector<std::string>& argv)>;
    void onStart(Effect effect) { effect_ = std::move(effect); }

    [[nodiscard]] bool start(const std::vector<std::string>& argv,
                             const std::string& workingDir) override {
        starts_.push_back({argv, workingDir});
        if (effect_) return effect_(argv);
        return succeeds_;
    }

    // From now on run() waits: it records the start, calls `program` (what
    // the program does while it runs, such as writing files) and ends with
    // success when `succeeds`.
    void waitForEnd(std::function<void(const Start&)> program, bool succeeds = true) {
        program_ = std::move(program);
        runSucceeds_ = succeeds;
        waits_ = true;
    }
    bool waitsForEnd() const override { return waits_; }
    [[nodiscard]] bool run(const std::vector<std::string>& argv, const std::string& workingDir,
                           const std::function<void()>& whileWaiting) override {
        if (!waits_) return Programs::run(argv, workingDir, whileWaiting);
        if (!start(argv, workingDir)) return false;
        if (program_) program_(starts_.back());
        if (whileWaiting) whileWaiting();
        return runSucceeds_;
    }

    const std::vector<Start>& starts() const { return starts_; }
    const Start* lastStart() const { return starts_.empty() ? nullptr : &starts_.back(); }

  private:
    bool succeeds_ = true;
    bool waits_ = false;
    bool runSucceeds_ = true;
    std::function<void(const Start&)> program_;
    Effect effect_;
    std::vector<Start> starts_;
};

} // namespace ks::test
