#include "qt/journey_ui.h"

namespace ks::qt {

using platform::Answer;
using platform::Buttons;

JourneyUi::JourneyUi(platform::Ui& real, const std::string& logFile, std::string answers)
    : real_(real), log_(logFile, std::ios::app), answers_(std::move(answers)) {}

Answer JourneyUi::message(const std::string& text, const std::string& caption, platform::Icon icon,
                          Buttons buttons) {
    char letter = answers_.empty() ? 'Y' : answers_.front();
    if (!answers_.empty()) answers_.erase(0, 1);
    Answer answer = buttons == Buttons::YesNo      ? (letter == 'N' ? Answer::No : Answer::Yes)
                    : buttons == Buttons::OkCancel ? (letter == 'C' ? Answer::Cancel : Answer::Ok)
                    : buttons == Buttons::YesNoCancel ? (letter == 'N'   ? Answer::No
                                                         : letter == 'C' ? Answer::Cancel
                                                                         : Answer::Yes)
                                                      : Answer::Ok;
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
    log_.flush();
    return answer;
}

} // namespace ks::qt
