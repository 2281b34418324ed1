/*
 * Picks a screen for a window rectangle and clamps the rectangle into it; screenFor() returns a
 * reference into the caller's list, which must outlive it.
 */
#include "qt/screen_fit.h"

#include <algorithm>

namespace ks::qt {

namespace {

long long overlap(const platform::Rect& a, const platform::Rect& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both sides are tested because two negative ones would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

const platform::Rect& screenFor(const platform::Rect& window,
                                const std::vector<platform::Rect>& screens) {
    const int cx = window.x + window.w / 2, cy = window.y + window.h / 2;
    for (const auto& s : screens)
        if (s.contains(cx, cy)) return s;
    const platform::Rect* best = &screens.front();
    // Only a larger overlap wins, so a window that touches no screen stays with the first.
    for (const auto& s : screens)
        if (overlap(window, s) > overlap(window, *best)) best = &s;
    return *best;
}

platform::Rect fitOnScreen(const platform::Rect& window, const platform::Rect& screen) {
    const int sw = std::max(1, screen.w), sh = std::max(1, screen.h);
    platform::Rect r = window;
    // Size goes before position: a window 1000 wide on a screen of 800 would otherwise give the
    // clamp of x an upper bound below its lower one.
    r.w = std::clamp(r.w, 1, sw);
    r.h = std::clamp(r.h, 1, sh);
    r.x = std::clamp(r.x, screen.x, screen.x + sw - r.w);
    r.y = std::clamp(r.y, screen.y, screen.y + sh - r.h);
    return r;
}

} // namespace ks::qt
