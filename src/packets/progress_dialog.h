#pragma once
// The progress dialog PARUSE: the modal window in which the long runs (quick
// index, routing, search, pack, a packet's conversion) do their work a slice
// at a time, with a caption, two labels, two counters and a bar drawn in
// proportion to the bytes read. The dialog paints between the slices, so the
// window stays alive while a run goes on.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/ui.h"

namespace ks::packets {

// One long run, done in slices.
class ProgressTask {
  public:
    virtual ~ProgressTask() = default;
    // Does the next slice of the work; false when the run is over.
    [[nodiscard]] virtual bool step() = 0;
    // How far the run is, as bytes done of bytes in all.
    virtual std::uint64_t done() const = 0;
    virtual std::uint64_t total() const = 0;
    // The two numbers shown beside the labels.
    virtual long firstCount() const = 0;
    virtual long secondCount() const = 0;
    // Whether the run can stop halfway, every file left as it was before it.
    virtual bool canCancel() const { return false; }
    // Stops it so (only where canCancel); step() is false from then on.
    virtual void cancel() {}
};

// The slice a ProgressTask's step() does: batches (each false when the run
// is over) for about a sixtieth of a second, so the dialog repaints smoothly
// without reading the clock per record. False when the run is over.
template <class Batch> [[nodiscard]] bool runSlice(Batch batch) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(16);
    while (batch())
        if (Clock::now() >= end) return true;
    return false;
}

struct ProgressTexts {
    std::string caption;
    std::string firstLabel;  // text 103
    std::string secondLabel; // text 104
    platform::Rgb bar{128, 0, 0};
};

// The dialog; its Cancel button (ID 2) is live for a run that can stop.
const platform::DialogTemplate& progressTemplate();

// Runs the task in the dialog. Whatever ended the dialog (the close box), the
// run then goes on to its end unless it was cancelled (step() is false then).
void runProgress(platform::Ui& ui, ProgressTask& task, ProgressTexts texts);

class ProgressDialog : public platform::DialogLogic {
  public:
    static constexpr int kArea = 101, kFirstLabel = 103, kSecondLabel = 104, kFirstCount = 105,
                         kSecondCount = 106;
    static constexpr int kStepTimer = 1;
    // The bar runs 517 pixels across the area.
    static constexpr int kBarWidth = 517;

    // A run that cannot be cancelled halfway makes Cancel and the close box
    // wait for it; one that can stops.
    ProgressDialog(ProgressTask& task, ProgressTexts texts)
        : task_(task), texts_(std::move(texts)) {
        off(platform::kOkId, platform::Notice::Clicked);
        on(platform::kCancelId, platform::Notice::Clicked, &ProgressDialog::cancel);
    }

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;

    int barWidth() const;

  private:
    void showCounts(platform::DialogHost& host);
    void cancel(platform::DialogHost& host);

    ProgressTask& task_;
    ProgressTexts texts_;
};

} // namespace ks::packets
