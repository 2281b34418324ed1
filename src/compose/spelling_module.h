#pragma once
// The spell checker of the main window: it owns the dictionary and the run,
// answers the Spellcheck command and the check while typing as composition's
// speller, paints the highlighted word over the Color Text view and binds
// Setup Spelling (706).

#include "compose/compose_module.h"
#include "compose/spelling.h"
#include "display/display_module.h"
#include "model/module.h"

namespace ks::compose {

class SpellingModule final : public model::Module, public Speller {
  public:
    SpellingModule(model::Session& session, ComposeModule& compose,
                   display::DisplayModule& display);

    Dictionary& dictionary() { return dictionary_; }
    SpellChecker& checker() { return checker_; }

    // Speller.
    void checkTypedWord(const std::string& word, int start, int end) override;
    [[nodiscard]] SpellResult spellCheck() override;

    // Module: the word being checked, inverted after the view was painted.
    void onPaint(platform::Canvas& canvas) override { checker_.paintHighlight(canvas); }

    // Setup Spelling (706): the spell dialog for the current word.
    void setup();

  private:
    void runDialog();

    model::Session& session_;
    std::string& currentWord_;
    Dictionary dictionary_;
    SpellChecker checker_;
};

} // namespace ks::compose
