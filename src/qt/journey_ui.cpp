/*
 * Answers each message box from a queue of letters and logs it, without calling the real Ui.
 * message() takes the front letter, lets answerFor() match it to the buttons, writes one line and
 * returns. Once the queue is empty it passes '\0', which matches no button and so gives the
 * default.
 */
#include "qt/journey_ui.h"

#include <cstdlib>

namespace ks::qt {

using platform::Answer;
using platform::Buttons;

// Appending keeps what earlier runs wrote to the same log.
JourneyUi::JourneyUi(platform::Ui& real, const std::string& logFile, std::string answers)
    : real_(real), log_(logFile, std::ios::app), answers_(std::move(answers)) {}

Answer JourneyUi::message(const std::string& text, const std::string& caption, platform::Icon icon,
                          Buttons buttons) {
    char letter = answers_.empty() ? '\0' : answers_.front();
    // A letter is used up even by an OK box or one it does not fit: with "CN", an OK box takes C
    // and the next box gets N.
    if (!answers_.empty()) answers_.erase(0, 1);
    Answer answer = answerFor(buttons, letter);
    // One line per box: caption, icon number, the text with its line breaks shown as \r\n.
    std::string shown;
    for (char c : text) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    log_ << caption << '|' << static_cast<int>(icon) << '|' << shown << '\n';
    // Makes the line readable in the file while the program is still running.
    log_.flush();
    return answer;
}

Answer JourneyUi::answerFor(Buttons buttons, char letter) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return letter == 'C' ? Answer::Cancel : Answer::Ok;
    case Buttons::YesNo:
        return letter == 'N' ? Answer::No : Answer::Yes;
    case Buttons::YesNoDefaultNo:
        return letter == 'Y' ? Answer::Yes : Answer::No;
    case Buttons::YesNoCancel:
        // Tested in turn, so anything but N or C means Yes.
        return letter == 'N' ? Answer::No : letter == 'C' ? Answer::Cancel : Answer::Yes;
    }
    return Answer::Ok;
}

std::unique_ptr<JourneyUi> journeyUiFromEnvironment(platform::Ui& real) {
    const char* log = std::getenv("KS_MESSAGE_LOG");
    // Null tells the caller to keep using the real Ui; unset answers just mean defaults
    // throughout.
    if (!log) return nullptr;
    const char* answers = std::getenv("KS_ANSWERS");
    return std::make_unique<JourneyUi>(real, log, answers ? answers : "");
}

} // namespace ks::qt
