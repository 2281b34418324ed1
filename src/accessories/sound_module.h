#pragma once
// Sounds for events: the sound map loaded at start-up, the player every
// playSound of the session goes through, and Setup Sounds (command 703).

#include <string>

#include "accessories/sound_player.h"
#include "model/module.h"
#include "model/session.h"
#include "platform/sound.h"

namespace ks::accessories {

class SoundModule final : public model::Module {
  public:
    // device may be null (silent); soundsDirectory holds the sound files
    // installed with the program, where a bare name not in the start
    // directory is played from.
    SoundModule(model::Session& session, platform::Sound* device, std::string soundsDirectory);
    ~SoundModule() override;
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    SoundPlayer& player() { return player_; }

    // Load sound map, before the packet check of start-up.
    void started() override;
    // No sound outlives the window.
    void afterSave() override { player_.stop(); }

  private:
    void setupSounds();

    model::Session& session_;
    SoundPlayer player_;
};

} // namespace ks::accessories
