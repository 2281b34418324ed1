#pragma once
// Keeps a stored window rectangle on a screen: a window saved on a larger
// screen, or at a smaller scale, is shrunk to the screen's usable area and
// moved inside it, so no part of it opens off-screen.

#include <vector>

#include "platform/dialog.h"

namespace ks::qt {

// The screen a window belongs to: the one holding the centre of its
// rectangle, else the one it overlaps most, else the first (the primary).
// Screens are given in logical pixels; the list must not be empty.
const platform::Rect& screenFor(const platform::Rect& window,
                                const std::vector<platform::Rect>& screens);

// The window moved and shrunk as little as needed to lie within the screen.
platform::Rect fitOnScreen(const platform::Rect& window, const platform::Rect& screen);

} // namespace ks::qt
