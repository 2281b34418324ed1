/*
 * Describes the main window's child controls and positions them when the window is sized or the
 * button bar is switched. The template gives the creation geometry; layOutChildren then places
 * everything from the real client size. It shares placeTextArea with showButtonBar and
 * hideButtonBar, so the text box and scroll bar follow one formula in all three cases.
 */
#include "shell/main_window_layout.h"

#include "model/commands.h"

namespace ks::shell {

using namespace model;

using platform::ControlKind;
using platform::ControlTemplate;

namespace {

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t;
    t.name = "MAIN";
    t.width = 640;
    t.height = 440;
    t.controls.push_back({ctl::kEditBox, ControlKind::MultiEdit, "", {0, 67, 573, 345}, 0, 0});
    // The outer loop fixes the creation order and the inner one finds the caption and height for
    // each id. An id missing from buttonBar() gets no control.
    for (int id : buttonCreationOrder()) {
        for (const auto& b : buttonBar())
            if (b.id == id)
                t.controls.push_back(
                    {id, ControlKind::PictureButton, b.caption, {573, b.y, 0, 0}, 0, 0});
    }
    t.controls.push_back(
        {ctl::kFolderCombo, ControlKind::ComboBox, "", {2, 414, 164, 430}, platform::kSorted, 0});
    t.controls.push_back({ctl::kConferenceCombo,
                          ControlKind::ComboBox,
                          "",
                          {168, 414, 143, 430},
                          platform::kSorted,
                          0});
    t.controls.push_back(
        {ctl::kPickCombo, ControlKind::ComboBox, "", {313, 414, 323, 430}, platform::kSorted, 0});
    t.controls.push_back({ctl::kScrollBar, ControlKind::ScrollBar, "", {313, 67, 17, 360}, 0, 0});
    return t;
}

bool barHidden(const ConfigRecord& config) {
    return config.buttonBar() == ButtonBar::None;
}

// For a 640 by 440 client with the bar shown, the text box is 576 wide and 358 high, and the
// scroll bar starts at 559, so it ends at 576 where the buttons begin. With the bar hidden the box
// takes all 640 and the scroll bar starts at 623.
void placeTextArea(platform::DialogHost& host, bool hidden, int w, int h, bool repaint) {
    host.move(ctl::kEditBox, 0, kHeaderHeight, hidden ? w : w - kButtonWidth, h - 82, repaint);
    host.move(ctl::kScrollBar, hidden ? w - 17 : w - 81, kHeaderHeight, 17, h - 83, repaint);
}

} // namespace

const platform::DialogTemplate& mainWindowTemplate() {
    static const platform::DialogTemplate t = buildTemplate();
    return t;
}

// The folder and conference lists get the configured width each and the pick list takes the rest.
// With w 640 and a width of 160, they start at 0, 160 and 320, and the last is 320 wide. Buttons
// are moved even while hidden, so they are in place when shown again.
void layOutChildren(platform::DialogHost& host, const ConfigRecord& config, int w, int h) {
    int l = config.i16(cfg::kListWidth);
    int y = h - kComboRowHeight;
    host.move(ctl::kFolderCombo, 0, y, l, kDroppedHeight, false);
    host.move(ctl::kConferenceCombo, l, y, l, kDroppedHeight, false);
    host.move(ctl::kPickCombo, 2 * l, y, w - 2 * l, kDroppedHeight, false);
    for (const auto& b : buttonBar())
        host.move(b.id, w - kButtonWidth, b.y, kButtonWidth, kButtonHeight, false);
    placeTextArea(host, barHidden(config), w, h, false);
}

bool isHideableButton(int id) {
    return id != ctl::kButtonNext && id != ctl::kButtonLast;
}

// Does not record the choice. layOutChildren reads it from the config, so the config must agree or
// the next layout undoes the text area's new width.
void showButtonBar(platform::DialogHost& host, int w, int h) {
    for (const auto& b : buttonBar())
        if (isHideableButton(b.id)) host.setVisible(b.id, true);
    placeTextArea(host, false, w, h, true);
}

void hideButtonBar(platform::DialogHost& host, int w, int h) {
    for (const auto& b : buttonBar())
        if (isHideableButton(b.id)) host.setVisible(b.id, false);
    placeTextArea(host, true, w, h, true);
}

} // namespace ks::shell
