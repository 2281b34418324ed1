// Every label, check box and radio button of every dialog shows its whole
// text in the font the dialog builder gives it: its rect is at least as wide
// as the widget asks for.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <gtest/gtest.h>

#include "accessories/phone_list.h"
#include "accessories/printing.h"
#include "accessories/sounds_dialog.h"
#include "compose/character_picker.h"
#include "compose/send.h"
#include "compose/signatures.h"
#include "compose/spell_dialog.h"
#include "compose/tagline_dialogs.h"
#include "databases/database_manager.h"
#include "databases/overview.h"
#include "databases/pack_dialog.h"
#include "databases/router.h"
#include "databases/search_all.h"
#include "databases/search_dialog.h"
#include "databases/twits.h"
#include "display/colors_dialog.h"
#include "packets/packet_manager.h"
#include "packets/reply_export.h"
#include "packets/text_files.h"
#include "qt/dialog_builder.h"
#include "settings/paths_dialog.h"
#include "settings/system_dialog.h"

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
    {"packet manager", packets::packetManagerDialog},
    {"bulletins", packets::bulletinsDialog},
    {"outbox/rep manager", packets::replyExportDialog},
    {"signature manager", compose::signatureDialog},
    {"spell check", compose::spellDialog},
    {"character picker", compose::characterPickerDialog},
    {"colours", display::colorsDialog},
    {"database manager", databases::databaseDialog},
    {"pack", databases::packDialog},
    {"router", databases::routerDialog},
    {"search", databases::searchDialog},
    {"search results of all folders", databases::allFoldersDialog},
    {"overview", databases::overviewDialog},
    {"twits", databases::twitsDialog},
    {"sounds", accessories::soundsDialog},
    {"phone list", accessories::phoneDialog},
    {"printing", accessories::printDialog},
    {"setup paths", settings::pathsDialog},
    {"setup system", settings::systemDialog},
};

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
    for (const auto& d : kDialogs) {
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
