#pragma once
// The accelerator table on Qt key events: a key that the table names runs its
// command and never reaches the focused child (Ctrl+C opens the conference
// pick list, Tab does nothing in the text box).

#include <optional>

#include <QString>

#include "display/view.h"
#include "model/command_table.h"

class QKeyEvent;
class QMenu;
class QPlainTextEdit;
class QPoint;

namespace ks::qt {

// The command of a key press, or 0 when the table has none for it.
int acceleratorCommand(const QKeyEvent& event);

// Ctrl with an arrow: a table key over the message, but in the text box and
// the lists it moves the caret by words as everywhere on the desktop.
[[nodiscard]] bool isCaretKey(const QKeyEvent& event);

// The command of a key the painted message view takes, where the text box
// and the lists keep it for themselves: Delete toggles the delete mark.
int viewCommand(const QKeyEvent& event);

// The navigation key of a key press without Ctrl or Alt: the arrows, Page
// Up and Down, Home, End and Space.
std::optional<display::ViewKey> viewKey(const QKeyEvent& event);

// A menu item's text with its first key as the desktop writes it
// ("&New\tCtrl+N"); the text alone when its row has no key.
QString menuText(const model::MenuItem& item);

// The text box's own context menu (owned by the caller), without the key
// hints of the keys the window takes for itself: Ctrl+C there is the
// conference list, not Copy.
QMenu* textBoxContextMenu(QPlainTextEdit& edit, const QPoint& position);

} // namespace ks::qt
