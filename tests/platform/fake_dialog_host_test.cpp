// The test doubles of the dialog layer must fail loudly where the real
// dialog would go wrong, and behave like the Qt dialog where it goes right.

#include "support/fake_dialog_host.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/fake_ui.h"

namespace ks::test {
namespace {

using platform::ControlKind;
using platform::Notice;
using K = ControlKind;

struct RecordingLogic : platform::DialogLogic {
    std::vector<std::pair<int, Notice>> commands;
    // -1 stands for not closed yet; buttons 1 and 2 of the sample close with their own ids.
    int closedWith = -1;
    void onInit(platform::DialogHost& host) override { host.list(20).add("init entry"); }
    void onCommand(platform::DialogHost& host, int id, Notice notice) override {
        commands.emplace_back(id, notice);
        // Nothing else in this struct ends a dialog, so without the base handler press(2) would be
        // recorded but the dialog would stay open. Recording comes first, so the closing command
        // is noted as well.
        DialogLogic::onCommand(host, id, notice);
    }
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override {
        (void)host;
        canvas.text(0, 0, "painted " + std::to_string(id), {});
    }
    void onClose(platform::DialogHost& host, int result) override {
        (void)host;
        closedWith = result;
    }
};

platform::DialogTemplate sample() {
    using namespace platform;
    // The tests rely on these ids and flags. kGroupStart splits the radio buttons into 30 with 31,
    // and 32 alone; 10 takes at most 4 characters; 20 is sorted while 21 is not; 50 starts
    // disabled.
    return {"SAMPLE",
            "Sample",
            200,
            100,
            {
                {1, K::Button, "OK", {0, 80, 40, 16}},
                {2, K::Button, "Cancel", {50, 80, 40, 16}},
                {10, K::Edit, "", {0, 0, 80, 14}, 0, 4},
                {11, K::MultiEdit, "", {0, 20, 80, 40}},
                {20, K::ListBox, "", {90, 0, 60, 60}, kSorted},
                {21, K::ComboEdit, "", {150, 0, 50, 60}},
                {30, K::RadioButton, "A", {0, 60, 20, 10}, kGroupStart | kChecked},
                {31, K::RadioButton, "B", {20, 60, 20, 10}},
                {32, K::RadioButton, "C", {40, 60, 20, 10}, kGroupStart | kChecked},
                {40, K::CheckBox, "X", {60, 60, 20, 10}},
                {50, K::Button, "Off", {100, 80, 40, 16}, kDisabled},
                {60, K::Canvas, "", {150, 60, 40, 20}},
            }};
}

class FakeDialogHostTest : public ::testing::Test {
  protected:
    // Declared before host, because members are built in this order and host is given logic. It is
    // also destroyed after host, which calls into it.
    RecordingLogic logic;
    FakeDialogHost host{sample(), logic};
};

TEST_F(FakeDialogHostTest, UnknownIdFailsWithIdAndTemplateName) {
    // EXPECT_NONFATAL_FAILURE passes only when the statement reports exactly one non-fatal failure
    // containing the text, so the host has to report misuse and carry on.
    EXPECT_NONFATAL_FAILURE(host.setText(99, "x"), "dialog SAMPLE: setText of unknown control 99");
    EXPECT_NONFATAL_FAILURE(host.list(98), "unknown control 98");
    EXPECT_NONFATAL_FAILURE(host.press(97), "unknown control 97");
    // Control 1 exists, so here it is the kind that is wrong: a button has neither entries nor a
    // check mark.
    EXPECT_NONFATAL_FAILURE(host.list(1), "list() of control 1, which is no list");
    EXPECT_NONFATAL_FAILURE(host.setChecked(1, true), "cannot be checked");
}

TEST_F(FakeDialogHostTest, UserCannotReachDisabledControlsOrAnEndedDialog) {
    EXPECT_NONFATAL_FAILURE(host.press(50), "press 50 while it is disabled");
    host.setVisible(40, false);
    EXPECT_NONFATAL_FAILURE(host.press(40), "while it is hidden");
    EXPECT_NONFATAL_FAILURE(host.fireTimer(5), "timer 5 is not running");
    // Ends the dialog, so the checks that need a live one have to come before it.
    host.press(2);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), 2);
    EXPECT_EQ(logic.closedWith, 2);
    EXPECT_NONFATAL_FAILURE(host.press(1), "after the dialog ended");
    host.end(1); // the first end counts
    EXPECT_EQ(host.result(), 2);
}

TEST_F(FakeDialogHostTest, ButtonsBehaveLikeTheDialogs) {
    host.press(31);
    EXPECT_FALSE(host.checked(30));
    EXPECT_TRUE(host.checked(31));
    EXPECT_TRUE(host.checked(32)); // a group of its own
    host.press(40);
    host.press(40);
    EXPECT_FALSE(host.checked(40));
    // Setting 30 from code clears 31 just as a press would.
    host.setChecked(30, true);
    EXPECT_FALSE(host.checked(31));
    // Three presses give three notices. setChecked(30) adds none, so a change made from code is
    // not reported as a click.
    EXPECT_EQ(logic.commands,
              (std::vector<std::pair<int, Notice>>{
                  {31, Notice::Clicked}, {40, Notice::Clicked}, {40, Notice::Clicked}}));
}

TEST_F(FakeDialogHostTest, TextsAsTheControlsKeepThem) {
    host.type(10, "123456");
    EXPECT_EQ(host.text(10), "1234"); // cut to the field's limit
    host.setText(11, "a\nb");
    EXPECT_EQ(host.text(11), "a\r\nb");
    EXPECT_NONFATAL_FAILURE(host.setText(20, "x"), "its entries are in list(20)");
    // The notice from typing into 10 is still the last, which shows that setText(11) sent none.
    EXPECT_EQ(logic.commands.back(), std::make_pair(10, Notice::EditChange));
}

TEST_F(FakeDialogHostTest, ListsAreSortedAsTheTemplateSaysAndChosenByTheUser) {
    // Runs onInit, which supplies the third entry expected below.
    host.init();
    core::StringList& list = host.list(20);
    EXPECT_TRUE(list.sorted());
    EXPECT_FALSE(host.list(21).sorted());
    list.add("beta");
    list.add("Alpha");
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Alpha", "beta", "init entry"}));
    // Positions follow the sorted order: beta was added before Alpha but is entry 1.
    host.choose(20, 1);
    EXPECT_EQ(host.text(20), "beta");
    EXPECT_EQ(logic.commands.back(), std::make_pair(20, Notice::SelChange));
    host.list(21).append("picked");
    host.choose(21, 0);
    EXPECT_EQ(host.text(21), "picked");
    // Three entries have positions 0 to 2, so 3 is the first one out of range.
    EXPECT_NONFATAL_FAILURE(host.choose(20, 3), "choosing entry 3 of control 20");
}

TEST_F(FakeDialogHostTest, TimersPaintAndRepaints) {
    host.startTimer(7, 250);
    EXPECT_TRUE(host.timerRunning(7));
    EXPECT_EQ(host.timerInterval(7), 250);
    host.stopTimer(7);
    EXPECT_FALSE(host.timerRunning(7));
    EXPECT_EQ(host.paint(60).texts(), "painted 60");
    EXPECT_NONFATAL_FAILURE(host.paint(10), "control 10 is no canvas");
    host.repaint(60);
    host.repaint();
    EXPECT_EQ(host.repaintRequests(60), 1);
    // A repaint without an id is counted under 0 and does not add to the count of 60.
    EXPECT_EQ(host.repaintRequests(0), 1);
    host.move(60, 1, 2, 3, 4);
    EXPECT_EQ(host.rect(60), (platform::Rect{1, 2, 3, 4}));
}

TEST(FakeUi, MessagesAreRecordedAndAnsweredInOrder) {
    using platform::Answer;
    using platform::Buttons;
    using platform::Icon;
    FakeUi ui;
    // With no answer queued, a YesNo box gives No but an OkCancel box gives Ok, so a test that
    // wants Cancel has to queue it.
    EXPECT_EQ(ui.message("\r\nExit Kestrelon?", "Kestrelon 2.10", Icon::Question, Buttons::YesNo),
              Answer::No);
    EXPECT_EQ(ui.message("Done.", "", Icon::Information, Buttons::OkCancel), Answer::Ok);
    ui.setNextAnswer(Answer::Yes);
    ui.setNextAnswer(Answer::Cancel);
    EXPECT_EQ(ui.message("Erase?", "", Icon::Question, Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(ui.message("Go on?", "", Icon::Question, Buttons::OkCancel), Answer::Cancel);
    ASSERT_EQ(ui.messages().size(), 4u);
    EXPECT_EQ(ui.messages()[0].text, "\r\nExit Kestrelon?");
    EXPECT_EQ(ui.messages()[0].caption, "Kestrelon 2.10");
    EXPECT_EQ(ui.messages()[0].icon, Icon::Question);
    EXPECT_EQ(ui.messages()[0].answer, Answer::No);
    // Yes is no answer to a box with only Ok, so a queued answer that does not fit its message is
    // reported.
    ui.setNextAnswer(Answer::Yes);
    EXPECT_NONFATAL_FAILURE(ui.message("Oops", "", Icon::Stop, Buttons::Ok),
                            "not one of its buttons");
}

TEST(FakeUi, QuestionsAnswerFromTheirQueuesElseCancel) {
    FakeUi ui;
    ui.setNextInput("BBS");
    EXPECT_EQ(ui.input("Name", "Enter a name", "x"), std::optional<std::string>("BBS"));
    // The one queued input is spent, so this counts as cancelled and does not fall back to the
    // third argument, x.
    EXPECT_EQ(ui.input("Name", "Enter a name", "x"), std::nullopt);
    ui.setNextOpenFile("/q/A.QWK");
    EXPECT_EQ(ui.openFile("Open", "/q/*.QWK"), std::optional<std::string>("/q/A.QWK"));
    EXPECT_EQ(ui.saveFile("Save", "/q/*.TXT"), std::nullopt);
    // Open and save dialogs share one record, cancelled ones included.
    EXPECT_EQ(ui.fileDialogs().size(), 2u);
    EXPECT_EQ(ui.fileDialogs()[1].prompt, "/q/*.TXT");
    EXPECT_EQ(ui.chooseFont({}), std::nullopt);
}

TEST(FakeUi, DialogsRunThroughTheirHandler) {
    FakeUi ui;
    RecordingLogic logic;
    EXPECT_EQ(ui.runDialog(sample(), logic), 2); // no handler: Cancel
    EXPECT_EQ(logic.closedWith, 2);

    ui.onDialog("SAMPLE", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.type(10, "ab");
        host.press(1);
        return 5; // the logic ended it first, with 1
    });
    // press(1) has already ended the dialog with 1 and the first end counts, so the handler's 5
    // has no effect.
    EXPECT_EQ(ui.runDialog(sample(), logic), 1);
    // The last dialog stays readable after runDialog returns, so its controls can be checked
    // outside the handler.
    EXPECT_EQ(ui.lastDialog()->text(10), "ab");
    EXPECT_EQ(ui.lastDialog()->list(20).get(0), "init entry"); // onInit ran
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"SAMPLE", "SAMPLE"}));
}

} // namespace
} // namespace ks::test
