#include "platform/memory_edit_box.h"

#include <algorithm>
#include <cstring>

namespace ks::platform {

namespace {
// The place of c in text from `from` on; the text's size when there is none.
std::size_t nextOf(const std::string& text, std::size_t from, char c) {
    if (from >= text.size()) return text.size();
    const void* at = std::memchr(text.data() + from, c, text.size() - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
}

// Line ends are normalised to CR LF, as the edit control does with pasted
// text. Every edit goes through here: whole runs between line ends are
// copied at once, so long texts stay quick.
std::string normaliseLineEnds(const std::string& in) {
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    std::size_t cr = nextOf(in, 0, '\r'), lf = nextOf(in, 0, '\n');
    for (std::size_t i = 0; i < in.size();) {
        std::size_t end = std::min(cr, lf);
        out.append(in, i, end - i);
        if (end == in.size()) break;
        out += "\r\n";
        i = end + (end == cr && end + 1 == lf ? 2 : 1);
        if (cr < i) cr = nextOf(in, i, '\r');
        if (lf < i) lf = nextOf(in, i, '\n');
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
    reindexEdit(0, 0, text_.size());
}

void MemoryEditBox::reindexEdit(std::size_t start, std::size_t removed, std::size_t inserted) {
    // Starts up to `start` stand on text before the edit, those past the old
    // end plus one on text after it: only the LFs from start to the first
    // character after the inserted text can begin a line anew. An edit of
    // one line so costs no scan of the whole text.
    auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<int>(start));
    auto after = std::upper_bound(first, lineStarts_.end(), static_cast<int>(start + removed + 1));
    const int shift = static_cast<int>(inserted) - static_cast<int>(removed);
    for (auto it = after; it != lineStarts_.end(); ++it)
        *it += shift;
    std::vector<int> fresh;
    for (std::size_t lf = nextOf(text_, start, '\n'); lf <= start + inserted && lf < text_.size();
         lf = nextOf(text_, lf + 1, '\n'))
        if (lf > 0 && text_[lf - 1] == '\r') fresh.push_back(static_cast<int>(lf + 1));
    lineStarts_.insert(lineStarts_.erase(first, after), fresh.begin(), fresh.end());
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
    auto start = static_cast<std::size_t>(selStart_);
    auto removed = static_cast<std::size_t>(selEnd_ - selStart_);
    text_.replace(start, removed, insert);
    selStart_ = selEnd_ = selStart_ + static_cast<int>(insert.size());
    modified_ = true;
    reindexEdit(start, removed, insert.size());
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
