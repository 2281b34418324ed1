#pragma once
// The main window's children and where the size message puts them.

#include "display/header_panel.h"
#include "model/application.h"
#include "model/config.h"
#include "platform/dialog.h"

namespace ks::shell {

using display::kHeaderHeight;

// The window background where no child and no painted text covers it.
inline constexpr int kBackgroundRed = 64, kBackgroundGreen = 128, kBackgroundBlue = 64;
inline constexpr int kButtonWidth = 64, kButtonHeight = 30;
inline constexpr int kComboRowHeight = 24;
inline constexpr int kDroppedHeight = 430;

// The visible children with their creation geometry, in creation order.
const platform::DialogTemplate& mainWindowTemplate();

// Applies the layout of a size message of client size W x H to the host's
// children (without repainting).
void layOutChildren(platform::DialogHost& host, const model::ConfigRecord& config, int clientWidth,
                    int clientHeight);

// The button bar's twelve hideable buttons (all but Next and Last).
[[nodiscard]] bool isHideableButton(int id);
void showButtonBar(platform::DialogHost& host, int clientWidth, int clientHeight);
void hideButtonBar(platform::DialogHost& host, int clientWidth, int clientHeight);

} // namespace ks::shell
