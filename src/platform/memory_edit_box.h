/*
 * Keeps a text, its table of line starts and one selection in step. setText() and
 * replaceSelection() are the two ways the text changes; both normalise line ends and then update
 * the table, which the line queries read instead of scanning the text. cut() and paste() work
 * through replaceSelection(), so they set the modified flag as well.
 */
#pragma once
// EditBox held in memory: the model the Qt box must behave like, and the one
// the logic's tests use.

#include <string>
#include <vector>

#include "platform/edit_box.h"

namespace ks::platform {

class MemoryEditBox : public EditBox {
  public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override;
    int length() const override { return static_cast<int>(text_.size()); }

    int selectionStart() const override { return selStart_; }
    int selectionEnd() const override { return selEnd_; }
    void setSelection(int start, int end) override;
    std::string selectedText() const override;
    void replaceSelection(const std::string& text) override;

    int lineCount() const override { return static_cast<int>(lineStarts_.size()); }
    int lineIndex(int line) const override;
    int lineLength(int line) const override;
    int lineFromChar(int position) const override;
    std::string lineText(int line) const override;

    [[nodiscard]] bool modified() const override { return modified_; }
    void setModified(bool modified) override { modified_ = modified; }

    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    [[nodiscard]] bool isVisible() const override { return visible_; }
    void setFocus() override { focused_ = true; }
    bool hasFocus() const { return focused_; }

    void setHighlights(const std::vector<TextHighlight>& highlights) override {
        highlights_ = highlights;
    }
    const std::vector<TextHighlight>& highlights() const { return highlights_; }

    void cut() override;
    void copy() override;
    void paste() override;
    const std::string& clipboard() const { return clipboard_; }

  private:
    void reindex();
    // The line starts after `removed` characters at start became `inserted` ones.
    void reindexEdit(std::size_t start, std::size_t removed, std::size_t inserted);
    int clampPosition(int position) const;

    std::string text_;
    // Offset of each line's first character, ascending; a line begins only after a CR LF pair. The
    // leading 0 stays through every edit, so an empty text has one line; "ab\r\nc" gives {0, 4}.
    std::vector<int> lineStarts_{0};
    // Byte offsets with selStart_ <= selEnd_; equal values are a bare caret.
    int selStart_ = 0, selEnd_ = 0;
    bool modified_ = false;
    bool visible_ = true;
    bool focused_ = false;
    std::string clipboard_;
    std::vector<TextHighlight> highlights_;
};

} // namespace ks::platform
