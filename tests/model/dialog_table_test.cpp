// A dialog's notices go through its table: OK and Cancel end it and Help
// shows its resource's lines unless the dialog puts rows of its own.

#include <gtest/gtest.h>

#include "model/dialog_resource.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"

namespace ks::test {
namespace {

using platform::ControlKind;
using platform::Notice;

// These ids must stay apart from each other and from the OK, Cancel and Help ids, since controls,
// table rows and results are all matched by id.
constexpr int kCount = 10, kList = 11, kKeep = 12;

// The static is built on the first call and lives to the end of the run, so the dialogs and hosts
// that are handed a reference to it never outlive it.
const model::DialogResource& sampleDialog() {
    static const model::DialogResource r{
        {"SAMPLE",
         "Sample",
         200,
         100,
         {
             {platform::kOkId, ControlKind::DefaultButton, "OK", {0, 80, 40, 16}},
             {platform::kCancelId, ControlKind::Button, "Cancel", {50, 80, 40, 16}},
             {platform::kHelpId, ControlKind::Button, "Help", {100, 80, 40, 16}},
             {kCount, ControlKind::Button, "Count", {0, 0, 40, 16}},
             {kKeep, ControlKind::Button, "Keep", {50, 0, 40, 16}},
             {kList, ControlKind::ListBox, "", {0, 20, 80, 50}},
         }},
        {"first line", "", "", "", "last line"},
        "sample.html"};
    return r;
}

struct HelpOpened : platform::HelpViewer {
    [[nodiscard]] bool showIndex(const std::string&) override { return true; }
};

struct Sample : model::ResourceDialog {
    int counted = 0, doubleClicks = 0;
    bool mayKeep = false;

    Sample(platform::Ui& ui, platform::HelpViewer& viewer)
        : ResourceDialog(sampleDialog(), ui, viewer) {
        // The plain rows take two shapes of handler: a member that ignores the host, and a lambda
        // that is given it. Neither returns anything, so neither can end the dialog by its result.
        on(kCount, Notice::Clicked, &Sample::count);
        on(kList, Notice::DoubleClicked, [this](platform::DialogHost&) { ++doubleClicks; });
        // The handler's bool decides: false leaves the dialog open, true ends it with the id of
        // the pressed control, here 12.
        onEnd(kKeep, &Sample::keep);
    }
    void count() { ++counted; }
    bool keep(platform::DialogHost& host) {
        host.setCaption("asked to keep");
        return mayKeep;
    }
};

class DialogTableTest : public ::testing::Test {
  protected:
    // The order matters: logic takes ui and viewer, and host takes logic, so each must be
    // constructed before the member that refers to it.
    FakeUi ui;
    HelpOpened viewer;
    Sample logic{ui, viewer};
    FakeDialogHost host{sampleDialog().dialog, logic};
    void SetUp() override { host.init(); }
};

TEST_F(DialogTableTest, RowsRunForTheirControlAndNoticeOnly) {
    host.press(kCount);
    host.press(kCount);
    // The button has a row for Clicked only, so this must leave counted at 2.
    host.notify(kCount, Notice::DoubleClicked); // no row
    host.notify(kList, Notice::DoubleClicked);
    host.notify(kList, Notice::SelChange); // no row
    EXPECT_EQ(logic.counted, 2);
    EXPECT_EQ(logic.doubleClicks, 1);
    EXPECT_FALSE(host.ended());
}

TEST_F(DialogTableTest, OkAndCancelEndWithTheirIds) {
    for (int id : {platform::kOkId, platform::kCancelId}) {
        // Each id gets its own dialog and host, because a host that has already ended could not
        // show that the second button ends it too.
        Sample other{ui, viewer};
        FakeDialogHost fresh{sampleDialog().dialog, other};
        fresh.init();
        fresh.press(id);
        EXPECT_TRUE(fresh.ended());
        EXPECT_EQ(fresh.result(), id);
    }
}

TEST_F(DialogTableTest, HelpShowsTheResourceLinesAndStaysOpen) {
    std::string first, last;
    // This must be registered before Help is pressed. The texts are copied out inside the handler,
    // while the help dialog's host is there to be asked.
    ui.onDialog("KSHELP", [&](FakeDialogHost& help, platform::DialogLogic&) {
        // The five help lines sit in controls 150 to 154, so these two are the first and the last.
        // The empty lines between them must not move the last one up.
        first = help.text(150);
        last = help.text(154);
        return 1;
    });
    host.press(platform::kHelpId);
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    EXPECT_EQ(first, "first line");
    EXPECT_EQ(last, "last line");
    EXPECT_FALSE(host.ended());
}

TEST_F(DialogTableTest, AnEndingRowThatSaysNoKeepsTheDialogOpen) {
    host.press(kKeep);
    // The caption shows that the handler did run and refused. Without it, a press that reached no
    // row would pass as well.
    EXPECT_EQ(host.caption(), "asked to keep");
    EXPECT_FALSE(host.ended());
    // The same dialog is pressed again, so a refusal must not use up the row.
    logic.mayKeep = true;
    host.press(kKeep);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), kKeep);
}

} // namespace
} // namespace ks::test
