#pragma once
// A mail run on a thread of its own, so the window answers throughout: the
// dialog looks at a snapshot on its timer and cancels through it.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "transfer/mail_run.h"

namespace ks::transfer {

class RunWorker {
  public:
    using Job = std::function<RunReport(RunObserver&)>;

    struct Snapshot {
        std::vector<std::string> steps;
        std::uint64_t done = 0, total = 0;
        std::uint64_t bytesPerSecond = 0;
        bool finished = false;
    };

    explicit RunWorker(Job job);
    // Cancels a run still going and waits for it.
    ~RunWorker();
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    void cancel() { cancelled_ = true; }
    bool cancelling() const { return cancelled_; }
    Snapshot snapshot() const;
    // Once finished.
    RunReport report() const;

  private:
    class Observer;
    using Clock = std::chrono::steady_clock;

    mutable std::mutex mutex_;
    Snapshot state_;
    RunReport report_;
    Clock::time_point fileStart_{};
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

// "120 KB of 1.2 MB, 340 KB/s".
std::string bytesLine(const RunWorker::Snapshot& s);

} // namespace ks::transfer
