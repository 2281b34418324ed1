/*
 * Reacts to typing in the message text box. onTextChanged looks at the caret's line and does at
 * most one thing: wraps a line that is too long, indents a line of one character, or passes a
 * finished word to the speller. wordWrap takes each break from findLineBreak and lets joinWithNext
 * pull the following line up behind the remainder. Offsets count from the start of the box, with
 * two characters for each line break.
 */
#include "compose/word_wrap.h"

#include <algorithm>

#include "compose/quoting.h"
#include "core/text.h"

namespace ks::compose {

namespace cfg = model::cfg;

namespace {

// The settings' ranges; a damaged record must not stall the wrap.
constexpr int kMaxLeftMargin = 67;
constexpr int kMinRightMargin = 10, kMaxRightMargin = 77;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void replaceRange(platform::EditBox& box, int start, int end, const std::string& text) {
    box.setSelection(start, end);
    box.replaceSelection(text);
}

// Pulls line i + 1 up behind line i with one space, without its leading spaces.
void joinWithNext(platform::EditBox& box, int i) {
    // An empty next line ends the paragraph, so text is not pulled across it.
    if (i + 1 >= box.lineCount() || box.lineLength(i + 1) == 0) return;
    const int end = box.lineIndex(i) + box.lineLength(i);
    replaceRange(box, end, end, " ");
    const std::string next = box.lineText(i + 1);
    const int k = static_cast<int>(std::min(next.find_first_not_of(' '), next.size()));
    // Deletes the line break and the k leading spaces. With end 40 and the next line "  abc", the
    // added space is at 40, the break at 41 and 42 and the spaces at 43 and 44, so 41 up to 45
    // goes.
    replaceRange(box, end + 1, end + k + 3, "");
}

} // namespace

LineBreak findLineBreak(std::string_view line, int width) {
    const int length = static_cast<int>(line.size());
    const int textStart = static_cast<int>(std::min(line.find_first_not_of(' '), line.size()));
    // Spaces alone up to the margin: breaking there would leave a line of
    // nothing but spaces.
    if (textStart >= width) return {length, false};
    // Starting no later than length - 2 leaves out a space just typed at the end, and stopping
    // above textStart leaves out the indent. For "hello big world" and width 10 the search starts
    // at 9, finds the space there and leaves "hello big" on the line.
    for (int p = std::min(length - 2, width - 1); p > textStart; --p)
        if (line[static_cast<std::size_t>(p)] == ' ') return {p, true};
    // A word longer than the line (a link) stays whole on its line: the break
    // falls at the first space after it, or nowhere. As above, a space just
    // typed at the end does not count.
    for (int p = width; p < length - 1; ++p)
        if (line[static_cast<std::size_t>(p)] == ' ') return {p, true};
    return {length, false};
}

void wordWrap(platform::EditBox& box, int leftMargin, int rightMargin) {
    int selStart = box.selectionStart(), selEnd = box.selectionEnd();
    const int caretLine = box.lineFromChar(selStart);
    // Counted before any break is made. As i grows by one each pass, this count bounds the loop.
    const int lines = box.lineCount();
    const std::string margin(static_cast<std::size_t>(std::max(leftMargin, 0)), ' ');
    int i = caretLine;
    do {
        const int start = box.lineIndex(i);
        const std::string line = box.lineText(i);
        const LineBreak b = findLineBreak(line, rightMargin);
        // A break at the margin of a line no longer than it would make no progress.
        if (!b.replacesSpace && b.at >= static_cast<int>(line.size())) break;
        const int removed = b.replacesSpace ? 1 : 0;
        // A caret behind the break moves with its text: two characters for the line break plus the
        // margin, less the space replaced. A margin of 4 gives 5. A caret at or before the break
        // stays.
        if (i == caretLine && start + b.at < selStart) {
            const int shift = static_cast<int>(margin.size()) + 2 - removed;
            selStart += shift;
            selEnd += shift;
        }
        replaceRange(box, start + b.at, start + b.at + removed, "\r\n" + margin);
        ++i;
        joinWithNext(box, i);
    } while (box.lineLength(i) > rightMargin + 1 && i <= lines - 1);
    // The replacements moved the selection, so it is set again from the adjusted offsets.
    box.setSelection(selStart, selEnd);
}

bool isGuardedLine(std::string_view line, std::string_view from) {
    const std::string name = core::rightTrim(from);
    const std::string letters = initials(name);
    const char second = letters.size() > 1 ? letters[1] : ' ';
    if (!line.empty() && !letters.empty() && line[0] == letters[0]) return true;
    return line.size() > 1 && line[1] == second;
}

std::optional<TypedWord> typedWord(std::string_view line) {
    if (line.empty() || line.back() != ' ') return std::nullopt;
    // For "say hello, " the body is "say hello,": start is 4, end 10 and the word "hello". A line
    // without an inner space offers nothing, and two spaces at the end leave an empty word, which
    // the length test drops.
    const std::string_view body = line.substr(0, line.size() - 1);
    const auto space = body.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    TypedWord w;
    w.start = static_cast<int>(space + 1);
    w.end = static_cast<int>(body.size());
    w.word = std::string(body.substr(space + 1));
    // Only one character is dropped, so "end.)" becomes "end.".
    if (!w.word.empty() && !isLetter(w.word.back())) w.word.pop_back();
    if (w.word.size() < 2) return std::nullopt;
    return w;
}

void onTextChanged(Host& host) {
    const auto& config = host.session.config;
    auto& box = host.session.editBox();
    if (!config.flag(cfg::kWordWrap) || host.session.busy || !box.modified()) return;
    if (box.selectionStart() != box.selectionEnd()) return;

    const int line = box.lineFromChar(box.selectionStart());
    const int start = box.lineIndex(line);
    const std::string text = box.lineText(line);
    const int length = static_cast<int>(text.size());
    if (isGuardedLine(text, host.folder.message().fields.from.text())) return;

    TypingState& state = host.state.typing;
    const int left = std::min<int>(config.byte(cfg::kLeftMargin), kMaxLeftMargin);
    const int right =
        std::clamp<int>(config.byte(cfg::kRightMargin), kMinRightMargin, kMaxRightMargin);
    if (length > right) {
        // The wrap edits the box itself; the busy test at the top turns away change notices that
        // arrive while the session is busy.
        BusyScope busy(host.session);
        state.wrapGuard = true;
        wordWrap(box, left, right);
        state.wrapGuard = false;
    } else if (length == 1 && !state.wrapGuard) {
        if (text[0] == ' ' || left == 0) return;
        BusyScope busy(host.session);
        replaceRange(box, start, start, std::string(static_cast<std::size_t>(left), ' '));
        // Measured after the margin went in, so the caret lands behind the typed character: start
        // + 5 for a margin of 4.
        const int caret = start + box.lineLength(line);
        box.setSelection(caret, caret);
    } else if (config.flag(cfg::kCheckWhileTyping) && !state.wrapGuard) {
        auto word = typedWord(text);
        // The same word twice running is handed over once. The offsets in the line become box
        // offsets by adding start.
        if (!word || word->word == state.lastTypedWord) return;
        state.lastTypedWord = word->word;
        host.speller.checkTypedWord(word->word, start + word->start, start + word->end);
    }
}

} // namespace ks::compose
