// What the level's map camera draws: the ground, trees and icons, but not the grass, whose tufts
// would be single specks there (and cost as much to set up as in the main view).
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

bool sees(const GameObject& camera, const GameObject& object) {
    const auto* c = camera.getComponent<Camera>();
    return c != nullptr && (c->cullingMask_ & (1 << object.layer())) != 0;
}

} // namespace

TEST(GameMapLayers, TheMapLeavesOutOnlyTheGrass) {
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    ASSERT_TRUE(runtime.scenes().loadNow("MainScene"));
    World& world = runtime.world();
    GameObject* map = world.findByPath("minimap/MinimapCamera");
    GameObject* main = world.find("MainCamera");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* object;
        bool onMap;
        bool inView;
    };
    const Case cases[] = {
        {"Grass", false, true},
        {"Forest", true, true},
        {"Rocks", true, true},
        {"Ground", true, true},
        {"minimap/MinimapCamera/PlayerCircle", true, false},
    };
    for (const Case& c : cases) {
        GameObject* o = world.findByPath(c.object);
        ASSERT_NE(o, nullptr) << c.object;
        EXPECT_EQ(sees(*map, *o), c.onMap) << c.object;
        EXPECT_EQ(sees(*main, *o), c.inView) << c.object;
    }
}
