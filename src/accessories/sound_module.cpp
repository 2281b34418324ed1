/*
 * Connects the sound player to the session and opens the setup dialog. The player refers to the
 * session's own map, so the map that started loads later, and edits from the dialog, take effect
 * without rebuilding it.
 */
#include "accessories/sound_module.h"

#include "accessories/sound_map.h"
#include "accessories/sounds_dialog.h"

namespace ks::accessories {

SoundModule::SoundModule(model::Session& session, platform::Sound* device,
                         std::string soundsDirectory)
    : session_(session),
      player_(session.lists.soundMap, device, session.startDirectory, std::move(soundsDirectory)) {
    session_.sounds = &player_;
    session_.commands.bind(model::cmd::kSounds, [this] { setupSounds(); });
}

SoundModule::~SoundModule() {
    // Clears the pointer only if it is still ours, so a player installed since then stays.
    if (session_.sounds == &player_) session_.sounds = nullptr;
}

void SoundModule::started() {
    if (auto loaded = loadSoundMap(session_.lists.soundMap, session_.startDirectory); !loaded)
        session_.message("\r\n" + loaded.message(), platform::Icon::Stop);
}

void SoundModule::setupSounds() {
    session_.playSound(sounds::kSoundsSound);
    SoundsDialog dialog(session_, player_);
    soundsDialog().run(session_.ui(), dialog);
}

} // namespace ks::accessories
