/*
 * Turns edits, buttons and keys in the bar into calls of the find callback, each with a text and a
 * step. The callback does the searching; step() turns the counts it returns into the label's text.
 * An event filter on the field takes Enter and Escape before the field handles them. Closing hides
 * the bar first and then sends an empty text with the Close step.
 */
#include "qt/find_bar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ks::qt {

using display::FindStep;

FindBar::FindBar(Find find, QWidget* parent) : QToolBar("Find", parent), find_(std::move(find)) {
    setObjectName("findBar");
    setMovable(false);
    setFloatable(false);
    addWidget(new QLabel("Find: "));
    field_ = new QLineEdit;
    field_->setObjectName("findField");
    field_->setClearButtonEnabled(true);
    field_->setMaximumWidth(260);
    field_->installEventFilter(this);
    addWidget(field_);
    addAction("Previous", this, [this] { step(FindStep::Previous); })->setToolTip("Shift+Enter");
    addAction("Next", this, [this] { step(FindStep::Next); })->setToolTip("Enter");
    status_ = new QLabel;
    addWidget(status_);
    addSeparator();
    addAction("Close", this, [this] { closeBar(); })->setToolTip("Escape");
    connect(field_, &QLineEdit::textEdited, this, [this] { step(FindStep::Type); });
}

void FindBar::open(const QString& text, bool focus) {
    // Worked out before setText() and show() change what it tests. A visible bar given the same
    // text, or none, does not start its search again.
    const bool again = !isVisible() || (!text.isEmpty() && text != field_->text());
    if (!text.isEmpty()) field_->setText(text);
    show();
    // setText() does not emit textEdited, so the search has to be started here.
    if (again && !field_->text().isEmpty()) step(FindStep::Type);
    if (focus) {
        field_->setFocus();
        field_->selectAll();
    }
}

void FindBar::closeBar() {
    // Read before hide(), which takes the focus away from the field.
    const bool hadFocus = field_->hasFocus();
    hide();
    status_->clear();
    find_(QString(), FindStep::Close);
    if (hadFocus && parentWidget()) parentWidget()->setFocus();
}

QString FindBar::status() const {
    return status_->text();
}

void FindBar::step(FindStep step) {
    // An empty text is passed on too; the label is then blanked instead of saying "Not found".
    const display::FindResult found = find_(field_->text(), step);
    if (field_->text().isEmpty())
        status_->clear();
    else if (found.matches == 0)
        status_->setText("  Not found");
    else
        status_->setText(QString("  %1 of %2").arg(found.current).arg(found.matches));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress)
        return QToolBar::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        step(key->modifiers() & Qt::ShiftModifier ? FindStep::Previous : FindStep::Next);
        return true;
    case Qt::Key_Escape:
        closeBar();
        return true;
    default:
        return QToolBar::eventFilter(watched, event);
    }
}

} // namespace ks::qt
