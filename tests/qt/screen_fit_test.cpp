// A stored window rectangle kept on a screen.

#include <gtest/gtest.h>

#include "qt/screen_fit.h"

namespace ks::test {
namespace {

using platform::Rect;

// The size is cut to the screen first and the position is corrected after it. For {400, 300, 300,
// 200} the right edge would be 700, so the left becomes 512 - 300 = 212 and the top 384 - 200 =
// 184. A window 800 wide is cut to 512, which leaves only 0 for its left, while its top and height
// already fit and stay.
TEST(ScreenFitTest, MovesAndShrinksAsLittleAsNeeded) {
    const Rect screen{0, 0, 512, 384}; // 1024x768 at scale 2
    struct Case {
        const char* what;
        Rect window, expected;
    };
    const std::vector<Case> cases = {
        {"fits: untouched", {10, 20, 300, 200}, {10, 20, 300, 200}},
        {"saved at scale 1: shrunk to the screen", {0, 0, 640, 480}, {0, 0, 512, 384}},
        {"hangs off the right and bottom: moved back", {400, 300, 300, 200}, {212, 184, 300, 200}},
        {"off the top left: moved in", {-50, -30, 300, 200}, {0, 0, 300, 200}},
        {"far away and too big", {3000, 2000, 900, 700}, {0, 0, 512, 384}},
        {"too wide only: keeps its height and top", {100, 50, 800, 200}, {0, 50, 512, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qt::fitOnScreen(c.window, screen), c.expected);
    }
}

// The limits count from the screen's own corner and not from zero. The right edge is 1920 + 1280 =
// 3200, so the left is at most 3200 - 640 = 2560; the bottom is 30 + 994 = 1024, so the top is at
// most 1024 - 480 = 544.
TEST(ScreenFitTest, ScreensWithAnOffsetAndAPanel) {
    // A second screen right of the first, its usable area below a 30-pixel panel.
    const Rect right{1920, 30, 1280, 994};
    EXPECT_EQ(qt::fitOnScreen({1900, 0, 640, 480}, right), (Rect{1920, 30, 640, 480}));
    EXPECT_EQ(qt::fitOnScreen({3000, 900, 640, 480}, right), (Rect{2560, 544, 640, 480}));
}

TEST(ScreenFitTest, TheScreenOfAWindow) {
    const std::vector<Rect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        Rect window;
        std::size_t screen;
    };
    const std::vector<Case> cases = {
        {"centre on the first", {100, 100, 640, 480}, 0},
        {"centre on the second", {2000, 100, 640, 480}, 1},
        {"across both, centre on the second", {1700, 100, 640, 480}, 1},
        {"centre off every screen, overlapping the second most", {2900, 900, 640, 480}, 1},
        {"nowhere near: the primary", {-5000, -5000, 640, 480}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Addresses are compared, so the result has to be an element of the list passed in and not
        // a copy of it.
        EXPECT_EQ(&qt::screenFor(c.window, screens), &screens[c.screen]);
    }
}

} // namespace
} // namespace ks::test
