#pragma once
// Programs for tests: records every start instead of starting anything.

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

    bool start(const std::vector<std::string>& argv, const std::string& workingDir) override {
        starts_.push_back({argv, workingDir});
        if (effect_) return effect_(argv);
        return succeeds_;
    }

    const std::vector<Start>& starts() const { return starts_; }
    const Start* lastStart() const { return starts_.empty() ? nullptr : &starts_.back(); }

  private:
    bool succeeds_ = true;
    Effect effect_;
    std::vector<Start> starts_;
};

} // namespace ks::test
