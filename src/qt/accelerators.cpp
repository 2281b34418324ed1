/*
 * Turns Qt key presses into command numbers and view movements, and writes the same kinds of keys
 * as text for menus. matches and keyOf read one key encoding in two directions, so a KeyKind added
 * to one needs its case in the other. The context menu sends its own key hints back through
 * acceleratorCommand, so the hints it drops follow the table. No state is kept between calls, and
 * a command of 0 means that no command applies.
 */
#include "qt/accelerators.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>

#include "model/command_table.h"
#include "qt/qt_text.h"

namespace ks::qt {

using model::KeyKind;

namespace {

Qt::Key arrowKey(int arrow) {
    switch (static_cast<model::Arrow>(arrow)) {
    case model::Arrow::Up:
        return Qt::Key_Up;
    case model::Arrow::Down:
        return Qt::Key_Down;
    case model::Arrow::Left:
        return Qt::Key_Left;
    case model::Arrow::Right:
        return Qt::Key_Right;
    }
    return Qt::Key_unknown;
}

// The key field is read by kind: a capital letter for the letter kinds, a number counted from 1
// for Function and from 0 for Numpad. So 'C' gives Qt::Key_A + 2, which is Qt::Key_C, and a
// Function key of 5 gives Qt::Key_F5.
bool matches(const model::Accelerator& a, int key, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    switch (a.kind) {
    case KeyKind::Ctrl:
        // Ctrl+I is also the Tab key: both produce the character 9.
        if (a.key == 'I' && key == Qt::Key_Tab && !ctrl && !alt) return true;
        return ctrl && !alt && key == Qt::Key_A + (a.key - 'A');
    case KeyKind::CtrlShift:
        return ctrl && shift && !alt && key == Qt::Key_A + (a.key - 'A');
    case KeyKind::CtrlInsert:
        return ctrl && !shift && !alt && key == Qt::Key_Insert;
    case KeyKind::CtrlApostrophe:
        // Shift is not tested, so keyboard layouts that type the apostrophe with Shift match too.
        return ctrl && !alt && key == Qt::Key_Apostrophe;
    case KeyKind::CtrlArrow:
        return ctrl && !shift && !alt && key == arrowKey(a.key);
    case KeyKind::Function:
        return !ctrl && !alt && key == Qt::Key_F1 + (a.key - 1);
    case KeyKind::Numpad:
        // The digits of the main row have the same Qt key codes; only the keypad flag tells them
        // apart.
        return keypad && !ctrl && !alt && key == Qt::Key_0 + a.key;
    }
    return false;
}

QKeySequence keyOf(const model::Key& a) {
    // Worked out for every kind but meaningful only for the two letter kinds; the other cases must
    // not use it.
    const auto letter = static_cast<Qt::Key>(Qt::Key_A + (a.key - 'A'));
    switch (a.kind) {
    case KeyKind::Ctrl:
        return QKeySequence(Qt::CTRL | letter);
    case KeyKind::CtrlShift:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | letter);
    case KeyKind::CtrlInsert:
        return QKeySequence(Qt::CTRL | Qt::Key_Insert);
    case KeyKind::CtrlApostrophe:
        return QKeySequence(Qt::CTRL | Qt::Key_Apostrophe);
    case KeyKind::CtrlArrow:
        return QKeySequence(Qt::CTRL | arrowKey(a.key));
    case KeyKind::Function:
        return QKeySequence(static_cast<Qt::Key>(Qt::Key_F1 + (a.key - 1)));
    case KeyKind::Numpad:
        return QKeySequence(Qt::KeypadModifier | static_cast<Qt::Key>(Qt::Key_0 + a.key));
    }
    return {};
}

} // namespace

QString menuText(const model::MenuItem& item) {
    QString text = toQString(item.text);
    if (!item.keys.empty())
        text += QLatin1Char('\t') + keyOf(item.keys.front()).toString(QKeySequence::NativeText);
    return text;
}

int acceleratorCommand(const QKeyEvent& event) {
    // Ctrl+Shift+letter, when bound, is that binding alone: the Ctrl binding
    // of the letter (which takes Shift too) does not fire with it.
    int command = 0;
    for (const auto& a : model::accelerators()) {
        if (!matches(a, event.key(), event.modifiers())) continue;
        if (a.kind == KeyKind::CtrlShift) return a.command;
        // Held back instead of returned, because a CtrlShift row further down may still match.
        // Among the other kinds the earliest matching row wins.
        if (command == 0) command = a.command;
    }
    return command;
}

bool isCaretKey(const QKeyEvent& event) {
    const auto key = event.key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    return arrow && (event.modifiers() & Qt::ControlModifier);
}

int viewCommand(const QKeyEvent& event) {
    // The keypad flag is masked out so that Delete on the keypad counts as well; any other
    // modifier makes the key not plain.
    const bool plain = !(event.modifiers() & ~Qt::KeypadModifier);
    return plain && event.key() == Qt::Key_Delete ? model::cmd::kDelete : 0;
}

std::optional<display::ViewKey> viewKey(const QKeyEvent& event) {
    using display::ViewKey;
    // Shift is not in the mask, so Shift+Page Down gives the same ViewKey as Page Down.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Up:
        return ViewKey::LineUp;
    case Qt::Key_Down:
        return ViewKey::LineDown;
    case Qt::Key_PageUp:
        return ViewKey::PageUp;
    case Qt::Key_PageDown:
        return ViewKey::PageDown;
    case Qt::Key_Home:
        return ViewKey::Home;
    case Qt::Key_End:
        return ViewKey::End;
    case Qt::Key_Space:
        return ViewKey::Space;
    default:
        return std::nullopt;
    }
}

QMenu* textBoxContextMenu(QPlainTextEdit& edit, const QPoint& position) {
    QMenu* menu = edit.createStandardContextMenu(position);
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        const QKeySequence keys(text.mid(tab + 1), QKeySequence::NativeText);
        if (keys.isEmpty()) continue;
        // The hint is turned back into a key press and looked up like a real one, first chord
        // only. If the table binds Ctrl+C, "Copy\tCtrl+C" becomes "Copy", and the menu entry
        // itself stays.
        const QKeyEvent press(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
        if (acceleratorCommand(press) != 0) action->setText(text.left(tab));
    }
    return menu;
}

} // namespace ks::qt
