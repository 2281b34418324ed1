/*
 * Runs one job on a thread and publishes its progress in state_, which the observer writes and
 * snapshot() copies under one mutex. The job runs without the lock and learns of a cancel when
 * bytes() returns false.
 */
#include "transfer/run_worker.h"

namespace ks::transfer {

class RunWorker::Observer : public RunObserver {
  public:
    explicit Observer(RunWorker& w) : w_(w) {}
    void step(const std::string& text) override {
        std::lock_guard lock(w_.mutex_);
        w_.state_.steps.push_back(text);
        w_.state_.done = w_.state_.total = w_.state_.bytesPerSecond = 0;
        w_.fileStart_ = Clock::now();
    }
    bool bytes(std::uint64_t done, std::uint64_t total) override {
        std::lock_guard lock(w_.mutex_);
        w_.state_.done = done;
        w_.state_.total = total;
        const double seconds = std::chrono::duration<double>(Clock::now() - w_.fileStart_).count();
        // The first 0.2 s show no speed, as so short a time gives a wild figure; 3,000,000 bytes
        // after 2 s give 1,500,000.
        if (seconds > 0.2) w_.state_.bytesPerSecond = static_cast<std::uint64_t>(done / seconds);
        return !w_.cancelled_;
    }

  private:
    RunWorker& w_;
};

RunWorker::RunWorker(Job job) {
    thread_ = std::thread([this, job = std::move(job)] {
        Observer observer(*this);
        RunReport report = job(observer);
        std::lock_guard lock(mutex_);
        // Set under the same lock as finished, so a caller who sees finished gets the complete
        // report.
        report_ = std::move(report);
        state_.finished = true;
    });
}

RunWorker::~RunWorker() {
    // Raised before the join, which would otherwise wait for the whole job.
    cancelled_ = true;
    if (thread_.joinable()) thread_.join();
}

RunWorker::Snapshot RunWorker::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

RunReport RunWorker::report() const {
    std::lock_guard lock(mutex_);
    return report_;
}

std::string bytesLine(const RunWorker::Snapshot& s) {
    if (s.done == 0 && s.total == 0) return {};
    std::string line = sizeText(s.done);
    if (s.total > 0) line += " of " + sizeText(s.total);
    if (s.bytesPerSecond > 0) line += ", " + sizeText(s.bytesPerSecond) + "/s";
    return line;
}

} // namespace ks::transfer
