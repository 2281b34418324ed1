// The Qt tests' main: widgets need a QApplication before the first test.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // No display needed, also when the program is run by hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
