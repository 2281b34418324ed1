#include "qt/qt_sound.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "support/temp_dir.h"

namespace ks::qt {
namespace {

// Without a sound device (the test machines have none) and with a missing
// file, nothing opens, nothing waits and nothing is reported.
TEST(QtSound, FailuresAreSilentAndQuick) {
    test::TempDir dir;
    dir.write("empty.wav", "");
    QtSound sound;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(sound.open(dir.file("missing.wav")));
    bool opened = sound.open(dir.file("empty.wav"));
    bool ended = false;
    sound.play([&ended] { ended = true; });
    sound.stop();
    sound.close();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(ended);
    (void)opened; // true only where a sound device exists
}

} // namespace
} // namespace ks::qt
