#pragma once
// The message text box on a QPlainTextEdit. QPlainTextEdit counts a line break
// as one position where the classic edit control counts CR LF as two; every
// position goes through toWidget/fromWidget.

#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

#include "platform/edit_box.h"

class QMimeData;
class QWidget;

namespace ks::qt {

// A QPlainTextEdit that pastes only what a clipboard really holds. When the
// program that put text on the clipboard has exited, Qt 6.4 hands the edit a
// null QMimeData on Ctrl+V; a null or empty clipboard pastes nothing.
class TextEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// A QPlainTextEdit's text as CP437 with CR LF line ends, and back (CR LF, CR
// or LF accepted).
std::string plainTextOf(const QPlainTextEdit& edit);
void setPlainTextOf(QPlainTextEdit& edit, const std::string& text);

class QtEditBox : public platform::EditBox {
  public:
    // Makes its own widget in a monospace font, a child of parent (owned by
    // the box when parent is null).
    explicit QtEditBox(QWidget* parent = nullptr);
    // Wraps a widget someone else owns (and keeps its font); the box must not
    // outlive it.
    explicit QtEditBox(QPlainTextEdit& edit);
    ~QtEditBox() override;

    QPlainTextEdit* widget() const;

    std::string text() const override;
    void setText(const std::string& text) override;
    int length() const override;

    int selectionStart() const override;
    int selectionEnd() const override;
    void setSelection(int start, int end) override;
    std::string selectedText() const override;
    void replaceSelection(const std::string& text) override;

    int lineCount() const override;
    int lineIndex(int line) const override;
    int lineLength(int line) const override;
    int lineFromChar(int position) const override;
    std::string lineText(int line) const override;
    std::string lineUtf8(int line) const override;

    bool modified() const override;
    void setModified(bool modified) override;

    void show() override;
    void hide() override;
    // Shown as far as its own window goes (the window may not be on screen yet).
    bool isVisible() const override;
    void setFocus() override;

    void setHighlights(const std::vector<platform::TextHighlight>& highlights) override;

    void cut() override;
    void copy() override;
    void paste() override;

  private:
    void configure();
    // Edit-control position <-> QTextDocument position.
    int toWidget(int position) const;
    int fromWidget(int position) const;

    std::unique_ptr<QPlainTextEdit> owned_;
    QPointer<QPlainTextEdit> edit_;
};

} // namespace ks::qt
