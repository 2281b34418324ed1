#include <gtest/gtest.h>

#include "packets/progress_dialog.h"
#include "support/fake_dialog_host.h"

namespace ks::test {
namespace {

using packets::ProgressDialog;

// A run of four slices over 1000 bytes.
struct CountingTask : packets::ProgressTask {
    int slices = 0;
    // Slices 1 to 3 return true, meaning more work remains; the fourth returns false and ends the
    // run, just as done() reaches 4 * 250 = 1000.
    bool step() override { return ++slices < 4; }
    std::uint64_t done() const override { return slices * 250u; }
    std::uint64_t total() const override { return 1000; }
    long firstCount() const override { return slices * 10; }
    long secondCount() const override { return slices == 0 ? 0 : 1; }
};

TEST(ProgressDialog, RunsItsTaskSliceBySliceAndPaintsTheBar) {
    CountingTask task;
    ProgressDialog logic(task, {"Creating quick index list...user list...subject list...",
                                "Messages Processed:",
                                "Messages Skipped:",
                                {128, 0, 0}});
    FakeDialogHost host(packets::progressTemplate(), logic);
    host.init();
    EXPECT_EQ(host.caption(), "Creating quick index list...user list...subject list...");
    EXPECT_EQ(host.text(ProgressDialog::kFirstLabel), "Messages Processed:");
    EXPECT_EQ(host.text(ProgressDialog::kSecondLabel), "Messages Skipped:");
    // Still zero, because opening the dialog must not run a slice before the timer first fires.
    EXPECT_EQ(host.text(ProgressDialog::kFirstCount), "0");

    host.fireTimer(ProgressDialog::kStepTimer);
    host.fireTimer(ProgressDialog::kStepTimer);
    EXPECT_EQ(host.text(ProgressDialog::kFirstCount), "20");
    EXPECT_EQ(host.text(ProgressDialog::kSecondCount), "1");
    // Half the bytes read: the dark red bar covers half the area.
    auto canvas = host.paint(ProgressDialog::kArea);
    // Each fill in the bar's colour overwrites this, so the last such fill decides; none at all
    // leaves it false.
    bool half = false;
    for (const auto& call : canvas.calls())
        if (call.kind == platform::DrawCall::Kind::FillRect &&
            call.colour == platform::Rgb{128, 0, 0})
            half = call.w == 258; // 500 of 1000 bytes of 517 pixels
    EXPECT_TRUE(half);
    EXPECT_FALSE(host.ended());

    // The close box (ID 2) does not stop a run halfway.
    logic.onCommand(host, 2, platform::Notice::Clicked);
    EXPECT_FALSE(host.ended());
    // These are slices 3 and 4; the latter must close the dialog with result 1 and stop the timer.
    host.fireTimer(ProgressDialog::kStepTimer);
    host.fireTimer(ProgressDialog::kStepTimer);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), 1);
    EXPECT_FALSE(host.timerRunning(ProgressDialog::kStepTimer));
}

// A run that can stop halfway: Cancel (or the close box, also ID 2) stops it
// at once and ends the dialog with Cancel; the run's own Cancel is enabled.
struct StoppableTask : CountingTask {
    bool cancelled = false;
    bool step() override { return !cancelled && CountingTask::step(); }
    bool canCancel() const override { return true; }
    void cancel() override { cancelled = true; }
};

TEST(ProgressDialog, CancelStopsARunThatCanStopAndIsGrayedForOneThatCannot) {
    CountingTask plain;
    ProgressDialog plainLogic(plain, {"Routing", "Messages", "Skipped", {128, 0, 0}});
    FakeDialogHost plainHost(packets::progressTemplate(), plainLogic);
    plainHost.init();
    EXPECT_FALSE(plainHost.enabled(platform::kCancelId));

    StoppableTask task;
    ProgressDialog logic(task, {"Packing", "Kept", "Deleted", {128, 0, 0}});
    FakeDialogHost host(packets::progressTemplate(), logic);
    host.init();
    EXPECT_TRUE(host.enabled(platform::kCancelId));
    host.fireTimer(ProgressDialog::kStepTimer);
    logic.onCommand(host, platform::kCancelId, platform::Notice::Clicked);
    EXPECT_TRUE(task.cancelled);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), platform::kCancelId);
    EXPECT_FALSE(host.timerRunning(ProgressDialog::kStepTimer));
    EXPECT_EQ(task.slices, 1);
}

} // namespace
} // namespace ks::test
