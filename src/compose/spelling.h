#pragma once
// The spell checker: the dictionary KS.SPL (hidden list 541, kept in order
// with letter case ignored), the loose check of one word (its stem, with a
// few English suffixes stripped, must begin some dictionary entry) and the
// run over the whole message text box with each word highlighted in turn.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"
#include "core/string_list.h"
#include "display/display_state.h"
#include "model/session.h"
#include "packets/message_view.h"
#include "platform/canvas.h"
#include "platform/dialog.h"

namespace ks::compose {

inline constexpr const char* kDictionaryFile = "KS.SPL";
inline constexpr const char* kDictionaryMissing = "KS.SPL not found!";
// Where a new home's dictionary comes from when Debian's word list is installed.
inline constexpr const char* kSystemWordList = "/usr/share/dict/words";
// Sound slot of Setup Spelling and of a word nothing in the dictionary resembles.
inline constexpr int kSpellSound = 8;

// Letters A to Z, a to z and the apostrophe.
[[nodiscard]] bool isWordChar(char c);

// One leading and one trailing apostrophe dropped, upper-cased, then the
// suffix rules S, G, D, R, Y and N applied once each, in that order.
std::string stemOf(std::string_view word);

// The lines of a plain word list that can be dictionary words: those made
// only of word characters (trailing blanks and CR ignored), at most 255
// characters long. Others (numbers, accented UTF-8 words) are skipped.
std::vector<std::string> wordListWords(std::string_view bytes);

// The dictionary list and its file. Lookups are binary searches in the list,
// which gives the same answers as the scans they stand for: the list's order
// and the prefix test ignore letter case alike.
class Dictionary {
  public:
    Dictionary(core::StringList& list, std::string startDirectory)
        : list_(list), startDirectory_(std::move(startDirectory)) {}

    core::StringList& list() { return list_; }
    const core::StringList& list() const { return list_; }
    bool empty() const { return list_.empty(); }
    int count() const { return list_.count(); }
    // Entries when the file was loaded: where a lookup starts.
    int loadedCount() const { return loadedCount_; }
    std::string path() const;

    // Load dictionary: every line of KS.SPL, sorted. When the file is
    // missing and the desktop's word list is there, the user is offered a
    // dictionary made of it (written to KS.SPL at once); otherwise, or once
    // the offer was declined, "KS.SPL not found!" is shown. False when the
    // list stays empty.
    [[nodiscard]] bool load(model::Session& session);
    // Loads when the list is empty.
    void loadIfEmpty(model::Session& session) {
        if (empty()) (void)load(session);
    }
    // The list made of these words (sorted here), counted as loaded.
    void assign(std::vector<std::string> words);

    // The first entry, in list order, that begins with the prefix (case
    // ignored); kNone when none does.
    int firstWithPrefix(std::string_view prefix) const;
    // The entry a scan from `start` that wraps round finds first.
    int findFrom(std::string_view prefix, int start) const;
    // Where the lookup of a stem starts: (loaded count div 26) times the
    // place of its first letter in the alphabet.
    int searchStart(std::string_view stem) const;
    // Check word without the dialog: the stem is 2 characters or shorter, or
    // some entry begins with it.
    [[nodiscard]] bool accepts(std::string_view word) const;
    // Where the suggestions start: the first entry that begins with the first
    // k = length / 2 + 1 characters of the word, else k - 1, ... down to 2;
    // kNone when no prefix of 2 or more characters is found.
    int suggestionStart(std::string_view word) const;
    // The entries nearest the word by edit distance (a letter added, dropped,
    // changed, or two neighbours swapped, each counting 1; case ignored): at
    // most `limit`, none further than 1 for words of up to 4 letters or 2 for
    // longer ones, nearest first, then in list order; no two equal ignoring
    // case, none equal to the word.
    std::vector<std::string> nearestWords(std::string_view word, std::size_t limit) const;

    // Sorted insertion; the index of the new entry.
    int add(std::string_view word) { return list_.add(word); }
    bool remove(int index) { return list_.remove(index); }
    // Adds the words that no entry equals (case ignored); the number added.
    // The result counts as loaded.
    int merge(std::vector<std::string> words);

    // Write the dictionary file: every entry, one per CR LF line, in order.
    [[nodiscard]] core::SaveResult save() const;

  private:
    // The first index whose entry is not ordered before the prefix.
    int lowerBound(std::string_view prefix) const;
    // The offer of a dictionary from the word list.
    enum class Offer { None, Made, Declined };
    Offer offerWordList(model::Session& session);

    core::StringList& list_;
    std::string startDirectory_;
    bool offerDeclined_ = false;
    int loadedCount_ = 0;
};

// Runs the spell dialog for the current word; the checker has selected the
// word's range in the text box.
using RunSpellDialog = std::function<void()>;

// Run spell check and Check word on the session's message text box.
class SpellChecker {
  public:
    SpellChecker(model::Session& session, packets::MessageDisplay& view,
                 const display::DisplayState& display, Dictionary& dictionary,
                 std::string& currentWord)
        : session_(session), view_(view), display_(display), dictionary_(dictionary),
          currentWord_(currentWord) {}

    void setDialog(RunSpellDialog dialog) { dialog_ = std::move(dialog); }

    // Run spell check over every line of the text box; true when an unknown
    // word was met. Stops after the word during which Abort was pressed.
    bool run();
    // Check word: opens the dialog when the word is unknown, its range
    // selected; the selection stays afterwards unless Use replaced it. True
    // when the word was unknown.
    bool checkWord(std::string_view word, int start, int end);
    // The check while typing: Check word, then the caret goes back behind
    // the space just typed (moved by what Use changed), so the next key does
    // not type over the word.
    void checkTypedWord(std::string_view word, int start, int end);

    bool errorsFound = false;
    bool abort = false;

    // The word being looked at in the Color Text view: its cells, inverted
    // over the painted view.
    const std::optional<platform::Rect>& highlight() const { return highlight_; }
    void paintHighlight(platform::Canvas& canvas) const;

  private:
    bool colourTextView() const;
    void showWord(int line, int column, int length, int start);
    void hideWord();

    model::Session& session_;
    packets::MessageDisplay& view_;
    const display::DisplayState& display_;
    Dictionary& dictionary_;
    std::string& currentWord_;
    RunSpellDialog dialog_;
    std::optional<platform::Rect> highlight_;
};

} // namespace ks::compose
