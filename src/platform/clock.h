#pragma once
// The system date and time, behind a seam so tests can set them.

#include <cstdint>

namespace ks::platform {

struct DateTime {
    int year = 1995, month = 1, day = 1; // month 1..12
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0; // 0 Sunday
    bool operator==(const DateTime&) const = default;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    virtual std::uint32_t randomSeed() const = 0;
};

// The real clock, local time.
class SystemClock : public Clock {
  public:
    DateTime now() const override;
    std::uint32_t randomSeed() const override;
};

// A clock that stands still until a test moves it.
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime t = {}) : t_(t) {}
    DateTime now() const override { return t_; }
    std::uint32_t randomSeed() const override { return seed_; }
    void set(DateTime t) { t_ = t; }
    void setSeed(std::uint32_t s) { seed_ = s; }

  private:
    DateTime t_;
    std::uint32_t seed_ = 1;
};

} // namespace ks::platform
