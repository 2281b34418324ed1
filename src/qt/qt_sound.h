#pragma once
// The sound device through Qt Multimedia: one wave file in a QSoundEffect,
// played asynchronously; the end notice comes from the event loop. Without
// an audio output nothing opens, so a machine without sound stays silent at
// no cost.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound.h"

class QSoundEffect;

namespace ks::qt {

class QtSound : public QObject, public platform::Sound {
    Q_OBJECT
  public:
    QtSound();
    ~QtSound() override;

    [[nodiscard]] bool open(const std::string& path) override;
    void play(std::function<void()> onEnd) override;
    void stop() override;
    void close() override;

  private:
    void playingChanged();

    std::unique_ptr<QSoundEffect> effect_;
    std::function<void()> onEnd_;
    bool started_ = false; // the effect has begun to play
};

// The sound files installed with the program: "sounds" beside the program
// in a build tree, share/kestrelon/sounds beside its bin directory once
// installed; empty when neither exists.
std::string installedSoundsDirectory();

} // namespace ks::qt
