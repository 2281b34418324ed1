/*
 * Runs a long task inside a modal dialog, one slice per timer tick, so that painting and the
 * Cancel button get their turn between slices. The dialog keeps no progress of its own: counters
 * and bar are read from the task after each slice. The task outlives the dialog's event loop, and
 * whatever work is left when the dialog closes is done without a window.
 */
#include "packets/progress_dialog.h"

namespace ks::packets {

using platform::ControlKind;

namespace {

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t;
    t.name = "PARUSE";
    t.width = 551;
    t.height = 150;
    t.controls.push_back({ProgressDialog::kArea, ControlKind::Canvas, "", {17, 22, 517, 66}, 0, 0});
    t.controls.push_back(
        {ProgressDialog::kFirstLabel, ControlKind::Static, "", {17, 100, 200, 18}, 0, 0});
    t.controls.push_back({ProgressDialog::kFirstCount,
                          ControlKind::Static,
                          "",
                          {217, 100, 70, 18},
                          platform::kRightAlign,
                          0});
    t.controls.push_back(
        {ProgressDialog::kSecondLabel, ControlKind::Static, "", {17, 122, 200, 18}, 0, 0});
    t.controls.push_back({ProgressDialog::kSecondCount,
                          ControlKind::Static,
                          "",
                          {217, 122, 70, 18},
                          platform::kRightAlign,
                          0});
    t.controls.push_back(
        {platform::kCancelId, ControlKind::Button, "Cancel", {450, 112, 84, 28}, 0, 0});
    return t;
}

} // namespace

const platform::DialogTemplate& progressTemplate() {
    static const platform::DialogTemplate t = buildTemplate();
    return t;
}

void runProgress(platform::Ui& ui, ProgressTask& task, ProgressTexts texts) {
    ProgressDialog dialog(task, std::move(texts));
    ui.runDialog(progressTemplate(), dialog);
    // Runs at least once even after a finished or cancelled run, so step() must keep returning
    // false once it has done so.
    while (task.step()) {
    }
}

void ProgressDialog::cancel(platform::DialogHost& host) {
    if (!task_.canCancel()) return;
    // The task is cancelled before the dialog ends; otherwise the loop in runProgress would carry
    // the run on to its end.
    task_.cancel();
    host.stopTimer(kStepTimer);
    host.end(platform::kCancelId);
}

void ProgressDialog::onInit(platform::DialogHost& host) {
    host.setCaption(texts_.caption);
    host.setText(kFirstLabel, texts_.firstLabel);
    host.setText(kSecondLabel, texts_.secondLabel);
    showCounts(host);
    host.setEnabled(platform::kCancelId, task_.canCancel());
    // A zero-length timer: one slice per turn of the event loop.
    host.startTimer(kStepTimer, 0);
}

void ProgressDialog::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId != kStepTimer) return;
    bool more = task_.step();
    showCounts(host);
    host.repaint(kArea);
    if (!more) {
        host.stopTimer(kStepTimer);
        host.end(platform::kOkId);
    }
}

int ProgressDialog::barWidth() const {
    std::uint64_t total = task_.total();
    if (total == 0) return 0;
    // Capped at the total, so the bar never passes its full width. 50 of 200 bytes gives 50 * 517
    // / 200 = 129, rounded down.
    std::uint64_t done = std::min(task_.done(), total);
    return static_cast<int>(done * kBarWidth / total);
}

void ProgressDialog::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    if (id != kArea) return;
    platform::Rect r = host.rect(kArea);
    canvas.fillRect(0, 0, r.w, r.h, {192, 192, 192});
    canvas.frameRect(0, 0, r.w, r.h, {64, 64, 64});
    // Scales from 517 units to the area's real width: 129 becomes 258 when the area is 1034 wide.
    int w = barWidth() * r.w / kBarWidth;
    if (w > 0) canvas.fillRect(0, 0, w, r.h, texts_.bar);
}

void ProgressDialog::showCounts(platform::DialogHost& host) {
    host.setText(kFirstCount, std::to_string(task_.firstCount()));
    host.setText(kSecondCount, std::to_string(task_.secondCount()));
}

} // namespace ks::packets
