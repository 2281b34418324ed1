#include "qt/qt_sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "qt/qt_text.h"

namespace ks::qt {

QtSound::QtSound() = default;
QtSound::~QtSound() {
    close();
}

bool QtSound::open(const std::string& path) {
    close();
    const QString file = toQPath(path);
    if (!QFileInfo(file).isFile() || QMediaDevices::audioOutputs().isEmpty()) return false;
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(file));
    connect(effect_.get(), &QSoundEffect::playingChanged, this, &QtSound::playingChanged);
    return true;
}

void QtSound::play(std::function<void()> onEnd) {
    if (!effect_) return;
    onEnd_ = std::move(onEnd);
    started_ = false;
    // A source still loading plays once it has loaded; one that fails to
    // load never plays, and stays silent.
    effect_->play();
}

void QtSound::playingChanged() {
    if (!effect_) return;
    if (effect_->isPlaying()) {
        started_ = true;
        return;
    }
    if (!started_) return;
    started_ = false;
    // The notice may close this sound and open the next: take it first.
    auto onEnd = std::exchange(onEnd_, {});
    if (onEnd) onEnd();
}

void QtSound::stop() {
    onEnd_ = {};
    started_ = false;
    if (effect_) effect_->stop();
}

void QtSound::close() {
    onEnd_ = {};
    started_ = false;
    if (!effect_) return;
    effect_->disconnect(this);
    // The effect may be inside its own signal: it goes once the loop is back.
    effect_.release()->deleteLater();
}

std::string installedSoundsDirectory() {
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& dir : {programDir + "/sounds", programDir + "/../share/kestrelon/sounds"})
        if (QFileInfo(dir).isDir()) return fromQPath(QFileInfo(dir).canonicalFilePath());
    return {};
}

} // namespace ks::qt
