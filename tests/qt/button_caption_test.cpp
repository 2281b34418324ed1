// Every button of every dialog says what it does: a caption (or a picture)
// the user sees, whole, and a tooltip.
#include <QApplication>
#include <QPoint>
#include <QPushButton>
#include <gtest/gtest.h>

#include "qt/dialog_builder.h"
#include "support/dialog_resources.h"

namespace ks::qt {
namespace {

using platform::ControlKind;
using test::kDialogResources;

bool isButton(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::DefaultButton ||
           kind == ControlKind::PictureButton;
}

QPushButton* buttonAt(QtDialog& dialog, const platform::Rect& rect) {
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->mapTo(&dialog, QPoint(0, 0)) == QPoint(rect.x, rect.y) && b->width() == rect.w)
            return b;
    return nullptr;
}

TEST(ButtonCaptions, EveryButtonOfEveryDialogHasACaptionOrPictureAndATooltip) {
    int checked = 0;
    for (const auto& d : kDialogResources) {
        SCOPED_TRACE(d.name);
        const auto& tpl = d.resource().dialog;
        platform::DialogLogic logic;
        QtDialog dialog(tpl, logic);
        for (const auto& c : tpl.controls) {
            if (!isButton(c.kind) || (c.flags & platform::kHidden)) continue;
            SCOPED_TRACE("button " + std::to_string(c.id) + " \"" + c.text + "\"");
            QPushButton* button = buttonAt(dialog, c.rect);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(!button->text().trimmed().isEmpty() || !button->icon().isNull());
            EXPECT_FALSE(button->toolTip().trimmed().isEmpty());
            // The caption shows whole (the style's minimum width aside).
            QString shown = button->text();
            shown.remove('&');
            EXPECT_LE(button->fontMetrics().horizontalAdvance(shown) + 6, button->width());
            ++checked;
        }
    }
    EXPECT_GT(checked, 80); // the buttons were found, not skipped
}

} // namespace
} // namespace ks::qt
