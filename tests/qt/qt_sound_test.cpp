#include "qt/qt_sound.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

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

namespace ks::qt {
namespace {

// Where a sound device exists: a sound made at build time plays to its end
// and the end notice arrives through the event loop; a stopped one never
// sends it.
TEST(QtSound, PlaysToTheEndAndNoticesIt) {
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no sound device";
    const std::string whizz = std::string(KS_BUILD_DIR) + "/sounds/whizz.wav"; // 0.22 seconds
    QtSound sound;
    ASSERT_TRUE(sound.open(whizz));
    int ends = 0;
    QElapsedTimer timer;
    timer.start();
    sound.play([&ends] { ++ends; });
    while (ends == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(timer.elapsed(), 150);

    ASSERT_TRUE(sound.open(std::string(KS_BUILD_DIR) + "/sounds/longorgn.wav")); // 1.4 seconds
    sound.play([&ends] { ++ends; });
    timer.restart();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sound.stop();
    sound.close();
    while (timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace ks::qt
