/*
 * Records what the code under test asks and replies at once from what the test queued. Message
 * boxes, inputs, open, save and font dialogs each draw on their own queue, so answers must be in
 * order within one kind but not between kinds. Template dialogs take another path: their real
 * logic runs against a FakeDialogHost, driven by the handler registered under the template's name.
 */
#include "support/fake_ui.h"

#include <gtest/gtest.h>

namespace ks::test {

using platform::Answer;
using platform::Buttons;

namespace {

bool hasButton(Buttons buttons, Answer a) {
    switch (buttons) {
    case Buttons::Ok:
        return a == Answer::Ok;
    case Buttons::OkCancel:
        return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return a == Answer::Yes || a == Answer::No;
    case Buttons::YesNoCancel:
        return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    }
    // Reached for a value with no case above, for which no answer counts as a button.
    return false;
}

// An empty queue and a queued nullopt look the same to the caller, but the queued one is used up.
// With "a" and nullopt queued, three calls give "a", nullopt, nullopt.
template <class T> std::optional<T> takeNext(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> next = std::move(queue.front());
    queue.pop_front();
    return next;
}

} // namespace

Answer FakeUi::message(const std::string& text, const std::string& caption, platform::Icon icon,
                       Buttons buttons) {
    Answer answer = buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok
                    : buttons == Buttons::YesNoCancel                      ? Answer::Cancel
                                                                           : Answer::No;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
        // ADD_FAILURE marks the test as failed without leaving the function, so the unfitting
        // answer is still recorded and returned.
        if (!hasButton(buttons, answer))
            ADD_FAILURE() << "the answer set for the message \"" << text
                          << "\" is not one of its buttons";
    }
    messages_.push_back({text, caption, icon, buttons, answer});
    return answer;
}

// A test can note messages().size() before a step and pass it here to get just the texts that step
// added; a start at or past the end gives an empty list.
std::vector<std::string> FakeUi::messageTexts(std::size_t from) const {
    std::vector<std::string> texts;
    for (std::size_t i = from; i < messages_.size(); ++i)
        texts.push_back(messages_[i].text);
    return texts;
}

std::optional<std::string> FakeUi::input(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) {
    inputQuestions_.push_back({caption, prompt, initial});
    return takeNext(inputs_);
}

std::optional<std::string> FakeUi::openFile(const std::string& caption,
                                            const std::string& initialPath) {
    fileQuestions_.push_back({caption, initialPath, {}});
    return takeNext(opens_);
}

std::optional<std::string> FakeUi::saveFile(const std::string& caption,
                                            const std::string& initialPath) {
    fileQuestions_.push_back({caption, initialPath, {}});
    return takeNext(saves_);
}

std::optional<platform::FontRecord> FakeUi::chooseFont(const platform::FontRecord& current) {
    fontQuestions_.push_back(current);
    return takeNext(fonts_);
}

int FakeUi::runDialog(const platform::DialogTemplate& dialogTemplate,
                      platform::DialogLogic& logic) {
    dialogsRun_.push_back(dialogTemplate.name);
    // A dialog run from inside another keeps the outer one's host alive.
    if (lastDialog_) earlierDialogs_.push_back(std::move(lastDialog_));
    lastDialog_ = std::make_unique<FakeDialogHost>(dialogTemplate, logic);
    // Bound to the host itself, not to lastDialog_, since a dialog run by the handler moves that
    // pointer into earlierDialogs_ while this one is still in use.
    FakeDialogHost& host = *lastDialog_;
    host.init();
    int result = 2;
    auto it = handlers_.find(dialogTemplate.name);
    // Logic that ends the dialog in init() keeps the handler from running, and the check below
    // keeps the handler's return value from replacing a result the logic set meanwhile.
    if (!host.ended() && it != handlers_.end()) result = it->second(host, logic);
    if (!host.ended()) host.end(result);
    return host.result();
}

} // namespace ks::test
