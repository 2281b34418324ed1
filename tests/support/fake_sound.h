#pragma once
// A sound device for tests: it logs every call as one line ("open PATH",
// "play", "stop", "close"), refuses the paths a test names, and lets the
// test end the sound playing as the device would.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace ks::test {

class FakeSound : public platform::Sound {
  public:
    std::vector<std::string> calls;
    std::set<std::string> refused;

    [[nodiscard]] bool open(const std::string& path) override {
        calls.push_back("open " + path);
        if (refused.count(path)) return false;
        opened_ = path;
        return true;
    }
    void play(std::function<void()> onEnd) override {
        calls.push_back("play");
        playing_ = opened_;
        onEnd_ = std::move(onEnd);
    }
    void stop() override {
        calls.push_back("stop");
        playing_.clear();
        onEnd_ = {};
    }
    void close() override {
        calls.push_back("close");
        opened_.clear();
        playing_.clear();
        onEnd_ = {};
    }

    // What is playing now ("" for nothing).
    const std::string& playing() const { return playing_; }
    // The sound plays to its end: the device's end notice.
    void finish() {
        playing_.clear();
        if (auto onEnd = std::exchange(onEnd_, {})) onEnd();
    }
    // The end notice of an earlier sound, kept to arrive late.
    std::function<void()> takeEndNotice() { return std::exchange(onEnd_, {}); }

  private:
    std::string opened_, playing_;
    std::function<void()> onEnd_;
};

} // namespace ks::test
