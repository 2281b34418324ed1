#include "compose/spelling_module.h"

#include "compose/spell_dialog.h"

namespace ks::compose {

SpellingModule::SpellingModule(model::Session& session, ComposeModule& compose,
                               display::DisplayModule& display)
    : session_(session), currentWord_(compose.typing().lastTypedWord),
      dictionary_(session.lists.dictionary, session.startDirectory),
      checker_(session, display, display.state(), dictionary_, currentWord_) {
    checker_.setDialog([this] { runDialog(); });
    compose.setSpeller(*this);
    // Spellcheck (414, button 508) is composition's command; it asks spellCheck().
    session_.commands.bind(model::cmd::kSpelling, [this] { setup(); });
}

void SpellingModule::runDialog() {
    (void)runSpellDialog(session_, dictionary_, currentWord_, checker_.abort);
}

void SpellingModule::checkTypedWord(const std::string& word, int start, int end) {
    checker_.checkTypedWord(word, start, end);
}

SpellResult SpellingModule::spellCheck() {
    // Without a dictionary every word would be unknown: the missing file is
    // told once and nothing is checked.
    if (dictionary_.empty() && !dictionary_.load(session_)) return SpellResult::NoDictionary;
    checker_.errorsFound = false;
    return checker_.run() ? SpellResult::ErrorsFound : SpellResult::AllCorrect;
}

void SpellingModule::setup() {
    session_.playSound(kSpellSound);
    runDialog();
}

} // namespace ks::compose
