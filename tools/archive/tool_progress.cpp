/*
 * Prints progress lines to standard output and turns stop signals into a flag; the callback from
 * toolProgress does both jobs, its return value carrying the flag to the running work.
 */
#include "archive/tool_progress.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ks::archive {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void onStop(int) {
    stopAsked = 1;
}

void catchStops() {
    // Zeroed flags mean no SA_RESTART, so a blocking call may fail with EINTR when a stop arrives.
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

std::string progressLine(std::uint64_t done, std::uint64_t total) {
    return "progress " + std::to_string(done) + " " + std::to_string(total) + "\n";
}

Progress toolProgress(const std::string& task) {
    catchStops();
    const char* wanted = std::getenv("KS_PROGRESS");
    const bool report = wanted && std::strcmp(wanted, "1") == 0;
    if (report) {
        std::fputs(("task " + task + "\n").c_str(), stdout);
        // A pipe is fully buffered; unflushed, the line would wait.
        std::fflush(stdout);
    }
    constexpr std::uint64_t kStep = 1u << 20;
    return [report, next = std::uint64_t{0}](std::uint64_t done, std::uint64_t total) mutable {
        // The first call prints, as next is 0; after a line at 1500000 the next is due at 2548576,
        // or at the total.
        if (report && (done >= next || done == total)) {
            std::fputs(progressLine(done, total).c_str(), stdout);
            std::fflush(stdout);
            next = done + kStep;
        }
        return stopAsked == 0;
    };
}

} // namespace ks::archive
