#include "qt/dialog_builder.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include "qt/qt_text.h"

namespace ks::qt {

QtDialog::QtDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogLogic& logic,
                   QWidget* parent)
    : QDialog(parent), logic_(logic), host_(*this, logic, dialogTemplate.name) {
    setWindowTitle(toQString(dialogTemplate.caption));
    if (dialogTemplate.width > 0 && dialogTemplate.height > 0)
        setFixedSize(dialogTemplate.width, dialogTemplate.height);
    host_.build(dialogTemplate.controls);
    // Tab goes on to the next control, as in any dialog, rather than
    // trapping the keyboard in a multi-line field.
    for (auto* edit : findChildren<QPlainTextEdit*>())
        edit->setTabChangesFocus(true);
    host_.setEndHandler([this](int result) { done(result); });
}

QtDialog::~QtDialog() = default;

void QtDialog::init() {
    if (initialised_) return;
    initialised_ = true;
    logic_.onInit(host_);
}

int QtDialog::run() {
    init();
    if (closed_) return result(); // onInit ended it already
    return exec();
}

void QtDialog::done(int result) {
    if (closed_) return;
    closed_ = true;
    logic_.onClose(host_, result);
    host_.silence();
    QDialog::done(result);
}

void QtDialog::reject() {
    // The close box: ID 2 whether or not the dialog has a Cancel button; the
    // logic decides (the default ends the dialog with 2).
    host_.command(2, platform::Notice::Clicked);
}

void QtDialog::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        host_.pressDefaultButton();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        // Without a Cancel button Escape is the close box; a disabled Cancel
        // holds the dialog open.
        if (!host_.has(2) || host_.enabled(2)) host_.command(2, platform::Notice::Clicked);
        return;
    }
    QDialog::keyPressEvent(event);
}

void QtDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    host_.paintSurface(painter);
}

void QtDialog::mousePressEvent(QMouseEvent* event) {
    host_.mouseOnSurface(*event);
    QDialog::mousePressEvent(event);
}

} // namespace ks::qt
