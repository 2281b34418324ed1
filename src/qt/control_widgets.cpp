#include "qt/control_widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace ks::qt {

void NoticeComboBox::showPopup() {
    if (onDropDown) onDropDown();
    dropped_ = true;
    QComboBox::showPopup();
}

void NoticeComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt also hides a popup that never showed; only a real close-up counts.
    if (!dropped_) return;
    dropped_ = false;
    if (onCloseUp) onCloseUp();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    (void)event;
    if (!onPaint) return;
    QPainter painter(this);
    onPaint(painter);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (onMouse)
        onMouse(*event);
    else
        QWidget::mousePressEvent(event);
}

} // namespace ks::qt
