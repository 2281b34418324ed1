#pragma once
// A time zone for the length of a test: TZ set and the C library told, and
// the zone before put back afterwards.

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace ks::test {

class TimeZoneScope {
  public:
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

  private:
    std::optional<std::string> previous_;
};

// Zones written out in POSIX form, so no zone database is needed: UTC, and
// New York's (UTC-5, summer time UTC-4 from the second Sunday of March to
// the first Sunday of November).
inline constexpr const char* kUtc = "UTC0";
inline constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

} // namespace ks::test
