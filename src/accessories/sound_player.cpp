/*
 * Plays one slot's sound at a time, closing the device when it is stopped or ends by itself.
 */
#include "accessories/sound_player.h"

#include "accessories/sound_map.h"

namespace ks::accessories {

void SoundPlayer::play(int slot) {
    stop();
    if (!device_ || slot < 0 || slot >= kSlotCount || !slotOn(map_, slot)) return;
    if (!device_->open(soundFile(slotPath(map_, slot), startDirectory_, soundsDirectory_))) return;
    open_ = true;
    // Set before play, so even a notice arriving during that call matches the current sound.
    const unsigned generation = ++generation_;
    device_->play([this, generation] { ended(generation); });
}

void SoundPlayer::stop() {
    if (!open_) return;
    device_->stop();
    device_->close();
    open_ = false;
}

void SoundPlayer::ended(unsigned generation) {
    if (generation != generation_ || !open_) return;
    device_->close();
    open_ = false;
}

} // namespace ks::accessories
