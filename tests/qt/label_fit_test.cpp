// Every label, check box and radio button of a dialog shows its whole text
// in the font the dialog builder gives it: its rect is at least as wide as
// the widget asks for.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "compose/send.h"
#include "compose/tagline_dialogs.h"
#include "qt/dialog_builder.h"

namespace ks::qt {
namespace {

using platform::ControlKind;

struct NamedResource {
    const char* name;
    const model::DialogResource& (*resource)();
};

const NamedResource kDialogs[] = {
    {"steal tagline", compose::stealDialog},
    {"tagline manager", compose::taglineManagerDialog},
    {"send", compose::sendDialog},
};

bool showsText(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

TEST(LabelFit, EveryLabelOfTheTaglineAndSendDialogsShowsItsWholeText) {
    for (const auto& d : kDialogs) {
        SCOPED_TRACE(d.name);
        const auto& tpl = d.resource().dialog;
        platform::DialogLogic logic;
        QtDialog dialog(tpl, logic);
        int checked = 0;
        for (const auto& c : tpl.controls) {
            if (!showsText(c.kind) || c.text.empty()) continue;
            SCOPED_TRACE(c.text);
            QWidget* widget = nullptr;
            for (auto* w : dialog.findChildren<QWidget*>()) {
                auto* label = qobject_cast<QLabel*>(w);
                auto* button = qobject_cast<QAbstractButton*>(w);
                if ((label && label->text().toStdString() == c.text) ||
                    (button && button->text().toStdString() == c.text))
                    widget = w;
            }
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->width(), c.rect.w);
            EXPECT_LE(widget->sizeHint().width(), widget->width());
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

} // namespace
} // namespace ks::qt
