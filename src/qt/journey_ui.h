#pragma once
// For the end-to-end journeys: a Ui that writes every message box to a log
// file and answers it at once, so a journey under Xvfb never waits for a
// click. KS_ANSWERS lists the answers, one letter per box (Y, N, C, O); a
// box beyond them, or whose buttons lack the letter's, gets its default
// button (what Enter presses: No where a question defaults to No, else Yes
// or OK). Dialogs and file choosers still go to the real Ui. Test code: only
// the test program (build/kestrelon) links it, switched on by the
// environment variable KS_MESSAGE_LOG; the installed program has none of it.

#include <fstream>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace ks::qt {

class JourneyUi : public platform::Ui {
  public:
    JourneyUi(platform::Ui& real, const std::string& logFile, std::string answers);

    platform::Answer message(const std::string& text, const std::string& caption,
                             platform::Icon icon,
                             platform::Buttons buttons = platform::Buttons::Ok) override;
    [[nodiscard]] std::optional<std::string> input(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& initial) override {
        return real_.input(caption, prompt, initial);
    }
    [[nodiscard]] std::optional<std::string> openFile(const std::string& caption,
                                                      const std::string& initialPath) override {
        return real_.openFile(caption, initialPath);
    }
    [[nodiscard]] std::optional<std::string> saveFile(const std::string& caption,
                                                      const std::string& initialPath) override {
        return real_.saveFile(caption, initialPath);
    }
    [[nodiscard]] std::optional<platform::FontRecord>
    chooseFont(const platform::FontRecord& current) override {
        return real_.chooseFont(current);
    }
    int runDialog(const platform::DialogTemplate& t, platform::DialogLogic& logic) override {
        return real_.runDialog(t, logic);
    }

    // The answer a box of these buttons gets from the letter (0: none given).
    static platform::Answer answerFor(platform::Buttons buttons, char letter);

  private:
    platform::Ui& real_;
    std::ofstream log_;
    std::string answers_;
};

// The journeys' Ui over the real one when KS_MESSAGE_LOG names a log file;
// null otherwise.
std::unique_ptr<JourneyUi> journeyUiFromEnvironment(platform::Ui& real);

} // namespace ks::qt
