/*
 * Shows the program's message boxes, prompts, file and font choosers and template dialogs as modal
 * Qt dialogs over one parent window. Each call converts the core's texts, paths or font record to
 * Qt's types, waits for the user, and converts the result back. A cancelled prompt or chooser
 * comes back as nullopt, while a message box always yields an answer. Both file choosers first
 * split their initial path into a directory and either a file name or a filter.
 */
#include "qt/qt_ui.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/dialog.h"
#include "qt/dialog_builder.h"
#include "qt/qt_font.h"
#include "qt/qt_text.h"

namespace ks::qt {

using platform::Answer;
using platform::Buttons;

namespace {

QMessageBox::Icon toQIcon(platform::Icon icon) {
    switch (icon) {
    case platform::Icon::Stop:
        return QMessageBox::Critical;
    case platform::Icon::Question:
        return QMessageBox::Question;
    case platform::Icon::Exclamation:
        return QMessageBox::Warning;
    case platform::Icon::Information:
        return QMessageBox::Information;
    case platform::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Both yes/no kinds get the same buttons; message() sets the default button that tells them apart.
QMessageBox::StandardButtons toQButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// What a box closed some other way (Escape, the close box) answers.
Answer declined(Buttons buttons) {
    // The answer is the one that agrees to least: a yes/no question closed this way gives No. Only
    // a box with nothing but OK gives Ok.
    switch (buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

bool hasWildcards(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

std::optional<std::string> chosenPath(const QString& path) {
    // Qt's file choosers return an empty string when cancelled.
    if (path.isEmpty()) return std::nullopt;
    return fromQPath(path);
}

QString startPath(const DialogStart& start) {
    if (start.fileName.isEmpty()) return start.directory;
    return start.directory.isEmpty() ? start.fileName : start.directory + '/' + start.fileName;
}

} // namespace

DialogStart splitInitialPath(const std::string& initialPath) {
    const QString path = toQPath(initialPath);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    DialogStart out;
    // For a file directly under the root, "/a.txt", the slash itself is kept; cutting it off would
    // leave an empty directory, which means none was given.
    out.directory = slash < 0 ? QString() : path.left(slash == 0 ? 1 : slash);
    const QString name = path.mid(slash + 1);
    if (!hasWildcards(name)) {
        out.fileName = name;
        return out;
    }
    // DOS names came in any case; offer both where the dialog matches exactly.
    QStringList patterns;
    for (const QString& p : name.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        for (const QString& variant : {p, p.toUpper(), p.toLower()})
            if (!patterns.contains(variant)) patterns << variant;
    out.nameFilter = QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
    return out;
}

QString messageCaption(const std::string& caption) {
    if (!caption.empty()) return toQString(caption);
    QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Kestrelon") : name;
}

Answer QtUi::message(const std::string& text, const std::string& caption, platform::Icon icon,
                     Buttons buttons) {
    QMessageBox box(toQIcon(icon), messageCaption(caption), toQTextLines(text), toQButtons(buttons),
                    parent_);
    // Qt would otherwise guess the format, and a text that looks like HTML would lose its tags and
    // be shown as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return declined(buttons);
    }
}

std::optional<std::string> QtUi::input(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent_, toQString(caption), toQString(prompt),
                                         QLineEdit::Normal, toQString(initial), &ok);
    // The flag, not the text, tells a cancel: a field accepted while empty returns an empty
    // string. Typed characters that CP437 lacks come back as '?'.
    if (!ok) return std::nullopt;
    return fromQString(text);
}

std::optional<std::string> QtUi::openFile(const std::string& caption,
                                          const std::string& initialPath) {
    DialogStart start = splitInitialPath(initialPath);
    return chosenPath(QFileDialog::getOpenFileName(parent_, toQString(caption), startPath(start),
                                                   start.nameFilter));
}

std::optional<std::string> QtUi::saveFile(const std::string& caption,
                                          const std::string& initialPath) {
    DialogStart start = splitInitialPath(initialPath);
    // Qt itself asks before an existing file is chosen, so a returned path may name a file the
    // user has agreed to replace.
    return chosenPath(QFileDialog::getSaveFileName(parent_, toQString(caption), startPath(start),
                                                   start.nameFilter));
}

std::optional<platform::FontRecord> QtUi::chooseFont(const platform::FontRecord& current) {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, toQFont(current), parent_);
    if (!ok) return std::nullopt;
    // The old record goes into the conversion along with the chosen font, having also set the
    // chooser's first selection.
    return fromQFont(font, current);
}

int QtUi::runDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogLogic& logic) {
    // The dialog lives only for this call, and logic is the caller's object, so what it gathered
    // can be read after the return.
    QtDialog dialog(dialogTemplate, logic, parent_);
    return dialog.run();
}

} // namespace ks::qt
