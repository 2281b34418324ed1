// Every label, check box and radio button of every dialog shows its whole
// text in the font the dialog builder gives it: its rect is at least as wide
// as the widget asks for.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <gtest/gtest.h>

#include "qt/dialog_builder.h"
#include "support/dialog_resources.h"

namespace ks::qt {
namespace {

using platform::ControlKind;
using test::kDialogResources;

bool showsText(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

// The widget the builder made of a control: its text at its rect's corner.
QWidget* widgetOf(QtDialog& dialog, const platform::ControlTemplate& c) {
    for (auto* w : dialog.findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(w);
        auto* button = qobject_cast<QAbstractButton*>(w);
        const std::string text = label    ? label->text().toStdString()
                                 : button ? button->text().toStdString()
                                          : std::string();
        if (text == c.text && w->mapTo(&dialog, QPoint(0, 0)) == QPoint(c.rect.x, c.rect.y))
            return w;
    }
    return nullptr;
}

TEST(LabelFit, EveryLabelOfEveryDialogShowsItsWholeText) {
    int checked = 0;
    for (const auto& d : kDialogResources) {
        SCOPED_TRACE(d.name);
        const auto& tpl = d.resource().dialog;
        platform::DialogLogic logic;
        QtDialog dialog(tpl, logic);
        for (const auto& c : tpl.controls) {
            if (!showsText(c.kind) || c.text.empty()) continue;
            SCOPED_TRACE(c.text);
            QWidget* widget = widgetOf(dialog, c);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->width(), c.rect.w);
            EXPECT_LE(widget->sizeHint().width(), widget->width());
            ++checked;
        }
    }
    EXPECT_GT(checked, 50); // the labels were found, not skipped
}

} // namespace
} // namespace ks::qt
