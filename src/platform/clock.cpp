/*
 * Reads the system time as local calendar fields, and takes a seed from the steady clock.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace ks::platform {

DateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0: 95 and 0 become 1995 and 1.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

std::uint32_t SystemClock::randomSeed() const {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace ks::platform
