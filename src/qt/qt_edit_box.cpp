/*
 * Presents a QPlainTextEdit as an edit control whose positions count a line break as CR LF, two
 * characters, where the document counts one. A document position becomes a control position by
 * adding the breaks before it, which is its block number; the way back finds the line by binary
 * search and adds the column to the block's start. Selection, highlights and line queries share
 * that arithmetic, so a change to lineIndex, length or fromWidget must keep all three in step.
 * Text leaves through fromQString and enters through toQTextLines.
 */
#include "qt/qt_edit_box.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "display/message_find.h"
#include "display/palette.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

// The null test has to come first: source may be null when the clipboard's owner has gone.
bool holdsText(const QMimeData* source) {
    return source && source->hasText() && !source->text().isEmpty();
}

} // namespace

bool TextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return holdsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

// Checks again rather than relying on canInsertFromMimeData having been asked, so the base class
// is not handed a null source.
void TextEdit::insertFromMimeData(const QMimeData* source) {
    if (holdsText(source)) QPlainTextEdit::insertFromMimeData(source);
}

// CR LF goes before each block but the first, so there is no trailing break: blocks "ab" and "cd"
// give "ab\r\ncd", and an empty document, one empty block, gives "".
std::string plainTextOf(const QPlainTextEdit& edit) {
    std::string out;
    const QTextDocument* doc = edit.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) out += "\r\n";
        out += fromQString(b.text()); // block text keeps every character as typed
    }
    return out;
}

void setPlainTextOf(QPlainTextEdit& edit, const std::string& text) {
    edit.setPlainText(toQTextLines(text));
}

QtEditBox::QtEditBox(QWidget* parent) {
    auto* edit = new TextEdit(parent);
    // With a parent, Qt deletes the widget, so owned_ stays empty; holding it there too would
    // delete it twice.
    if (!parent) owned_.reset(edit);
    edit_ = edit;
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    configure();
}

QtEditBox::QtEditBox(QPlainTextEdit& edit) : edit_(&edit) {
    configure();
}

QtEditBox::~QtEditBox() = default;

QPlainTextEdit* QtEditBox::widget() const {
    return edit_;
}

void QtEditBox::configure() {
    // Lines on screen are the text's lines, as in the edit control.
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
}

std::string QtEditBox::text() const {
    return plainTextOf(*edit_);
}

// Loading is not an edit: the caret goes to the start and the modified flag is cleared last, after
// the text is in.
void QtEditBox::setText(const std::string& text) {
    setPlainTextOf(*edit_, text);
    QTextCursor c = edit_->textCursor();
    c.setPosition(0);
    edit_->setTextCursor(c);
    edit_->document()->setModified(false);
}

// characterCount includes the document's final separator, hence the first -1. For "ab" and "cd" it
// is 6: 6 - 1 + 2 - 1 = 6, the length of "ab\r\ncd".
int QtEditBox::length() const {
    const QTextDocument* doc = edit_->document();
    // One more position per line break.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

// With lines "ab" and "cd", document position 3 is the "c" in block 1, so the result is 4.
int QtEditBox::fromWidget(int position) const {
    return position + edit_->document()->findBlock(position).blockNumber();
}

int QtEditBox::toWidget(int position) const {
    position = std::clamp(position, 0, length());
    int line = lineFromChar(position);
    // Between CR and LF is the end of the line.
    int column = std::min(position - lineIndex(line), lineLength(line));
    return edit_->document()->findBlockByNumber(line).position() + column;
}

int QtEditBox::selectionStart() const {
    return fromWidget(edit_->textCursor().selectionStart());
}

int QtEditBox::selectionEnd() const {
    return fromWidget(edit_->textCursor().selectionEnd());
}

void QtEditBox::setSelection(int start, int end) {
    // textCursor returns a copy, so nothing changes in the widget until setTextCursor.
    QTextCursor c = edit_->textCursor();
    if (start < 0 && end < 0) { // -1: no selection, the caret stays at its end
        c.setPosition(c.selectionEnd());
        edit_->setTextCursor(c);
        return;
    }
    // A negative end alone selects through to the end of the text; a negative start alone is
    // clamped to 0 by toWidget.
    if (end < 0) end = length();
    int from = toWidget(start), to = toWidget(end);
    if (from > to) std::swap(from, to);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

// The offsets index bytes of text(), which holds only while fromQString yields one byte for each
// document position.
std::string QtEditBox::selectedText() const {
    int start = selectionStart();
    return text().substr(static_cast<std::size_t>(start),
                         static_cast<std::size_t>(selectionEnd() - start));
}

// insertText replaces the selection, or inserts at the caret when there is none. The text counts
// as modified even if the new string is empty.
void QtEditBox::replaceSelection(const std::string& text) {
    QTextCursor c = edit_->textCursor();
    c.insertText(toQTextLines(text));
    edit_->setTextCursor(c);
    edit_->document()->setModified(true);
}

int QtEditBox::lineCount() const {
    return edit_->document()->blockCount();
}

int QtEditBox::lineIndex(int line) const {
    if (line < 0 || line >= lineCount()) return -1;
    return edit_->document()->findBlockByNumber(line).position() + line;
}

// A block's length includes its separator, so an empty line gives 0.
int QtEditBox::lineLength(int line) const {
    if (line < 0 || line >= lineCount()) return 0;
    return edit_->document()->findBlockByNumber(line).length() - 1;
}

int QtEditBox::lineFromChar(int position) const {
    position = std::clamp(position, 0, length());
    // The last line whose first position is at or before the position.
    int low = 0, high = lineCount() - 1;
    while (low < high) {
        // Rounds up so that low = mid makes progress: with low 0 and high 1, rounding down would
        // give mid 0 and loop forever.
        int mid = (low + high + 1) / 2;
        if (lineIndex(mid) <= position)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::string QtEditBox::lineText(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    return fromQString(edit_->document()->findBlockByNumber(line).text());
}

// The bytes are UTF-8, so their number can exceed lineLength, which counts document positions.
std::string QtEditBox::lineUtf8(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    return edit_->document()->findBlockByNumber(line).text().toStdString();
}

bool QtEditBox::modified() const {
    return edit_->document()->isModified();
}

void QtEditBox::setModified(bool modified) {
    edit_->document()->setModified(modified);
}

void QtEditBox::show() {
    edit_->show();
}

void QtEditBox::hide() {
    edit_->hide();
}

bool QtEditBox::isVisible() const {
    return edit_->isVisibleTo(edit_->window());
}

void QtEditBox::setFocus() {
    edit_->setFocus();
}

// Extra selections are painted over the text and leave the document, caret and modified flag
// alone. Each call replaces the previous list, so an empty vector clears the highlights.
void QtEditBox::setHighlights(const std::vector<platform::TextHighlight>& highlights) {
    // The colours of the painted view's matches.
    auto colour = [](int index) {
        const platform::Rgb c = display::paletteColour(index);
        return QColor(c.r, c.g, c.b);
    };
    QList<QTextEdit::ExtraSelection> selections;
    for (const auto& h : highlights) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(edit_->document());
        s.cursor.setPosition(toWidget(h.start));
        s.cursor.setPosition(toWidget(h.end), QTextCursor::KeepAnchor);
        s.format.setBackground(colour(h.current ? display::kCurrentPaper : display::kMatchPaper));
        s.format.setForeground(colour(h.current ? display::kCurrentInk : display::kMatchInk));
        selections.append(s);
    }
    edit_->setExtraSelections(selections);
}

void QtEditBox::cut() {
    edit_->cut();
}

void QtEditBox::copy() {
    edit_->copy();
}

// The clipboard checks of TextEdit apply to the widget this box makes; a wrapped one pastes as its
// own class does.
void QtEditBox::paste() {
    edit_->paste();
}

} // namespace ks::qt
