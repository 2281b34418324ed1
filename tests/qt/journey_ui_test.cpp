// The journeys' message log: each box answered from KS_ANSWERS, else by the
// button Enter presses, and one line written per box.

#include <gtest/gtest.h>

#include "qt/journey_ui.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::Buttons;

TEST(JourneyUi, AnswersFromTheListElseTheDefaultButton) {
    struct Case {
        Buttons buttons;
        // Zero stands for no letter given, so those rows expect the button that Enter presses.
        char letter;
        Answer answer;
    } cases[] = {
        {Buttons::Ok, 0, Answer::Ok},
        {Buttons::OkCancel, 0, Answer::Ok},
        {Buttons::OkCancel, 'C', Answer::Cancel},
        {Buttons::YesNo, 0, Answer::Yes},
        {Buttons::YesNo, 'N', Answer::No},
        // "Erase it?" over a packet's read marks: Enter keeps them.
        {Buttons::YesNoDefaultNo, 0, Answer::No},
        {Buttons::YesNoDefaultNo, 'Y', Answer::Yes},
        {Buttons::YesNoCancel, 0, Answer::Yes},
        {Buttons::YesNoCancel, 'N', Answer::No},
        {Buttons::YesNoCancel, 'C', Answer::Cancel},
    };
    for (const auto& c : cases) {
        // A zero letter would put a NUL character into the trace text, so '-' is shown in its
        // place.
        SCOPED_TRACE(std::string(1, c.letter ? c.letter : '-') + " " +
                     std::to_string(static_cast<int>(c.buttons)));
        EXPECT_EQ(qt::JourneyUi::answerFor(c.buttons, c.letter), c.answer);
    }
}

TEST(JourneyUi, LogsEachBoxAndTakesTheAnswersInTurn) {
    TempDir dir;
    FakeUi real;
    // One letter is used up per box: N answers the first, C the second, and the third finds the
    // list empty.
    qt::JourneyUi ui(real, dir.file("messages.log"), "NC");
    EXPECT_EQ(
        ui.message("\r\nErase it?", "Kestrelon 2.10", platform::Icon::Question, Buttons::YesNo),
        Answer::No);
    EXPECT_EQ(ui.message("Send?", "K", platform::Icon::Question, Buttons::YesNoCancel),
              Answer::Cancel);
    // With "NC" spent, this falls back to Yes, as in the YesNoCancel row with letter 0 above.
    EXPECT_EQ(ui.message("Again?", "K", platform::Icon::Question, Buttons::YesNoCancel),
              Answer::Yes);
    EXPECT_TRUE(real.messages().empty()) << "no box reaches the real Ui";
    // Read while ui is still alive, so each line must be in the file once message() returns. CR
    // and LF in a text are written as escapes, which keeps a box to one line. The middle field
    // stays 2 across both button sets; all three boxes have the Question icon.
    EXPECT_EQ(dir.read("messages.log"),
              "Kestrelon 2.10|2|\\r\\nErase it?\nK|2|Send?\nK|2|Again?\n");
}

} // namespace
} // namespace ks::test
