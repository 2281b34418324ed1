#pragma once
// The painted parts of the main window for screen readers: the header
// panel as a group of named fields and the message as a text, read from the
// program's state through a ReadableSource.

#include <QAccessible>
#include <QWidget>
#include <memory>
#include <vector>

#include "display/readable_view.h"

namespace ks::qt {

// A widget that paints what ReadableView describes.
class ReadableSource {
  public:
    virtual ~ReadableSource() = default;
    virtual display::ReadableView readable() const = 0;
};

// The factory that gives a ReadableSource widget its interface; installed
// once, before the window is shown.
void installAccessibleView();

// The events that tell of the message now on a ReadableSource widget: its
// new name, its new text and its new description.
std::vector<std::unique_ptr<QAccessibleEvent>> messageEvents(QWidget* source);

// A new message is shown on a ReadableSource widget: its message and header
// tell the screen reader.
void announceMessage(QWidget* source);

} // namespace ks::qt
