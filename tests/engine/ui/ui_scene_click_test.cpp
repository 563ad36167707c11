// A button wired in a scene file, clicked through the pointer as a player would.
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "ui_fixture.h"

#include <filesystem>
#include <fstream>

namespace engine::test {
namespace {

struct ClickCounter : Component {
    int total = 0;
    int pings = 0;
    void add(int n) { total += n; }
    void ping() { ++pings; }
};
PROWL_COMPONENT(ClickCounter) {
    t.op("Add", &ClickCounter::add).op("Ping", &ClickCounter::ping);
}

class UiSceneClickTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("prowl-ui-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes/Menu.json") << R"({"objects": [
          {"name": "Counter", "components": [{"type": "ClickCounter"}]},
          {"name": "Gone", "components": [{"type": "ClickCounter"}]},
          {"name": "HUD", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
            {"name": "Play", "components": [
              {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
               "pivot": [1, 0], "anchoredPosition": [-40, 40], "size": [300, 120]},
              {"type": "Image", "colour": [0.2, 0.6, 1, 1]},
              {"type": "Button", "onClick": [
                {"target": "Counter", "component": "ClickCounter", "operation": "Add",
                 "argument": 3},
                {"target": "Gone", "component": "ClickCounter", "operation": "Ping"},
                {"target": "Counter", "component": "ClickCounter", "operation": "Ping"}]}]}
          ]}]})";
        library = std::make_unique<ContentLibrary>(root);
        world.services().provide<ObjectFactory>(library.get());
        scenes = std::make_unique<SceneManager>(world, *library);
        ASSERT_TRUE(scenes->loadNow("Menu"));
        counter = world.find("Counter")->getComponent<ClickCounter>();
    }
    void TearDown() override {
        UiFixture::TearDown();
        scenes.reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<SceneManager> scenes;
    ClickCounter* counter = nullptr;
};

TEST_F(UiSceneClickTest, ClickRunsTheWiredOperationsInOrder) {
    // Bottom-right corner, 40 in from each edge: at 1280 x 720 that is 2/3 of the units.
    setScreen({1280, 720});
    const float s = 720.0f / 1080.0f;
    const Vec2 centre{1280.0f - (40.0f + 150.0f) * s, 720.0f - (40.0f + 60.0f) * s};
    click(centre);
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(counter->pings, 1);

    // A removed target logs one line and the rest of the wiring still runs.
    world.destroy(*world.find("Gone"));
    frame();
    LogCapture logs;
    click(centre);
    EXPECT_EQ(counter->total, 6);
    EXPECT_EQ(counter->pings, 2);
    EXPECT_TRUE(logs.contains("no longer exists"));

    // Just outside the button's corner nothing happens.
    click(centre + Vec2(150.0f * s + 2.0f, 0.0f));
    EXPECT_EQ(counter->total, 6);

    // The layer switched off takes no clicks.
    world.find("HUD")->getComponent<Canvas>()->setEnabled(false);
    click(centre);
    EXPECT_EQ(counter->total, 6);
}

} // namespace
} // namespace engine::test
