// The reward timer's daily streak and timed gift, against a clock set by hand.
#include "engine/services/reward_timer.h"
#include "engine/settings/memory_settings_store.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using engine::RewardTimer;

// Each test gets a new store, clock and timer. The timer is built from the other two, so they must
// be declared before it. coins() reads the total from the store, which checks what was saved and
// not just what a claim returned.
struct Rewards : testing::Test {
    engine::MemorySettingsStore store;
    // Noon, so a day's step never crosses two calendar days.
    engine::ManualClock clock{*engine::parseLocalTime("2026-03-02 12:00:00")};
    RewardTimer timer{store, clock};
    int coins() const { return store.getInt("TotalScore"); }
};

TEST_F(Rewards, DailyStreakGrowsDayByDayAndStartsOverAfterAMissedDay) {
    struct Step {
        std::chrono::hours wait;
        int paid;
    };
    // The first claim pays 100 and a second on the same day nothing; the next two days pay 150 and
    // 200. Waiting 48 hours skips a calendar day, so the streak restarts at 100, then 150. The
    // last 6 hours only move noon to 18:00 on the same day, which pays 0.
    const Step steps[] = {{0h, 100},  {0h, 0},    {24h, 150}, {24h, 200},
                          {48h, 100}, {24h, 150}, {6h, 0}};
    int total = 0;
    for (const Step& s : steps) {
        clock.advance(s.wait);
        EXPECT_EQ(timer.claimDaily(), s.paid);
        total += s.paid;
        EXPECT_EQ(coins(), total);
    }
}

TEST_F(Rewards, TheStreakStopsGrowingAtItsLastAmount) {
    // Days count from zero, so the tenth claim is day 9, where the amount has reached 500.
    for (int day = 0; day < 10; ++day) {
        EXPECT_EQ(timer.claimDaily(), RewardTimer::amountForDay(day));
        clock.advance(24h);
    }
    EXPECT_EQ(RewardTimer::amountForDay(9), 500);
}

TEST_F(Rewards, TheTimedGiftComesBackAfterItsInterval) {
    EXPECT_TRUE(timer.timedReady());
    EXPECT_EQ(timer.claimTimed(), RewardTimer::kTimedAmount);
    EXPECT_FALSE(timer.timedReady());
    EXPECT_EQ(timer.claimTimed(), 0);
    // This leaves exactly 2 h 5 min 9 s, which the text shows without padding zeros. The next
    // advance lands exactly on the interval, and the gift must already be ready then.
    clock.advance(RewardTimer::kTimedInterval - 2h - 5min - 9s);
    EXPECT_EQ(engine::countdownText(timer.timedRemaining()), "2:5:9");
    clock.advance(2h + 5min + 9s);
    EXPECT_TRUE(timer.timedReady());
}

TEST_F(Rewards, AClockWoundBackDoesNotLockTheGiftForever) {
    timer.claimTimed();
    // The clock now stands ten days before the claim, so the time since it is negative; the gift
    // must still count as ready.
    clock.advance(-240h);
    EXPECT_TRUE(timer.timedReady());
}

TEST_F(Rewards, AnAmountBelowOnePays500) {
    EXPECT_EQ(RewardTimer::credited(0), 500);
    EXPECT_EQ(RewardTimer::credited(-3), 500);
    EXPECT_EQ(RewardTimer::credited(1), 1);
}

TEST_F(Rewards, TheDebugHoursMoveTheClock) {
    timer.claimTimed();
    // The manual clock is not advanced here: the stored value alone makes the gift just claimed
    // ready again.
    store.setInt("DebugTime", 4);
    EXPECT_TRUE(timer.timedReady());
}

TEST(LocalTime, TextFormReadsBackUnchangedAndBadTextIsRefused) {
    const auto t = *engine::parseLocalTime("2026-12-25 17:03:54");
    EXPECT_EQ(engine::formatLocalTime(t), "2026-12-25 17:03:54");
    // The refused forms are an empty text, a date without a time, another field order, and a valid
    // text with one extra character at its end.
    for (const char* bad : {"", "2026-12-25", "25/12/2026 17:03:54", "2026-12-25 17:03:54x"}) {
        EXPECT_FALSE(engine::parseLocalTime(bad)) << bad;
    }
}

} // namespace
