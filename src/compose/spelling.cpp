/*
 * Checks the words of a message against a sorted word list and finds suggestions for unknown ones.
 * A word is cut to a stem by dropping common endings, and it passes when an entry begins with that
 * stem, ignoring case. The list comes from the dictionary file, or from a system word list the
 * user agrees to, and its binary searches need it to stay in one order. The checker walks the
 * message box line by line, marks each word, opens the dialog for an unknown one and corrects its
 * position when the text has changed length.
 */
#include "compose/spelling.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"
#include "model/config.h"

namespace ks::compose {

namespace {

constexpr std::size_t kLineWidth = 255;
constexpr int kLetters = 26;
// The Color Text view's first painted cell.
constexpr int kTextX = 3, kTextY = 61;

// Sorting, searching and merging must share this order, or lookups would miss entries that are
// there.
bool orderedBefore(std::string_view a, std::string_view b) {
    return core::compareIgnoreCase(a, b) < 0;
}

// Drops the last character when it is c.
bool dropLast(std::string& stem, char c) {
    // The result lets calls be chained: the next letter of an ending is tried only when this one
    // came off.
    if (stem.empty() || stem.back() != c) return false;
    stem.pop_back();
    return true;
}

void sortWords(std::vector<std::string>& words) {
    // Stable, so equal entries keep the order sorted insertion gives them.
    std::stable_sort(words.begin(), words.end(), orderedBefore);
}

// 102229 as "102,229".
std::string groupedNumber(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 102229 at i = 3. At i
        // = 0 six are left, and the first test prevents a leading comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The rows of the edit distance table, kept from one entry to the next.
struct DistanceRows {
    // back is the row before the current one, and back2 the one before that, which the swap of
    // neighbours needs.
    std::vector<std::size_t> back2, back, row;
    std::string upper;
};

// The edit distance of a (upper case) and b (case ignored) where a swap of
// two neighbours counts 1, or limit + 1 as soon as it must be more.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit,
                         DistanceRows& rows) {
    const std::size_t n = a.size(), m = b.size();
    // The difference in length is the least the distance can be, so such a pair needs no table.
    if ((n > m ? n - m : m - n) > limit) return limit + 1;
    rows.upper.assign(b);
    for (char& c : rows.upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    b = rows.upper;
    auto& [back2, back, row, upper] = rows;
    back2.assign(m + 1, 0);
    back.resize(m + 1);
    row.assign(m + 1, 0);
    for (std::size_t j = 0; j <= m; ++j)
        back[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const char bj = b[j - 1];
            row[j] =
                std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + (a[i - 1] == bj ? 0 : 1)});
            // RECIEVE against RECEIVE: at i = 5 and j = 5 the pairs IE and EI cross, so the cell
            // becomes back2[3] + 1 = 1, where two replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == bj)
                row[j] = std::min(row[j], back2[j - 2] + 1);
            best = std::min(best, row[j]);
        }
        // Later rows cannot come back under the limit: a step from this row never lowers the
        // value, and a swap adds 1 to the row before, which held at least limit.
        if (best > limit) return limit + 1;
        // The rows rotate without copying: the finished one ends up in back, where the result is
        // read, and the oldest becomes the buffer to overwrite.
        std::swap(back2, back);
        std::swap(back, row);
    }
    return back[m];
}

} // namespace

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
}

// Tries each group of endings once, in the order written, on what the group before left. WALKERS
// loses S, then R and E, and gives WALK; NATIONS loses S, N, O, I, T and A and gives N. The stem
// may even be empty.
std::string stemOf(std::string_view word) {
    if (!word.empty() && word.front() == '\'') word.remove_prefix(1);
    if (!word.empty() && word.back() == '\'') word.remove_suffix(1);
    std::string s = core::toUpper(word);
    // S, 'S, ES, IES
    if (dropLast(s, 'S') && !dropLast(s, '\'') && dropLast(s, 'E')) dropLast(s, 'I');
    // G, NG, ING: never on a stem of 2 characters
    if (s.size() > 2 && dropLast(s, 'G') && dropLast(s, 'N')) dropLast(s, 'I');
    // D, ED
    if (dropLast(s, 'D')) dropLast(s, 'E');
    // R, ER
    if (dropLast(s, 'R')) dropLast(s, 'E');
    // Y, LY, TY, ITY
    if (dropLast(s, 'Y') && !dropLast(s, 'L') && dropLast(s, 'T')) dropLast(s, 'I');
    // N, ON, ION, TION, ATION
    if (dropLast(s, 'N') && dropLast(s, 'O') && dropLast(s, 'I') && dropLast(s, 'T'))
        dropLast(s, 'A');
    return s;
}

// Takes one word per line and drops a line with any other character inside: "cat", "B2B" and "dog"
// give cat and dog. Order and duplicates are left to the callers.
std::vector<std::string> wordListWords(std::string_view bytes) {
    std::vector<std::string> words;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty() || line.size() > kLineWidth) continue;
        if (std::all_of(line.begin(), line.end(), isWordChar)) words.emplace_back(line);
    }
    return words;
}

std::string Dictionary::path() const {
    return core::resolveName(startDirectory_, kDictionaryFile);
}

bool Dictionary::load(model::Session& session) {
    core::LineReader in(path());
    if (!in.isOpen()) {
        switch (offerWordList(session)) {
        case Offer::Made:
            return true;
        case Offer::Declined: // just now: no second word about it
            return false;
        case Offer::None:
            break;
        }
        session.message(kDictionaryMissing, platform::Icon::Stop);
        return false;
    }
    std::vector<std::string> words;
    while (auto line = in.next(kLineWidth))
        words.push_back(std::move(*line));
    assign(std::move(words));
    return true;
}

Dictionary::Offer Dictionary::offerWordList(model::Session& session) {
    const std::string& wordList = session.services.desktop.wordList;
    // After one refusal this object does not offer again, and load reports the missing file
    // instead.
    if (wordList.empty() || offerDeclined_) return Offer::None;
    const auto bytes = core::readFile(wordList);
    if (!bytes) return Offer::None;
    std::vector<std::string> words = wordListWords(*bytes);
    // unique removes only neighbours, so the words must be sorted first; the question then shows
    // the number that would be stored.
    sortWords(words);
    words.erase(std::unique(words.begin(), words.end(),
                            [](std::string_view a, std::string_view b) {
                                return core::equalsIgnoreCase(a, b);
                            }),
                words.end());
    if (words.empty()) return Offer::None;
    const auto answer = session.message("No dictionary yet. Make one from the system word list (" +
                                            groupedNumber(words.size()) + " words)?",
                                        platform::Icon::Question, platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes) {
        // Asked once: from now on the missing file is told as ever.
        offerDeclined_ = true;
        return Offer::Declined;
    }
    assign(std::move(words));
    // A failed write is told, yet the list in memory is kept and counts as made.
    if (auto saved = save(); !saved)
        session.message("\r\n" + saved.message(), platform::Icon::Stop);
    return Offer::Made;
}

void Dictionary::assign(std::vector<std::string> words) {
    sortWords(words);
    list_.assign(words);
    // searchStart works from this count, so it is set anew when the list is replaced, here and in
    // merge.
    loadedCount_ = list_.count();
}

int Dictionary::lowerBound(std::string_view prefix) const {
    auto at = std::lower_bound(list_.begin(), list_.end(), prefix, orderedBefore);
    return static_cast<int>(at - list_.begin());
}

// Entries that begin with the prefix sort directly from the prefix on, so one look at the lower
// bound decides.
int Dictionary::firstWithPrefix(std::string_view prefix) const {
    const int at = lowerBound(prefix);
    if (at < count() && core::startsWithIgnoreCase(list_.get(at), prefix)) return at;
    return core::StringList::kNone;
}

int Dictionary::findFrom(std::string_view prefix, int start) const {
    // The entries that begin with the prefix lie together; a scan from inside
    // them stops at once, from anywhere else it reaches their first.
    const int first = firstWithPrefix(prefix);
    if (first == core::StringList::kNone) return first;
    // With WALK entries at 500 to 504, a start of 502 gives 502, while 300 or 600 gives 500. The
    // test against count() keeps get within the list.
    if (start > first && start < count() && core::startsWithIgnoreCase(list_.get(start), prefix))
        return start;
    return first;
}

// Guesses a place as if the 26 letters had equal shares: with 102229 entries a share is 3931, so C
// starts at 7862. A wrong guess does no harm, since findFrom falls back on the first match.
int Dictionary::searchStart(std::string_view stem) const {
    const char c = stem.empty() ? 'A' : core::toUpperAscii(stem.front());
    const int letter = (c >= 'A' && c <= 'Z') ? c - 'A' : 0;
    return loadedCount_ / kLetters * letter;
}

// A stem of one or two characters, or none, passes without a lookup. The dictionary must be loaded
// before the call.
bool Dictionary::accepts(std::string_view word) const {
    const std::string stem = stemOf(word);
    if (stem.size() <= 2) return true;
    return findFrom(stem, searchStart(stem)) != core::StringList::kNone;
}

// Tries half the word plus one character, then shorter starts down to two: "recieve" is tried as
// "reci", "rec" and "re". Words under two characters find nothing.
int Dictionary::suggestionStart(std::string_view word) const {
    const std::size_t k = word.size() / 2 + 1;
    for (std::size_t n = k; n >= 2; --n) {
        const int at = firstWithPrefix(word.substr(0, n));
        if (at != core::StringList::kNone) return at;
    }
    return core::StringList::kNone;
}

// Returns the closest entries first, in list order within one distance. Words of up to four
// characters are allowed one edit, longer ones two; the word itself, at distance 0, is left out.
std::vector<std::string> Dictionary::nearestWords(std::string_view word, std::size_t limit) const {
    const std::string target = core::toUpper(word);
    const std::size_t most = target.size() <= 4 ? 1 : 2;
    std::vector<std::vector<std::string_view>> byDistance(most + 1);
    DistanceRows rows;
    for (std::string_view entry : list_) {
        // Written as sums because subtracting unsigned sizes could wrap round.
        if (entry.empty() || entry.size() + most < target.size() ||
            entry.size() > target.size() + most)
            continue;
        const std::size_t d = editDistance(target, entry, most, rows);
        if (d == 0 || d > most) continue;
        auto& same = byDistance[d];
        // Equal entries lie together in the list: only the first counts.
        if (!same.empty() && core::equalsIgnoreCase(same.back(), entry)) continue;
        same.push_back(entry);
    }
    std::vector<std::string> nearest;
    for (const auto& same : byDistance)
        for (std::string_view entry : same)
            if (nearest.size() < limit) nearest.emplace_back(entry);
    return nearest;
}

// With CAT and DOG listed, the words cat, Cow and cow come down to Cow: the result is 1 and the
// list becomes CAT, Cow, DOG.
int Dictionary::merge(std::vector<std::string> words) {
    sortWords(words);
    auto same = [](std::string_view a, std::string_view b) { return core::equalsIgnoreCase(a, b); };
    words.erase(std::unique(words.begin(), words.end(), same), words.end());
    std::vector<std::string> existing = list_.items();
    std::erase_if(words, [&](const std::string& w) {
        auto at = std::lower_bound(existing.begin(), existing.end(), w, orderedBefore);
        return at != existing.end() && same(*at, w);
    });
    const int added = static_cast<int>(words.size());
    std::vector<std::string> merged;
    merged.reserve(existing.size() + words.size());
    // Entries already there come before equal new ones, as with sorted insertion.
    std::merge(existing.begin(), existing.end(), words.begin(), words.end(),
               std::back_inserter(merged), orderedBefore);
    list_.assign(merged);
    loadedCount_ = list_.count();
    return added;
}

core::SaveResult Dictionary::save() const {
    std::string bytes;
    for (std::string_view entry : list_) {
        bytes += entry;
        bytes += "\r\n";
    }
    return core::saveFile(path(), bytes);
}

bool SpellChecker::colourTextView() const {
    return session_.config.byte(model::cfg::kColourTextView) == 1;
}

void SpellChecker::showWord(int line, int column, int length, int start) {
    if (colourTextView()) {
        const int h = display::rowHeight(display_.font);
        highlight_ = platform::Rect{kTextX + platform::Canvas::kCellWidth * column,
                                    kTextY + h * (line - display_.topLine),
                                    platform::Canvas::kCellWidth * length, h};
        session_.window().repaint(0);
    } else {
        auto& box = session_.editBox();
        box.setSelection(start, start + length);
        box.show();
        box.setFocus();
    }
}

void SpellChecker::hideWord() {
    if (colourTextView()) {
        highlight_.reset();
        session_.window().repaint(0);
    } else {
        session_.editBox().setFocus();
    }
}

// Inverting works on what is already painted, so this must come after the text.
void SpellChecker::paintHighlight(platform::Canvas& canvas) const {
    if (highlight_) canvas.invert(highlight_->x, highlight_->y, highlight_->w, highlight_->h);
}

bool SpellChecker::run() {
    model::BusyScope busy(session_);
    abort = false;
    auto& box = session_.editBox();
    int lastEnd = -1;
    // Line count, line start and text are read from the box as the loop goes, because Use may
    // change them.
    for (int line = 0; line < box.lineCount() && !abort; ++line) {
        std::string text = box.lineText(line);
        const int base = box.lineIndex(line);
        int pos = 0;
        while (pos < static_cast<int>(text.size()) && !abort) {
            if (!isWordChar(text[static_cast<std::size_t>(pos)])) {
                ++pos;
                continue;
            }
            const int from = pos;
            while (pos < static_cast<int>(text.size()) &&
                   isWordChar(text[static_cast<std::size_t>(pos)]))
                ++pos;
            showWord(line, from, pos - from, base + from);
            if (pos - from > 2) {
                currentWord_ = text.substr(static_cast<std::size_t>(from),
                                           static_cast<std::size_t>(pos - from));
                const int before = box.lineLength(line);
                checkWord(std::string(currentWord_), base + from, base + pos);
                // Use may have put a word of another length in its place.
                pos += box.lineLength(line) - before;
                text = box.lineText(line);
            }
            hideWord();
            lastEnd = base + pos;
        }
    }
    if (lastEnd >= 0) box.setSelection(lastEnd, lastEnd);
    return errorsFound;
}

// True means the word was unknown, not that it was changed. The selection is set before the dialog
// opens because Use replaces what is selected.
bool SpellChecker::checkWord(std::string_view word, int start, int end) {
    dictionary_.loadIfEmpty(session_);
    if (dictionary_.accepts(word)) return false;
    errorsFound = true;
    session_.editBox().setSelection(start, end);
    {
        // Use changes the box: that is no typing.
        model::BusyScope busy(session_);
        if (dialog_) dialog_();
    }
    view_.refreshView();
    return true;
}

void SpellChecker::checkTypedWord(std::string_view word, int start, int end) {
    auto& box = session_.editBox();
    const int caret = box.selectionEnd();
    const int length = box.length();
    if (!checkWord(word, start, end)) return;
    // Moves the caret by the change in length: at 20 in a text that grows from 100 to 101 it goes
    // to 21. This fits a word that ends at or before the caret.
    const int back = caret + box.length() - length;
    box.setSelection(back, back);
}

} // namespace ks::compose
