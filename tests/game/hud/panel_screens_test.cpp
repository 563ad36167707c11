// The panels that pause or end a quest, drawn for real in the level (offscreen GL): each is on
// screen where the layout puts it, in its own colour and with its text, over the world.
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/hud/gui_functions.h"
#include "game/quest/quest_manager.h"
#include "game/state/class_wide.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace engine;

// A sixteenth of a second is exact in binary, so adding up frames brings no drift: 4 s at normal
// speed is 64 frames.
constexpr float kFrame = 1.0f / 16.0f;

// One windowed Runtime serves the whole suite, and SetUp() loads the level into it afresh for each
// test. The runtime is given a pointer to `store`, which is declared after it and so would be
// destroyed first at program exit; TearDownTestSuite() therefore drops the runtime by hand while
// the store still exists.
struct PanelScreens : testing::Test {
    static inline std::unique_ptr<Runtime> runtime;
    static inline MemorySettingsStore store;

    static void SetUpTestSuite() {
        RuntimeOptions options;
        options.window = true;
        options.width = 1280;
        options.height = 720;
        // Waiting frames run the game without drawing it; draw() turns drawing on for the one
        // frame it reads back.
        options.drawEveryFrame = false;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
    }
    static void TearDownTestSuite() {
        runtime.reset();
        game::resetClassWideFields();
    }
    void SetUp() override {
        // The skip leaves SetUp() and keeps the test body from running, so nothing below touches a
        // runtime without a window.
        if (!runtime->window()) {
            GTEST_SKIP() << "no GL window on this machine";
        }
        // The class-wide fields and the store both outlive a scene. They are put in a known state
        // before the load, so that the level starts on quest 4 with the tutorial done whatever the
        // previous test left behind.
        game::resetClassWideFields();
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        runtime->setDrawing(false);
        ASSERT_TRUE(runtime->scenes().loadNow("MainScene"));
        seconds(4.0f); // the opening cutscene, up to the statement box
    }
    World& world() { return runtime->world(); }
    game::QuestManager& qm() { return *world().findObjectOfType<game::QuestManager>(true); }
    game::GUIFunctions& gui() { return *world().findObjectOfType<game::GUIFunctions>(true); }
    // `s` is game time, so slow motion takes more frames: 4 s at a time scale of 0.5 is 4 /
    // (0.0625 * 0.5) = 128 frames. With the game paused the scale counts as 1, which avoids a
    // division by zero. The scale is read once at the start; a change during the wait does not
    // alter the number of frames.
    void seconds(float s) {
        const float scale = world().time().timeScale > 0.0f ? world().time().timeScale : 1.0f;
        for (int i = 0; i < static_cast<int>(s / (kFrame * scale) + 0.5f); ++i) {
            runtime->frame(kFrame);
        }
    }
    void press(const char* key) {
        runtime->setInputFeed([key](Input& input) { input.pressKey(key); });
        runtime->frame(kFrame);
        // The feed goes before the key is released, or the second frame would press the key down
        // again.
        runtime->setInputFeed(nullptr);
        runtime->input().releaseKey(key);
        runtime->frame(kFrame);
    }
    // A finger down on the element's centre in one frame and up in the next.
    void tap(const char* path) {
        // The centre is taken once, before the touch, so the finger lifts where it landed even if
        // the first frame moves or hides the element. A failed assertion here leaves tap(), not
        // the test that called it.
        auto rect = UiSystem::of(world())->screenRect(*world().findByPath(path));
        ASSERT_TRUE(rect.has_value()) << path << " is not on screen";
        const Vec2 at{rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f};
        runtime->setInputFeed([at](Input& input) { input.touchDown(1, at); });
        runtime->frame(kFrame);
        runtime->setInputFeed([at](Input& input) { input.touchUp(1, at); });
        runtime->frame(kFrame);
        runtime->setInputFeed(nullptr);
    }
    // Returns the pixels of one freshly drawn frame. That frame also moves the game on by kFrame.
    // When PROWL_PANEL_SHOTS names a folder, the same picture is saved there as a PNG under
    // `name`.
    ImageData draw(const std::string& name) {
        runtime->setDrawing(true);
        runtime->frame(kFrame);
        runtime->setDrawing(false);
        if (const char* folder = std::getenv("PROWL_PANEL_SHOTS")) {
            runtime->render().renderer()->captureScreenshot(std::string(folder) + "/" + name +
                                                            ".png");
        }
        return runtime->render().renderer()->readPixels();
    }

    // The panel at `path` fills its rectangle: mostly its own dark face, with light text on it.
    void expectPanelDrawn(const char* path, const std::string& name) {
        GameObject* panel = world().findByPath(path);
        ASSERT_NE(panel, nullptr) << path;
        // The frame is drawn first and the rectangle read after it, so that the two belong to the
        // same layout.
        const ImageData image = draw(name);
        auto rect = UiSystem::of(world())->screenRect(*panel);
        ASSERT_TRUE(rect.has_value()) << path << " is not laid out: hidden or under a hidden part";
        EXPECT_GE(rect->x, 0.0f);
        EXPECT_GE(rect->y, 0.0f);
        EXPECT_LE(rect->x + rect->width, 1280.0f);
        EXPECT_LE(rect->y + rect->height, 720.0f);
        // Samples lie 4 pixels apart and start 6 pixels in, which leaves the panel's edge out of
        // the count. A 400 by 200 panel gives 97 * 47 = 4559 samples, of which at least 2280 must
        // be dark.
        int face = 0, light = 0, samples = 0;
        for (float y = rect->y + 6; y < rect->y + rect->height - 6; y += 4) {
            for (float x = rect->x + 6; x < rect->x + rect->width - 6; x += 4, ++samples) {
                // Pixels are four bytes each, row after row: x 10, y 2 in a picture 1280 wide
                // starts at (2 * 1280 + 10) * 4 = 10280.
                const std::size_t i =
                    (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
                const int r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
                // The two ranges leave a gap between them, so mid-tones such as the soft edges of
                // letters count as neither face nor text.
                face += r < 60 && g < 60 && b < 70 ? 1 : 0;
                light += r > 200 && g > 200 && b > 200 ? 1 : 0;
            }
        }
        // The comparison is strict, so a rectangle too small to hold a sample fails as well: 0 is
        // not greater than 0.
        EXPECT_GT(face * 2, samples) << path << ": its face is not what is drawn there";
        EXPECT_GT(light, 20) << path << ": no text on it";
    }

    // Laid out on screen, large enough for a finger at 720p.
    void expectButtonOnScreen(const char* path) {
        GameObject* button = world().findByPath(path);
        ASSERT_NE(button, nullptr) << path;
        auto rect = UiSystem::of(world())->screenRect(*button);
        ASSERT_TRUE(rect.has_value()) << path << " is not laid out";
        EXPECT_GE(rect->height, 48.0f) << path;
        EXPECT_GE(rect->y, 0.0f) << path;
        EXPECT_LE(rect->y + rect->height, 720.0f) << path;
    }
};

TEST_F(PanelScreens, TheSuccessBoxShowsAfterAWonQuest) {
    qm().questSuccessfull();
    // The win gets 8.2 s to play out before the box is looked for; at normal speed that rounds to
    // 131 frames.
    seconds(8.2f);
    expectPanelDrawn("panels/successBox", "success");
    expectButtonOnScreen("panels/successBox/NextButton");
    expectButtonOnScreen("panels/successBox/HomeButton");
}

// The same panel object also serves the completed game and the time-up notice in the tests below.
// expectPanelDrawn() checks colours and not wording, so what differs between the three is the call
// that raises the panel.
TEST_F(PanelScreens, TheGameOverPanelShowsAfterADeath) {
    gui().hideInfoBox();
    qm().GameOver();
    seconds(0.6f);
    expectPanelDrawn("panels/gameOverPanel", "game_over");
    for (const char* button :
         {"panels/gameOverPanel/RestartButton", "panels/gameOverPanel/HomeButton"}) {
        expectButtonOnScreen(button);
    }
}

TEST_F(PanelScreens, TheGameCompletePanelShowsAfterTheLastQuest) {
    gui().hideInfoBox();
    qm().getQuest(19);
    seconds(1.0f);
    expectPanelDrawn("panels/gameOverPanel", "game_complete");
}

TEST_F(PanelScreens, TimeUpShowsItsPanelThenTheDialogThatStartsTheQuestAgain) {
    gui().hideInfoBox();
    qm().TimeUp();
    seconds(0.5f);
    expectPanelDrawn("panels/gameOverPanel", "time_up");
    // At normal speed 8 frames, the drawn one and these 42 make 51 frames, about 3.2 s after
    // TimeUp(); by then the panel must have gone. A hidden element has no screen rectangle, which
    // is what the next check relies on.
    seconds(2.6f);
    EXPECT_FALSE(UiSystem::of(world())->screenRect(*world().findByPath("panels/gameOverPanel")));
    // The quest is set up again with its statement box; the message waits behind it.
    seconds(4.0f);
    gui().hideInfoBox();
    expectPanelDrawn("canvas/DialogBox", "time_up_dialog");
    expectButtonOnScreen("canvas/DialogBox/DialogOk");
}

TEST_F(PanelScreens, TappingTheInfoButtonShowsTheQuestsDescription) {
    gui().hideInfoBox();
    seconds(0.5f);
    tap("canvas/InfoButton");
    // The open panel stops game time, yet frames still run and still read input, which is why the
    // tap on the close button can work.
    EXPECT_EQ(world().time().timeScale, 0.0f);
    expectPanelDrawn("panels/questInfoPanel", "quest_info");
    tap("panels/questInfoPanel/CloseButton");
    EXPECT_EQ(world().time().timeScale, 1.0f);
    expectButtonOnScreen("canvas/PauseButton");
}

TEST_F(PanelScreens, EscapeOpensThePauseMenuOverTheLevel) {
    gui().hideInfoBox();
    seconds(0.5f);
    press("Escape");
    EXPECT_EQ(world().time().timeScale, 0.0f);
    expectPanelDrawn("panels/pauseWindow", "pause");
    for (const char* button :
         {"panels/pauseWindow/ResumeButton", "panels/pauseWindow/RestartButton",
          "panels/pauseWindow/HomeButton"}) {
        expectButtonOnScreen(button);
    }
    // The same key closes the menu while the time scale is 0, so this also shows that the key is
    // read when the game stands still.
    press("Escape");
    EXPECT_EQ(world().time().timeScale, 1.0f);
    EXPECT_FALSE(UiSystem::of(world())->screenRect(*world().findByPath("panels/pauseWindow")));
}

} // namespace
