#pragma once
// Play and Stop sound playback: the sound of an event slot through the sound
// device, one sound at a time. A new sound cuts off the one playing, the end
// notice closes the device, and every failure is silent.

#include <string>

#include "core/string_list.h"
#include "model/session.h"
#include "platform/sound.h"

namespace ks::accessories {

class SoundPlayer final : public model::SoundEvents {
  public:
    // device may be null: every event is then silent. A bare file name in
    // the map is looked for in startDirectory, then in soundsDirectory.
    SoundPlayer(const core::StringList& map, platform::Sound* device,
                std::string startDirectory = {}, std::string soundsDirectory = {})
        : map_(map), device_(device), startDirectory_(std::move(startDirectory)),
          soundsDirectory_(std::move(soundsDirectory)) {}
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer() override { stop(); }

    void play(int slot) override;
    void stop();
    bool open() const { return open_; }

  private:
    void ended(unsigned generation);

    const core::StringList& map_;
    platform::Sound* device_;
    std::string startDirectory_, soundsDirectory_;
    bool open_ = false;
    // Which sound an end notice is for: a notice of a sound already cut off
    // must not close the one playing now.
    unsigned generation_ = 0;
};

} // namespace ks::accessories
