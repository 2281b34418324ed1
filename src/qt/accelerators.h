#pragma once
// The accelerator table on Qt key events: a key that the table names runs its
// command and never reaches the focused child (Ctrl+C opens the conference
// pick list, Tab does nothing in the text box).

class QKeyEvent;

namespace ks::qt {

// The command of a key press, or 0 when the table has none for it.
int acceleratorCommand(const QKeyEvent& event);

} // namespace ks::qt
