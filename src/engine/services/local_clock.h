#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using LocalTime = std::chrono::system_clock::time_point;

// The device's wall clock: the only clock the game rules read, for day-long cooldowns and daily
// rewards. Tests set it by hand.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock : public LocalClock {
public:
    LocalTime now() const override { return std::chrono::system_clock::now(); }
};

// A clock that stands still until moved.
class ManualClock : public LocalClock {
public:
    explicit ManualClock(LocalTime start = LocalTime{}) : now_(start) {}
    LocalTime now() const override { return now_; }
    void set(LocalTime t) { now_ = t; }
    void advance(std::chrono::seconds by) { now_ += by; }

private:
    LocalTime now_;
};

// The local date-time text form, "2026-12-25 17:03:54", read back unchanged by parseLocalTime.
std::string formatLocalTime(LocalTime t);
std::optional<LocalTime> parseLocalTime(std::string_view text);
// Days since 1970-01-01 on the local calendar: tells "today" from "yesterday".
long long localDayNumber(LocalTime t);

} // namespace engine
