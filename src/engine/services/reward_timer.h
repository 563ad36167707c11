#pragma once

#include "engine/services/local_clock.h"

#include <chrono>
#include <string>

namespace engine {

class SettingsStore;

// The reward-timer package: a daily reward, claimable once per calendar day with a streak of
// growing amounts that starts over after a missed day, and a timed reward every few hours. Its
// state lives in the stored settings ("LastRewardTime", "LastReward", "TimedRewardsTime", and
// "DebugTime", hours added to the clock for trying it out); a claim adds to "TotalScore".
class RewardTimer {
public:
    static constexpr int kStreakAmounts[7] = {100, 150, 200, 250, 300, 400, 500};
    static constexpr std::chrono::hours kTimedInterval{4};
    static constexpr int kTimedAmount = 200;

    RewardTimer(SettingsStore& store, const LocalClock& clock) : store_(store), clock_(clock) {}

    // The day of the streak (0-based) the next daily claim pays, and whether it can be claimed.
    int streakDay() const;
    bool dailyReady() const;
    static int amountForDay(int day);
    // Adds the day's amount and moves the streak on; 0 when not ready.
    int claimDaily();

    bool timedReady() const;
    // Until the timed reward is ready (zero when it is).
    std::chrono::seconds timedRemaining() const;
    int claimTimed();

    // What a claim of `amount` adds: 500 when the amount is below 1.
    static int credited(int amount) { return amount < 1 ? 500 : amount; }

private:
    LocalTime now() const;
    void pay(int amount);
    SettingsStore& store_;
    const LocalClock& clock_;
};

// "2:5:9": hours, minutes and seconds without leading zeros.
std::string countdownText(std::chrono::seconds remaining);

} // namespace engine
