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
    world.unloadScene();
}

} // namespace
} // namespace engine::test
