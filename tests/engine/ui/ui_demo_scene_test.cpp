// The demo scene (tests/engine/ui/demo, shown with prowl --content) loads and its buttons work.
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

TEST_F(UiFixture, DemoSceneLoadsAndItsWiredButtonsWork) {
    ContentLibrary library(std::filesystem::path(PROWL_SOURCE_DIR) / "tests/engine/ui/demo");
    world.services().provide<ObjectFactory>(&library);
    SceneManager scenes(world, library);
    ASSERT_TRUE(scenes.loadNow("UiDemo"));
    setScreen({1280, 720});
    auto* volume = world.find("Volume")->getComponent<Slider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->value, 0.4f);
    // "Louder" is 180 units left of the middle, "Locked" (not interactable) 180 right.
    const float s = 720.0f / 1080.0f;
    click({640.0f - 180.0f * s, 360.0f});
    EXPECT_FLOAT_EQ(volume->value, 0.9f);
    click({640.0f + 180.0f * s, 360.0f});
    EXPECT_FLOAT_EQ(volume->value, 0.9f);
    // The switched-off layer over everything takes nothing.
    EXPECT_EQ(hitName({5.0f, 360.0f}), "");

    // Dragging the level list up by 73 pixels (110 units) scrolls it; its bar follows.
    auto* bar = world.find("LevelsBar")->getComponent<Scrollbar>();
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    EXPECT_NEAR(bar->handleSize, 300.0f / 550.0f, 1e-4f);
    press({140, 273});
    moveTo({140, 250});
    moveTo({140, 200});
    release({140, 200});
    EXPECT_NEAR(bar->value, 1.0f - (73.0f / s) / 250.0f, 1e-3f);
    world.unloadScene();
}

} // namespace
} // namespace engine::test
