// The pause menu through the real inputs of the level: Esc and the pad's Start work the pause
// button, and a window that loses its focus holds the game until it comes back.
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "game/hud/gui_functions.h"
#include "game/quest/level_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using quest_test::Level;

struct PauseKeys : testing::Test {
    Level level{{{"Tutorial", 1}, {"Quest", 4}}};
    game::GUIFunctions& gui() { return *level.world().findObjectOfType<game::GUIFunctions>(true); }
    float timeScale() { return level.world().time().timeScale; }
    // One frame with the control down, one with it up again.
    void press(const std::function<void(engine::Input&, bool)>& control) {
        level.runtime->setInputFeed([&control](engine::Input& in) { control(in, true); });
        level.frame();
        level.runtime->setInputFeed([&control](engine::Input& in) { control(in, false); });
        level.frame();
        level.runtime->setInputFeed(nullptr);
    }
    void playing() {
        level.seconds(4.0); // the opening cutscene, up to the statement box
        gui().hideInfoBox();
        level.frame();
        ASSERT_TRUE(level.visible("canvas/PauseButton"));
    }
};

TEST_F(PauseKeys, EscapeAndStartOpenAndCloseThePauseMenu) {
    playing();
    const std::function<void(engine::Input&, bool)> controls[] = {
        [](engine::Input& in, bool down) {
            down ? in.pressKey("Escape") : in.releaseKey("Escape");
        },
        [](engine::Input& in, bool down) {
            in.setGamepadButton(engine::GamepadButton::Start, down);
        }};
    for (const auto& control : controls) {
        press(control);
        EXPECT_TRUE(level.visible("panels/pauseWindow"));
        EXPECT_EQ(timeScale(), 0.0f);
        EXPECT_FALSE(level.visible("canvas/PauseButton"));
        press(control);
        EXPECT_FALSE(level.visible("panels/pauseWindow"));
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(level.visible("canvas/PauseButton"));
    }
}

TEST_F(PauseKeys, TheKeysDoNothingWhileAnotherPanelIsUp) {
    level.seconds(4.0);
    ASSERT_TRUE(level.visible("canvas/infoBox"));
    press([](engine::Input& in, bool down) {
        down ? in.pressKey("Escape") : in.releaseKey("Escape");
    });
    EXPECT_FALSE(level.shown("panels/pauseWindow"));
    EXPECT_TRUE(level.visible("canvas/infoBox"));
}

TEST_F(PauseKeys, ALostFocusHoldsTheGameAndItsReturnResumesUnlessTheMenuWasOpened) {
    playing();
    for (const bool menuOpenedMeanwhile : {false, true}) {
        SCOPED_TRACE(menuOpenedMeanwhile ? "menu opened meanwhile" : "nothing else");
        level.runtime->input().setFocused(false);
        level.frame();
        EXPECT_EQ(timeScale(), 0.0f);
        if (menuOpenedMeanwhile) {
            gui().OnOffMenu(); // with the game held the first press closes; the second opens
            gui().OnOffMenu();
            ASSERT_TRUE(gui().showWindow);
        }
        level.runtime->input().setFocused(true);
        level.frame();
        EXPECT_EQ(timeScale(), menuOpenedMeanwhile ? 0.0f : 1.0f);
    }
}

} // namespace
