// The options panel over the level's pause menu, worked through real taps and keys: each
// control stores its setting and the game applies it.
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/hud/gui_functions.h"
#include "game/quest/level_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using quest_test::Level;

struct OptionsOverPause : testing::Test {
    Level level{{{"Tutorial", 1}, {"Quest", 4}}};

    float timeScale() { return level.world().time().timeScale; }
    engine::Mixer& mixer() { return level.world().services().get<engine::AudioSystem>()->mixer(); }
    void escape() {
        level.frameWithKey("Escape");
        level.frame();
    }
    // A press and release in the middle of the laid-out button, as a finger would.
    void tap(std::string_view path) {
        auto* ui = engine::UiSystem::of(level.world());
        ui->relayout();
        const auto rect = ui->screenRect(level.at(path));
        ASSERT_TRUE(rect) << path << " is not on screen";
        const engine::Vec2 middle{rect->x + rect->width / 2.0f, rect->y + rect->height / 2.0f};
        for (const bool down : {true, false}) {
            level.runtime->setInputFeed([&](engine::Input& in) {
                in.movePointer(middle);
                down ? in.pointerDown(0) : in.pointerUp(0);
            });
            level.frame();
        }
        level.runtime->setInputFeed(nullptr);
    }
    void paused() {
        level.seconds(4.0);
        level.world().findObjectOfType<game::GUIFunctions>(true)->hideInfoBox();
        level.frame();
        escape();
        ASSERT_TRUE(level.visible("panels/pauseWindow"));
        tap("panels/pauseWindow/PauseOptionsButton");
        ASSERT_TRUE(level.visible("panels/Options/Panel"));
    }
};

TEST_F(OptionsOverPause, EachControlStoresItsSettingAndTheGameAppliesIt) {
    paused();
    struct Case {
        const char* button;
        const char* key;
        int stored;
        const char* caption;
        std::string shows;
        std::function<void()> applied;
    };
    const std::string at = "panels/Options/Panel/";
    const Case cases[] = {
        {"Look/More", "LookSensitivity", 125, "Look/Caption", "Look speed: 125%", {}},
        {"Music/Less", "MusicVolume", 90, "Music/Caption", "Music: 90%",
         [&] {
             EXPECT_NEAR(mixer().musicVolume(), 0.9f, 1e-4f);
             EXPECT_NEAR(mixer().effectsVolume(), 1.0f, 1e-4f);
         }},
        {"Effects/Less", "EffectsVolume", 90, "Effects/Caption", "Effects: 90%", {}},
        {"Effects/Less", "EffectsVolume", 80, "Effects/Caption", "Effects: 80%",
         [&] {
             EXPECT_NEAR(mixer().effectsVolume(), 0.8f, 1e-4f);
             EXPECT_NEAR(mixer().musicVolume(), 0.9f, 1e-4f);
         }},
        {"Invert", "LookInvert", 1, "Invert/Text", "Invert look: On", {}},
        {"FullScreen", "FullScreen", 1, "FullScreen/Text", "Full screen: On", {}},
        {"Quality", "GraphicsQuality", 2, "Quality/Text", "Quality: High",
         [&] {
             EXPECT_EQ(level.world().services().get<engine::RenderSystem>()->quality(),
                       engine::RenderQuality::High);
         }},
        {"Quality", "GraphicsQuality", 0, "Quality/Text", "Quality: Low",
         [&] {
             EXPECT_EQ(level.world().services().get<engine::RenderSystem>()->quality(),
                       engine::RenderQuality::Low);
         }},
        {"OfflinePause", "OfflineOk", 1, "OfflinePause/Text", "Pause when offline: Off", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tap(at + c.button);
        level.frame();
        EXPECT_EQ(level.store.getInt(c.key), c.stored);
        EXPECT_EQ(level.text(at + c.caption), c.shows);
        if (c.applied) {
            c.applied();
        }
    }
}

TEST_F(OptionsOverPause, ClosingReturnsToThePausedMenuByTapOrEscape) {
    paused();
    const std::function<void()> closers[] = {[&] { tap("panels/Options/Panel/Close"); },
                                             [&] { escape(); }};
    for (const auto& close : closers) {
        close();
        EXPECT_FALSE(level.visible("panels/Options/Panel"));
        EXPECT_TRUE(level.visible("panels/pauseWindow")) << "the key closed only the options";
        EXPECT_EQ(timeScale(), 0.0f);
        tap("panels/pauseWindow/PauseOptionsButton");
        EXPECT_TRUE(level.visible("panels/Options/Panel"));
    }
    tap("panels/Options/Panel/Close");
    escape();
    EXPECT_FALSE(level.visible("panels/pauseWindow"));
    EXPECT_EQ(timeScale(), 1.0f);
}

} // namespace
