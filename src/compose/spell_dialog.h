#pragma once
// The spell dialog "Setup SpellCheck" (resource SPELL): the unknown word,
// suggestions from the dictionary, Add, Erase, Use, Abort and the two check
// options. Import fills KS.SPL from a plain word list, so a new user without
// a dictionary has a way forward.

#include <string>

#include "compose/spelling.h"
#include "model/dialog_resource.h"
#include "model/session.h"
#include "platform/dialog.h"

namespace ks::compose {

namespace spell {
constexpr int kWord = 461, kSuggestions = 460, kCheckWhileTyping = 105, kCheckWhenSending = 106,
              kWordCount = 450;
constexpr int kAdd = 522, kErase = 523, kUse = 531, kImport = 524, kAbort = 3, kHelp = 205;
// What Add and Erase take of the word field.
constexpr std::size_t kAddLength = 24, kEraseLength = 29;
} // namespace spell

inline constexpr const char* kNoWorthyMatch = "no worthy match";
inline constexpr const char* kNothingToAdd = "Nothing to add!";
inline constexpr const char* kAlreadyInDictionary = " is already in the dictionary!";
inline constexpr const char* kNothingToDelete = "Nothing to delete!";
inline constexpr const char* kNotInDictionary = "Not found in dictionary!";
inline constexpr const char* kNoTextSelected = "No text selected.";
// Suggestions shown from the start entry on, and the nearest words after them.
inline constexpr int kSuggestionCount = 9;
inline constexpr std::size_t kNearestCount = 5;

const model::DialogResource& spellDialog();

class SpellDialog : public model::ResourceDialog {
  public:
    // word: the current word; abort: the run's abort flag.
    SpellDialog(model::Session& session, Dictionary& dictionary, std::string word, bool& abort);

    void onInit(platform::DialogHost& host) override;

  private:
    void fillSuggestions(platform::DialogHost& host);
    void showCount(platform::DialogHost& host);
    void add(platform::DialogHost& host);
    void erase(platform::DialogHost& host);
    void use(platform::DialogHost& host);
    void importWordList(platform::DialogHost& host);
    void keepChecks(platform::DialogHost& host);
    // Writes KS.SPL; a failure is reported.
    void save();

    model::Session& session_;
    Dictionary& dictionary_;
    std::string word_;
    bool& abort_;
};

// Runs the spell dialog for the word; the ID it ended with.
int runSpellDialog(model::Session& session, Dictionary& dictionary, const std::string& word,
                   bool& abort);

} // namespace ks::compose
