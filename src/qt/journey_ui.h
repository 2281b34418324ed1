#pragma once
// For the end-to-end journeys: a Ui that writes every message box to a log
// file and answers it at once (Yes or OK, or what KS_ANSWERS lists, one
// letter per box: Y, N, O, C), so a journey under Xvfb never waits for a
// click. Dialogs and file choosers still go to the real Ui. Switched on by
// the environment variable KS_MESSAGE_LOG; never used otherwise.

#include <fstream>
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

  private:
    platform::Ui& real_;
    std::ofstream log_;
    std::string answers_;
};

} // namespace ks::qt
