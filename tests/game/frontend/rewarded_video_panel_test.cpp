// The desktop's rewarded video: five seconds of the game's own panel, or nothing if closed.
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/rewarded_video_panel.h"
#include "game/state/keys.h"
#include "game/state/local_services.h"

#include <gtest/gtest.h>

namespace {

// The advertising object keeps to the store and the presenter draws in the world, so both are
// declared before it. The presenter receives the callback to run when the video has been watched
// to its end.
struct Video : testing::Test {
    engine::World world;
    engine::MemorySettingsStore store;
    game::LocalAdvertising ads{store};

    Video() {
        ads.setPresenter([this](std::function<void()> completed) {
            game::showRewardedVideoPanel(world, std::move(completed));
        });
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            world.step(0.1f);
        }
    }
    bool panelShown() { return world.findObjectOfType<game::RewardedVideoPanel>() != nullptr; }
};

TEST_F(Video, WatchedToTheEndItOwesTheCoins) {
    ads.showRewardedVideo();
    ads.showRewardedVideo(); // a second request while one shows
    run(2.0f);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(store.getInt(game::keys::WatchYes), 0);
    // Together with the first run this makes 5.2 seconds, a little over the five needed, so
    // rounding in the 0.1 steps cannot leave the panel open.
    run(3.2f);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(store.getInt(game::keys::WatchYes), 1);
}

TEST_F(Video, ItRunsOnRealTimeWhileTheGameIsPaused) {
    world.setTimeScale(0.0f);
    ads.showRewardedVideo();
    run(5.2f);
    EXPECT_EQ(store.getInt(game::keys::WatchYes), 1);
}

TEST_F(Video, ClosingItEarlyForfeitsTheReward) {
    // A waiting skip is set up to show what an unfinished video leaves alone: it is neither
    // granted through YesSkip nor used up.
    store.setInt(game::keys::Skip, 1);
    ads.showRewardedVideo();
    run(1.0f);
    auto* close = world.findByPath("RewardedVideo/Back/Close");
    ASSERT_TRUE(close);
    close->getComponent<engine::Button>()->click();
    // Running well past the five seconds proves that the closed panel does not pay out later.
    run(6.0f);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(store.getInt(game::keys::YesSkip), 0);
    EXPECT_EQ(store.getInt(game::keys::Skip), 1) << "the skip still waits for a video";
}

} // namespace
