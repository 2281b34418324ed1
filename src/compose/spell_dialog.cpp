/*
 * Shows an unknown word with suggestions and lets the user add or erase words, put a suggestion
 * into the message, import a word list or abort. Opening the dialog loads the dictionary if needed
 * and fills the list; each change to the dictionary is saved at once, not when the dialog closes.
 * Use works on the selection of the message box, so the word must be selected there before the
 * dialog runs. Abort is passed back through a flag the caller owns, besides the ID the dialog
 * ended with.
 */
#include "compose/spell_dialog.h"

#include "core/files.h"
#include "core/text.h"
#include "model/config.h"

namespace ks::compose {

namespace {

using platform::ControlKind;
using namespace spell;
namespace cfg = model::cfg;

// Changes ASCII letters only, where 32 is the distance from 'A' (65) to 'a' (97); other bytes pass
// unchanged.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

platform::DialogTemplate buildSpellTemplate() {
    platform::DialogTemplate t{"SPELL", "Setup SpellCheck", 400, 292};
    t.controls = {
        {-1, ControlKind::Frame, "Unknown Word", {10, 8, 200, 56}},
        {kWord, ControlKind::Edit, "", {20, 28, 180, 24}},
        {-1, ControlKind::Frame, "Suggestions", {10, 70, 200, 168}},
        // The resource's hidden list box 777 stands where the dialog makes its sorted list.
        platform::listBox(kSuggestions, {20, 90, 180, 140}),
        {-1, ControlKind::Frame, "Options", {220, 8, 170, 74}},
        {kCheckWhileTyping, ControlKind::CheckBox, "Check while typing", {230, 28, 156, 22}},
        {kCheckWhenSending,
         ControlKind::CheckBox,
         "Check when sending",
         {230, 52, 156, 22},
         platform::kDisabled},
        {-1, ControlKind::Frame, "Words in dictionary:", {220, 88, 170, 50}},
        {kWordCount, ControlKind::Static, "", {230, 108, 150, 22}},
        {kAdd, ControlKind::Button, "Add", {220, 150, 80, 34}},
        {kErase, ControlKind::Button, "Erase", {310, 150, 80, 34}},
        {kUse, ControlKind::Button, "Use", {220, 194, 80, 34}},
        {kImport, ControlKind::Button, "Import...", {310, 194, 80, 34}},
        platform::okButton({10, 248, 80, 34}),
        {kAbort, ControlKind::Button, "Abort", {100, 248, 80, 34}},
        platform::helpButton({190, 248, 80, 34}),
    };
    return t;
}

} // namespace

const model::DialogResource& spellDialog() {
    static const model::DialogResource r{
        buildSpellTemplate(),
        {
            "If you know the unknown word is correct, click on ADD.",
            "If you see the correct word in the list, click on it.",
            "To delete a word from dictionary, type it and then ERASE",
            "To skip the operation and leave the word unchanged, just click OK.",
            "Click on USE to replace your word with suggested word.",
        },
        "spell-check.html"};
    return r;
}

// Session, dictionary and abort flag are held by reference, so all three must outlive the dialog;
// the word is its own copy.
SpellDialog::SpellDialog(model::Session& session, Dictionary& dictionary, std::string word,
                         bool& abort)
    : ResourceDialog(spellDialog(), session), session_(session), dictionary_(dictionary),
      word_(std::move(word)), abort_(abort) {
    on(kAdd, Clicked, &SpellDialog::add);
    on(kErase, Clicked, &SpellDialog::erase);
    on(kUse, Clicked, &SpellDialog::use);
    on(kImport, Clicked, &SpellDialog::importWordList);
    on(kAbort, Clicked, [this](platform::DialogHost& host) {
        // Set before the dialog ends, so it is already true when the run returns. The dialog never
        // clears it.
        abort_ = true;
        host.end(kAbort);
    });
    onEnd(platform::kOkId, &SpellDialog::keepChecks);
}

void SpellDialog::onInit(platform::DialogHost& host) {
    // Comes first, since both the count and the suggestions are taken from the loaded list.
    dictionary_.loadIfEmpty(session_);
    host.setText(kWord, word_);
    host.setChecked(kCheckWhileTyping, session_.config.flag(cfg::kCheckWhileTyping));
    host.setChecked(kCheckWhenSending, session_.config.flag(cfg::kCheckWhenSending));
    showCount(host);
    if (!word_.empty()) fillSuggestions(host);
}

// Takes up to nine consecutive entries from the start that suggestionStart finds; they need not
// all share the prefix. With 100 entries and a start of 95 the end is 100, not 104, so five are
// taken.
void SpellDialog::fillSuggestions(platform::DialogHost& host) {
    auto& suggestions = host.list(kSuggestions);
    const int start = dictionary_.suggestionStart(word_);
    if (start != core::StringList::kNone) {
        const int end = std::min(start + kSuggestionCount, dictionary_.count());
        for (int i = start; i < end; ++i)
            suggestions.add(dictionary_.list().get(i));
    }
    // After the entries of the prefix, the words nearest to the one typed
    // ("recieve": "receive"), in their own order.
    for (const auto& near : dictionary_.nearestWords(word_, kNearestCount))
        if (suggestions.findExact(near) == core::StringList::kNone) suggestions.append(near);
    // The notice goes in as an entry but is not selected, and the return skips the selection of
    // the first suggestion.
    if (suggestions.empty()) {
        suggestions.add(kNoWorthyMatch);
        session_.playSound(kSpellSound);
        return;
    }
    suggestions.select(0);
}

void SpellDialog::showCount(platform::DialogHost& host) {
    host.setText(kWordCount, std::to_string(dictionary_.count()));
}

// Bound to OK alone, so ending by Add, Use or Abort does not store the two options.
void SpellDialog::keepChecks(platform::DialogHost& host) {
    session_.config.setFlag(cfg::kCheckWhileTyping, host.checked(kCheckWhileTyping));
    session_.config.setFlag(cfg::kCheckWhenSending, host.checked(kCheckWhenSending));
}

// Stores at most 24 characters, in upper case. The check goes by prefix and ignores case, like the
// one that accepts words of a message: with CATTLE listed, CAT is told as already there.
void SpellDialog::add(platform::DialogHost& host) {
    const std::string word = core::cut(host.text(kWord), kAddLength);
    if (word.empty()) {
        session_.message(kNothingToAdd, platform::Icon::None);
        return;
    }
    const std::string upper = core::toUpper(word);
    if (dictionary_.firstWithPrefix(upper) != core::StringList::kNone) {
        session_.message(word + kAlreadyInDictionary, platform::Icon::None);
        return;
    }
    dictionary_.add(upper);
    auto& suggestions = host.list(kSuggestions);
    suggestions.select(suggestions.add(upper));
    save();
    host.end(kAdd);
}

// Looks the typed word up without regard to case. Unlike Add it leaves the dialog open, so the
// count has to be shown anew.
void SpellDialog::erase(platform::DialogHost& host) {
    const std::string word = core::cut(host.text(kWord), kEraseLength);
    if (word.empty()) {
        session_.message(kNothingToDelete, platform::Icon::None);
        return;
    }
    const int at = dictionary_.firstWithPrefix(word);
    if (at == core::StringList::kNone) {
        session_.message(kNotInDictionary, platform::Icon::None);
        return;
    }
    dictionary_.remove(at);
    save();
    showCount(host);
}

// Ends the dialog in every case, also after telling that no text is selected.
void SpellDialog::use(platform::DialogHost& host) {
    auto& box = session_.editBox();
    const auto& suggestions = host.list(kSuggestions);
    // With an empty selection the replacement would insert at the caret and replace nothing.
    if (box.selectionStart() == box.selectionEnd()) {
        session_.message(kNoTextSelected, platform::Icon::None);
    } else if (const int chosen = suggestions.selected(); chosen != core::StringList::kNone) {
        // "no worthy match" is no word to put in a message.
        const std::string_view suggestion = suggestions.get(chosen);
        // Add stores words in capitals, so RECEIVE goes into the message as "receive", whatever
        // capitals the replaced word had.
        if (suggestion != kNoWorthyMatch) box.replaceSelection(lowerCase(suggestion));
    }
    host.end(kUse);
}

// The dictionary stays untouched until the chosen file has given at least one word; a cancelled
// choice ends without a message.
void SpellDialog::importWordList(platform::DialogHost& host) {
    const std::string initial = core::fileExists(kSystemWordList)
                                    ? std::string(kSystemWordList)
                                    : core::joinPath(session_.startDirectory, "*.*");
    const auto file = session_.ui().openFile("Import Word List", initial);
    if (!file) return;
    const auto bytes = core::readFile(*file);
    if (!bytes) {
        session_.message("\r\nCannot read\r\n" + *file, platform::Icon::Stop);
        return;
    }
    auto words = wordListWords(*bytes);
    if (words.empty()) {
        session_.message("\r\nNo words found in\r\n" + *file, platform::Icon::Exclamation);
        return;
    }
    // merge counts only words the list did not hold, so importing the same file twice gives 0 the
    // second time.
    const int added = dictionary_.merge(std::move(words));
    save();
    showCount(host);
    session_.message("\r\n" + std::to_string(added) + " words added to " + kDictionaryFile + ".",
                     platform::Icon::Information);
}

// A failed write is told but not undone: the change stays in the list in memory, and the callers
// go on.
void SpellDialog::save() {
    if (auto saved = dictionary_.save(); !saved)
        session_.message("\r\n" + saved.message(), platform::Icon::Stop);
}

int runSpellDialog(model::Session& session, Dictionary& dictionary, const std::string& word,
                   bool& abort) {
    SpellDialog dialog(session, dictionary, word, abort);
    return spellDialog().run(session.ui(), dialog);
}

} // namespace ks::compose
