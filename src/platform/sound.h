#pragma once
// The sound device: one wave file opened, played asynchronously with a
// notice when it has played to its end, stopped and closed. Every failure is
// silent; a machine without a sound device opens nothing.

#include <functional>
#include <string>

namespace ks::platform {

class Sound {
  public:
    virtual ~Sound() = default;

    // Opens a wave file, closing any open one first; false when it cannot be
    // opened (a missing file, no sound device).
    [[nodiscard]] virtual bool open(const std::string& path) = 0;
    // Plays the open sound from the start and returns at once; onEnd runs on
    // the user-interface thread once the sound has played to its end (not
    // when it is stopped or closed).
    virtual void play(std::function<void()> onEnd) = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
};

} // namespace ks::platform
