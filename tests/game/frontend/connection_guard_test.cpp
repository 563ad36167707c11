// The connection guard owns the time scale: 1, 0 behind a level menu, 0 behind its notice
// while offline.
#include "engine/core/world.h"
#include "engine/services/recording_platform.h"
#include "engine/settings/memory_settings_store.h"
#include "game/frontend/connection_guard.h"
#include "game/state/keys.h"

#include <gtest/gtest.h>

namespace {

using game::ConnectionGuardC;

struct Guard : testing::Test {
    engine::World world;
    engine::RecordingPlatform platform;
    engine::MemorySettingsStore store;
    engine::GameObject& object = world.createObject("ConnectionGuard");
    engine::GameObject& notice = world.createObject("NoInternet");

    Guard() {
        world.services().provide<engine::Platform>(&platform);
        world.services().provide<engine::SettingsStore>(&store);
        ConnectionGuardC::new_check = true; // set before the guard's first enable clears it
        ConnectionGuardC::offlinePauseOff = false;
        notice.setActive(false);
        object.addComponent<ConnectionGuardC>().Internet_canvas = notice.handle();
        world.step(0.02f);
    }
    ~Guard() override {
        ConnectionGuardC::new_check = false;
        ConnectionGuardC::offlinePauseOff = false;
    }
    float scale() const { return world.time().timeScale; }
};

TEST_F(Guard, TheFirstEnableClearsTheMenuPause) {
    EXPECT_FALSE(ConnectionGuardC::new_check);
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(Guard, TimeScaleFollowsConnectionAndMenuPause) {
    struct Case {
        bool online, menuPaused;
        float scale;
        bool noticeShown, menuPauseAfter;
    };
    for (const Case c :
         {Case{true, false, 1.0f, false, false}, Case{true, true, 0.0f, false, true},
          Case{false, false, 0.0f, true, false}, Case{false, true, 0.0f, true, false}}) {
        platform.isOnline = c.online;
        ConnectionGuardC::new_check = c.menuPaused;
        world.step(0.02f);
        EXPECT_EQ(scale(), c.scale) << c.online << c.menuPaused;
        EXPECT_EQ(notice.activeSelf(), c.noticeShown) << c.online << c.menuPaused;
        EXPECT_EQ(static_cast<bool>(ConnectionGuardC::new_check), c.menuPauseAfter);
    }
}

TEST_F(Guard, ASlowMotionHoldsOnlyUntilTheGuardsNextFrame) {
    world.setTimeScale(0.5f);
    world.step(0.02f);
    EXPECT_EQ(scale(), 1.0f);
    ConnectionGuardC::new_check = true;
    world.setTimeScale(0.5f);
    world.step(0.02f);
    EXPECT_EQ(scale(), 0.0f) << "a level menu's pause wins";
}

TEST_F(Guard, AMenuPausedLevelStaysPausedOfflineAndRunsWhenTheConnectionReturns) {
    ConnectionGuardC::new_check = true;
    world.step(0.02f);
    platform.isOnline = false;
    world.step(0.02f);
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_TRUE(notice.activeSelf());
    platform.isOnline = true;
    world.step(0.02f);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(Guard, TheOfflinePauseCanBeSwitchedOff) {
    platform.isOnline = false;
    for (int how = 0; how < 2; ++how) {
        ConnectionGuardC::offlinePauseOff = how == 0;
        store.setInt(game::keys::OfflineOk, how == 1 ? 1 : 0);
        world.step(0.02f);
        EXPECT_EQ(scale(), 1.0f) << how;
        EXPECT_FALSE(notice.activeSelf()) << how;
    }
}

TEST_F(Guard, ItSurvivesASceneChangeAndASecondOneIsDropped) {
    world.unloadScene();
    ASSERT_EQ(world.findObjectsOfType<ConnectionGuardC>().size(), 1u);
    world.createObject("ConnectionGuard").addComponent<ConnectionGuardC>();
    world.step(0.02f);
    EXPECT_EQ(world.findObjectsOfType<ConnectionGuardC>(true).size(), 1u);
}

} // namespace
