/*
 * Converts clock instants to and from a fixed text form and to day numbers, each time through the
 * device's local time zone. The text holds whole seconds, so an instant with a fraction loses it
 * on the way through.
 */
#include "engine/services/local_clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

std::string formatLocalTime(LocalTime t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::optional<LocalTime> parseLocalTime(std::string_view text) {
    std::tm local{};
    int consumed = 0;
    const std::string copy(text);
    // %n stores how many characters were read and is not counted among the 6, so text with
    // anything after the seconds is refused.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != copy.size()) {
        return std::nullopt;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1; // the date's own daylight saving
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

long long localDayNumber(LocalTime t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Days from the civil date (Howard Hinnant's algorithm), free of time zones.
    const int y = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
    // Years are counted from March, which puts the leap day last. For 1970-01-01, y is 1969, era
    // 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    const int m = local.tm_mon + 1;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + doe - 719468;
}

} // namespace engine
