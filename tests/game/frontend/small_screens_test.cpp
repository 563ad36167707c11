// The level's on-screen controls hide while offline or while the level has hidden them; F5
// switches full screen.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/recording_platform.h"
#include "game/frontend/internet_on_of.h"
#include "game/state/level_events.h"

#include <gtest/gtest.h>

namespace {

// Both objects show only with the platform online and questmain false. All rows run in one world,
// and the last repeats the first to prove that objects switched off earlier come back.
TEST(InternetOnOF, ControlsShowOnlyOnlineAndWhileTheLevelLetsThem) {
    engine::World world;
    engine::RecordingPlatform platform;
    world.services().provide<engine::Platform>(&platform);
    auto& stick = world.createObject("TouchJoystick");
    auto& controls = world.createObject("Controls");
    auto& guard = world.createObject("InternetOnOF").addComponent<game::InternetOnOF>();
    guard.touchJoystick = stick.handle();
    guard.controls = controls.handle();
    struct Case {
        bool online, levelHidesControls, shown;
    };
    for (const Case c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false},
          Case{false, true, false}, Case{true, false, true}}) {
        platform.isOnline = c.online;
        game::LevelEvents::questmain = c.levelHidesControls;
        world.step(0.02f);
        EXPECT_EQ(stick.activeSelf(), c.shown) << c.online << c.levelHidesControls;
        EXPECT_EQ(controls.activeSelf(), c.shown) << c.online << c.levelHidesControls;
    }
    // questmain is static and outlives this world, so it is put back for the tests that follow.
    game::LevelEvents::questmain = false;
}

// The platform starts in a window, so three presses must give full screen, window, full screen.
TEST(FullScreenOption, F5SwitchesBetweenFullScreenAndAWindow) {
    engine::World world;
    engine::Input input;
    engine::RecordingPlatform platform;
    world.services().provide<engine::Platform>(&platform);
    world.services().provide<engine::Input>(&input);
    world.createObject("FullScreen").addComponent<game::FullScreenOption>();
    for (const bool expected : {true, false, true}) {
        // Press and release each get an input frame and a world step of their own, so the option
        // sees them as separate events.
        input.beginFrame(0.02f);
        input.pressKey("F5");
        world.step(0.02f);
        EXPECT_EQ(platform.isFullscreen, expected);
        // A switch made on the release as well would undo the press and fail the second check.
        input.beginFrame(0.02f);
        input.releaseKey("F5");
        world.step(0.02f);
        EXPECT_EQ(platform.isFullscreen, expected) << "only the press switches";
    }
}

} // namespace
