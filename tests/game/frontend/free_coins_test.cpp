// The main menu's free coins: three credited videos, then a day's lock with its countdown.
#include "engine/core/world.h"
#include "engine/services/local_clock.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/free_coins.h"
#include "game/frontend/mainmenu.h"
#include "game/state/keys.h"
#include "game/state/rewarded_video.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
namespace keys = game::keys;

// The world must be declared before the object references, because they are initialised from it in
// declaration order. The clock moves only when a test sets or advances it, so stepping frames
// never uses up any of the lock time.
struct Menu : testing::Test {
    engine::World world;
    engine::MemorySettingsStore store;
    engine::ManualClock clock{std::chrono::system_clock::from_time_t(1'800'000'000)};
    engine::GameObject& root = world.createObject("MenuManager");
    engine::GameObject& coinButton = world.createObject("CoinButton");
    engine::GameObject& timer = world.createObject("coinstimer");
    engine::GameObject& score = world.createObject("ScoreTxt");
    game::mainmenu* menu = nullptr;

    Menu() {
        world.services().provide<engine::SettingsStore>(&store);
        world.services().provide<engine::LocalClock>(&clock);
        coinButton.addComponent<engine::Button>();
        timer.addComponent<engine::Text>();
        score.addComponent<engine::Text>();
        menu = &root.addComponent<game::mainmenu>();
        menu->CoinButton = coinButton.handle();
        menu->coinstimer = timer.getComponent<engine::Text>()->handle<engine::Text>();
        menu->ScoreTxt = score.getComponent<engine::Text>()->handle<engine::Text>();
        // This first step comes after the handles are wired, so each test starts from a menu that
        // has already been through a frame.
        frame();
    }
    void frame() { world.step(1.0f / 60.0f); }
    // A video watched to the end, then the frame that credits it.
    void watch() {
        // The completion call receives only the store, so the menu learns of the video from the
        // stored keys when the next frame steps it. Without that frame, the coins would not be
        // there yet.
        game::onRewardedVideoCompleted(store);
        frame();
    }
    bool buttonOn() const { return coinButton.getComponent<engine::Button>()->interactable; }
    std::string countdown() const { return timer.getComponent<engine::Text>()->text; }
};

TEST_F(Menu, ThreeVideosPayExactly300ThenTheButtonLocksAndAFourthPaysNothing) {
    for (int i = 1; i <= 3; ++i) {
        watch();
        EXPECT_EQ(store.getInt(keys::TotalScore), 100 * i);
        // The flag is back at 0 within the same frame that pays, so one completion cannot be
        // credited again by later frames.
        EXPECT_EQ(store.getInt(keys::WatchYes), 0);
    }
    EXPECT_FALSE(buttonOn());
    EXPECT_TRUE(timer.activeSelf());
    EXPECT_EQ(store.getInt(keys::watchtime), 1);
    watch();
    EXPECT_EQ(store.getInt(keys::TotalScore), 300);
    EXPECT_EQ(store.getInt(keys::WatchYes), 0) << "the fourth completion is only cleared";
    EXPECT_EQ(score.getComponent<engine::Text>()->text, "300");
}

TEST_F(Menu, TheClockPassingTheEndReenablesTheButton) {
    for (int i = 0; i < 3; ++i) {
        watch();
    }
    // The lock runs for 24 hours from the third video. One second short of that still shows
    // "0:0:1" and keeps the button off; the next second lands exactly on the end, which already
    // counts as over.
    clock.advance(24h - 1s);
    frame();
    EXPECT_FALSE(buttonOn());
    EXPECT_EQ(countdown(), "0:0:1");
    clock.advance(1s);
    frame();
    EXPECT_TRUE(buttonOn());
    EXPECT_FALSE(timer.activeSelf());
    // Unlocking clears the video count, the lock flag and the stored end together, so the next
    // video is the first of a new window and lifts the total from 300 to 400.
    EXPECT_EQ(store.getInt(keys::watchv), 0);
    EXPECT_EQ(store.getInt(keys::watchtime), 0);
    EXPECT_EQ(store.getString(keys::Firstdate), "");
    watch();
    EXPECT_EQ(store.getInt(keys::TotalScore), 400) << "a new window pays again";
}

TEST_F(Menu, TheCountdownShowsHoursMinutesSecondsWithoutLeadingZeros) {
    for (int i = 0; i < 3; ++i) {
        watch();
    }
    struct Case {
        std::chrono::seconds left;
        const char* shown;
    };
    for (const Case c : {Case{2h + 5min + 9s, "2:5:9"}, Case{23h + 59min + 59s, "23:59:59"},
                         Case{10h + 0min + 10s, "10:0:10"}}) {
        // Firstdate holds the end of the lock, not its start. Setting the clock to that end minus
        // c.left makes the remaining time exact, for example 2 h 5 min 9 s for "2:5:9".
        clock.set(*engine::parseLocalTime(store.getString(keys::Firstdate)) - c.left);
        frame();
        EXPECT_EQ(countdown(), c.shown);
    }
}

TEST_F(Menu, TheLockSurvivesARestartBecauseItIsStored) {
    for (int i = 0; i < 3; ++i) {
        watch();
    }
    clock.advance(3h);
    // This second instance shares only the store and the clock with the menu, so what it knows of
    // the lock comes from the stored keys: 24 hours less the 3 that passed gives "21:0:0".
    game::FreeCoins fresh(store, clock);
    const auto view = fresh.StopWatchVideo();
    EXPECT_FALSE(view.buttonInteractable);
    EXPECT_EQ(view.countdown, "21:0:0");
}

TEST_F(Menu, AnUnreadableEndTimeDoesNotLockTheButtonForGood) {
    // The count and the flag both say locked, but the end cannot be parsed, so no countdown could
    // ever run out. The expected answer is to drop the lock and reset the count.
    store.setInt(keys::watchv, 3);
    store.setInt(keys::watchtime, 1);
    store.setString(keys::Firstdate, "25/12/2026 5:00 PM");
    frame();
    EXPECT_TRUE(buttonOn());
    EXPECT_EQ(store.getInt(keys::watchv), 0);
}

} // namespace
