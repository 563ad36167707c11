/*
 * Decides when the daily and the timed reward may be claimed and adds their amounts to the stored
 * score. The state is read from the settings store on each call, and comparisons use now(), which
 * includes the debug hours. Both claims test readiness first and return 0 with nothing written
 * when it fails; otherwise they store the new time and pay.
 */
#include "engine/services/reward_timer.h"

#include "engine/settings/settings_store.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
constexpr std::string_view kLastRewardTime = "LastRewardTime";
constexpr std::string_view kLastReward = "LastReward";
constexpr std::string_view kDebugTime = "DebugTime";
constexpr std::string_view kTimedRewardsTime = "TimedRewardsTime";
constexpr std::string_view kTotalScore = "TotalScore";
} // namespace

LocalTime RewardTimer::now() const {
    return clock_.now() + std::chrono::hours(store_.getInt(kDebugTime));
}

int RewardTimer::amountForDay(int day) {
    constexpr int last = static_cast<int>(std::size(kStreakAmounts)) - 1;
    // A streak past the table keeps paying the last amount: day 9 is clamped to 6 and pays 500.
    return kStreakAmounts[std::clamp(day, 0, last)];
}

int RewardTimer::streakDay() const {
    const auto last = parseLocalTime(store_.getString(kLastRewardTime));
    // Text that does not parse as a time counts as never claimed.
    if (!last) {
        return 0;
    }
    const long long gap = localDayNumber(now()) - localDayNumber(*last);
    // Claimed today or yesterday: the streak goes on; a missed day starts it over.
    return gap <= 1 ? store_.getInt(kLastReward) + 1 : 0;
}

bool RewardTimer::dailyReady() const {
    const auto last = parseLocalTime(store_.getString(kLastRewardTime));
    // Calendar days are compared, not 24 hours: a claim at 23:59 can be followed by one at 00:01.
    return !last || localDayNumber(now()) > localDayNumber(*last);
}

int RewardTimer::claimDaily() {
    if (!dailyReady()) {
        return 0;
    }
    const auto last = parseLocalTime(store_.getString(kLastRewardTime));
    // With a last claim on record, dailyReady() has already ensured a gap of at least 1, so
    // anything else here is a missed day. A stored day 2 claimed yesterday becomes day 3 and pays
    // 250.
    const bool continues = last && localDayNumber(now()) - localDayNumber(*last) == 1;
    const int day = continues ? store_.getInt(kLastReward) + 1 : 0;
    const int amount = credited(amountForDay(day));
    store_.setInt(kLastReward, day);
    store_.setString(kLastRewardTime, formatLocalTime(now()));
    pay(amount);
    return amount;
}

bool RewardTimer::timedReady() const {
    return timedRemaining().count() == 0;
}

std::chrono::seconds RewardTimer::timedRemaining() const {
    const auto due = parseLocalTime(store_.getString(kTimedRewardsTime));
    if (!due) {
        return std::chrono::seconds(0);
    }
    // The cast drops fractions, so less than a second left already counts as ready.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*due - now());
    // A due time far past the interval means the clock was wound back: start afresh.
    return left.count() < 0 || left > kTimedInterval ? std::chrono::seconds(0) : left;
}

int RewardTimer::claimTimed() {
    if (!timedReady()) {
        return 0;
    }
    store_.setString(kTimedRewardsTime, formatLocalTime(now() + kTimedInterval));
    const int amount = credited(kTimedAmount);
    pay(amount);
    return amount;
}

void RewardTimer::pay(int amount) {
    store_.setInt(kTotalScore, store_.getInt(kTotalScore) + amount);
}

std::string countdownText(std::chrono::seconds remaining) {
    // A negative remainder shows as "0:0:0"; 3723 seconds give "1:2:3".
    const long long total = std::max<long long>(0, remaining.count());
    return std::to_string(total / 3600 % 24) + ":" + std::to_string(total / 60 % 60) + ":" +
           std::to_string(total % 60);
}

} // namespace engine
