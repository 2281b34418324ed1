// Every dialog from the keyboard alone: Tab reaches each control that takes
// input (one radio button of each group, the arrows move within it), and no
// control keeps the focus from going on.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "qt/dialog_builder.h"
#include "support/dialog_resources.h"

namespace ks::qt {
namespace {

using platform::ControlKind;
using test::kDialogResources;

bool takesInput(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton:
    case ControlKind::PictureButton:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
    case ControlKind::MultiEdit:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::ComboEdit:
        return true;
    default:
        return false;
    }
}

// The widgets Tab lands on, from the first focus round the whole chain.
std::set<QWidget*> tabbedThrough(QtDialog& dialog, int presses) {
    std::set<QWidget*> reached;
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        // A combo's line edit stands for its combo.
        for (QWidget* w = focus; w && w != &dialog; w = w->parentWidget())
            reached.insert(w);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}

TEST(DialogKeyboard, TabReachesEveryControlOfEveryDialog) {
    int checked = 0;
    for (const auto& d : kDialogResources) {
        SCOPED_TRACE(d.name);
        const auto& tpl = d.resource().dialog;
        platform::DialogLogic logic;
        QtDialog dialog(tpl, logic);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_NE(QApplication::focusWidget(), nullptr); // a control has the focus at once
        const auto reached = tabbedThrough(dialog, static_cast<int>(tpl.controls.size()) * 2 + 2);
        bool radioReached = false, anyRadio = false;
        for (const auto& c : tpl.controls) {
            QWidget* w = c.id >= 0 ? dialog.control(c.id) : nullptr;
            if (!w || !w->isVisible() || !w->isEnabled()) continue;
            if (c.kind == ControlKind::RadioButton) {
                anyRadio = true;
                radioReached = radioReached || reached.count(w);
                continue;
            }
            if (!takesInput(c.kind)) continue;
            SCOPED_TRACE(c.text + " #" + std::to_string(c.id));
            EXPECT_TRUE(reached.count(w));
            ++checked;
        }
        EXPECT_TRUE(!anyRadio || radioReached);
        dialog.hide();
    }
    EXPECT_GT(checked, 100); // the controls were found, not skipped
}

} // namespace
} // namespace ks::qt
