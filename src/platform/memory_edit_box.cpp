#include "platform/memory_edit_box.h"

#include <algorithm>

namespace ks::platform {

namespace {
// Line ends are normalised to CR LF, as the edit control does with pasted text.
std::string normaliseLineEnds(const std::string& in) {
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

void MemoryEditBox::setText(const std::string& text) {
    text_ = normaliseLineEnds(text);
    reindex();
    selStart_ = selEnd_ = 0;
    modified_ = false;
}

void MemoryEditBox::reindex() {
    lineStarts_.assign(1, 0);
    // Every edit reindexes the whole text: the library's search keeps that
    // quick for long texts.
    for (auto at = text_.find("\r\n"); at != std::string::npos; at = text_.find("\r\n", at + 2))
        lineStarts_.push_back(static_cast<int>(at + 2));
}

int MemoryEditBox::clampPosition(int position) const {
    position = std::clamp(position, 0, length());
    // Never between CR and LF.
    if (position > 0 && position < length() &&
        text_[static_cast<std::size_t>(position - 1)] == '\r' &&
        text_[static_cast<std::size_t>(position)] == '\n')
        --position;
    return position;
}

void MemoryEditBox::setSelection(int start, int end) {
    if (start < 0 && end < 0) { // -1: remove the selection, keep the caret
        selStart_ = selEnd_;
        return;
    }
    if (end < 0) end = length();
    start = clampPosition(start);
    end = clampPosition(end);
    if (start > end) std::swap(start, end);
    selStart_ = start;
    selEnd_ = end;
}

std::string MemoryEditBox::selectedText() const {
    return text_.substr(static_cast<std::size_t>(selStart_),
                        static_cast<std::size_t>(selEnd_ - selStart_));
}

void MemoryEditBox::replaceSelection(const std::string& text) {
    std::string insert = normaliseLineEnds(text);
    text_.replace(static_cast<std::size_t>(selStart_),
                  static_cast<std::size_t>(selEnd_ - selStart_), insert);
    selStart_ = selEnd_ = selStart_ + static_cast<int>(insert.size());
    modified_ = true;
    reindex();
}

int MemoryEditBox::lineIndex(int line) const {
    if (line < 0 || line >= lineCount()) return -1;
    return lineStarts_[static_cast<std::size_t>(line)];
}

int MemoryEditBox::lineLength(int line) const {
    if (line < 0 || line >= lineCount()) return 0;
    int start = lineStarts_[static_cast<std::size_t>(line)];
    int end =
        (line + 1 < lineCount()) ? lineStarts_[static_cast<std::size_t>(line + 1)] - 2 : length();
    return end - start;
}

int MemoryEditBox::lineFromChar(int position) const {
    position = std::clamp(position, 0, length());
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<int>(it - lineStarts_.begin()) - 1;
}

std::string MemoryEditBox::lineText(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    return text_.substr(static_cast<std::size_t>(lineIndex(line)),
                        static_cast<std::size_t>(lineLength(line)));
}

void MemoryEditBox::cut() {
    copy();
    if (selStart_ != selEnd_) replaceSelection("");
}

void MemoryEditBox::copy() {
    if (selStart_ != selEnd_) clipboard_ = selectedText();
}

void MemoryEditBox::paste() {
    if (!clipboard_.empty()) replaceSelection(clipboard_);
}

} // namespace ks::platform
