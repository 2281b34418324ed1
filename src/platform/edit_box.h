#pragma once
// The message text box: a classic multi-line edit control. Positions count
// characters of the whole text, where a CR LF line end counts as two.
// Texts are CP437 bytes.

#include <string>
#include <vector>

#include "core/cp437.h"

namespace ks::platform {

// A stretch of text shown highlighted (found text); the current one stands out.
struct TextHighlight {
    int start = 0, end = 0;
    bool current = false;
    bool operator==(const TextHighlight&) const = default;
};

class EditBox {
  public:
    virtual ~EditBox() = default;

    virtual std::string text() const = 0; // lines joined with CR LF
    virtual void setText(const std::string& text) = 0;
    virtual int length() const = 0;

    // Selection; start == end is the caret.
    virtual int selectionStart() const = 0;
    virtual int selectionEnd() const = 0;
    // Positions are clamped to the text; a position inside a CR LF pair moves
    // to its start.
    virtual void setSelection(int start, int end) = 0;
    virtual std::string selectedText() const = 0;
    // Replaces the selection (or inserts at the caret); the caret ends after
    // the inserted text.
    virtual void replaceSelection(const std::string& text) = 0;

    virtual int lineCount() const = 0; // an empty box has one line
    // Position of the first character of a line; -1 when out of range.
    virtual int lineIndex(int line) const = 0;
    // Length of a line, by line number (without its line end).
    virtual int lineLength(int line) const = 0;
    virtual int lineFromChar(int position) const = 0;
    virtual std::string lineText(int line) const = 0;
    // A line as the user typed it, in UTF-8: a box that holds characters the
    // PC set lacks (each a '?' in lineText, at the same position) gives them
    // here, so Send can map them or write them as they are.
    virtual std::string lineUtf8(int line) const { return core::cp437ToUtf8(lineText(line)); }

    [[nodiscard]] virtual bool modified() const = 0;
    virtual void setModified(bool modified) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
    virtual void setFocus() = 0;

    // Shown over the text until the next call; an empty list clears them.
    virtual void setHighlights(const std::vector<TextHighlight>& highlights) = 0;

    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
};

} // namespace ks::platform
