#pragma once
// A Ui for tests: every question is recorded and answered from what the test
// set beforehand, so no test ever waits for a click.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "support/fake_dialog_host.h"

namespace ks::test {

class FakeUi : public platform::Ui {
  public:
    struct Message {
        std::string text, caption;
        platform::Icon icon;
        platform::Buttons buttons;
        platform::Answer answer; // what the fake answered
    };
    struct Question {                // input and file dialogs
        std::string caption, prompt; // prompt: the input prompt or the initial path
        std::string initial;
    };
    // Drives a dialog after its onInit and returns the ID it ends with (unless
    // the logic ends it first, which wins).
    using DialogHandler = std::function<int(FakeDialogHost&, platform::DialogLogic&)>;

    // Answers for the next message boxes, in order. With none left a box is
    // answered OK (Ok, OkCancel), No (YesNo, YesNoDefaultNo) or
    // Cancel (YesNoCancel). An answer the box has no
    // button for fails the test.
    void setNextAnswer(platform::Answer answer) { answers_.push_back(answer); }
    // Answers for input, open, save and font dialogs; nullopt is Cancel, and
    // so is an empty queue.
    void setNextInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    void setNextOpenFile(std::optional<std::string> path) { opens_.push_back(std::move(path)); }
    void setNextSaveFile(std::optional<std::string> path) { saves_.push_back(std::move(path)); }
    void setNextFont(std::optional<platform::FontRecord> font) {
        fonts_.push_back(std::move(font));
    }
    // How dialogs of a template name are driven; without a handler a dialog
    // runs onInit and ends with 2 (Cancel).
    void onDialog(const std::string& templateName, DialogHandler handler) {
        handlers_[templateName] = std::move(handler);
    }

    const std::vector<Message>& messages() const { return messages_; }
    // The texts of the messages shown, from the given one on.
    std::vector<std::string> messageTexts(std::size_t from = 0) const;
    const Message* lastMessage() const { return messages_.empty() ? nullptr : &messages_.back(); }
    const std::vector<Question>& inputs() const { return inputQuestions_; }
    const std::vector<Question>& fileDialogs() const { return fileQuestions_; }
    const std::vector<platform::FontRecord>& fontDialogs() const { return fontQuestions_; }
    // Template names of the dialogs run, in order.
    const std::vector<std::string>& dialogsRun() const { return dialogsRun_; }
    // The host of the last dialog run, to look at what the logic left in it.
    FakeDialogHost* lastDialog() const { return lastDialog_.get(); }
    // Answers set but never asked for.
    std::size_t unusedAnswers() const { return answers_.size(); }

    platform::Answer message(const std::string& text, const std::string& caption,
                             platform::Icon icon, platform::Buttons buttons) override;
    [[nodiscard]] std::optional<std::string> input(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& initial) override;
    [[nodiscard]] std::optional<std::string> openFile(const std::string& caption,
                                                      const std::string& initialPath) override;
    [[nodiscard]] std::optional<std::string> saveFile(const std::string& caption,
                                                      const std::string& initialPath) override;
    [[nodiscard]] std::optional<platform::FontRecord>
    chooseFont(const platform::FontRecord& current) override;
    int runDialog(const platform::DialogTemplate& dialogTemplate,
                  platform::DialogLogic& logic) override;

  private:
    std::deque<platform::Answer> answers_;
    std::deque<std::optional<std::string>> inputs_, opens_, saves_;
    std::deque<std::optional<platform::FontRecord>> fonts_;
    std::map<std::string, DialogHandler> handlers_;
    std::vector<Message> messages_;
    std::vector<Question> inputQuestions_, fileQuestions_;
    std::vector<platform::FontRecord> fontQuestions_;
    std::vector<std::string> dialogsRun_;
    std::unique_ptr<FakeDialogHost> lastDialog_;
    std::vector<std::unique_ptr<FakeDialogHost>> earlierDialogs_;
};

} // namespace ks::test
