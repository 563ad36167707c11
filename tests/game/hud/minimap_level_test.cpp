// The level's minimap as shipped: marks taken by the quest's hostile animals, the "m" key, and the
// map frozen once the player has died.
#include "engine/render/mesh_renderer.h"
#include "game/hud/minimap_mark.h"
#include "game/quest/level_fixture.h"
#include "game/quest/quest_manager.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using quest_test::Level;

// Drops the height: marks and the map camera hang at heights of their own, so comparing whole
// positions with an animal's would fail even when they sit straight above it.
engine::Vec2 ground(const engine::GameObject& o) {
    const engine::Vec3 p = o.transform().position();
    return {p.x, p.z};
}

TEST(LevelMinimap, MarksFollowTheQuestsHostileAnimalsEachTheirOwn) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    ASSERT_TRUE(level.loaded);
    level.frames(4);
    std::set<const engine::GameObject*> followed;
    game::MinimapMark* anyMark = nullptr;
    for (auto* o : level.world().findWithTag("Mark")) {
        auto* mark = o->getComponent<game::MinimapMark>();
        ASSERT_NE(mark, nullptr) << o->name();
        auto* animal = mark->target.get();
        // A mark with no target must also be undrawn, so the loop accepts marks that are still
        // free and checks just their renderer before skipping them.
        EXPECT_EQ(o->getComponent<engine::MeshRenderer>()->enabled(), animal != nullptr)
            << o->name();
        if (!animal) {
            continue;
        }
        EXPECT_EQ(o->name(), animal->name() + "Mark");
        EXPECT_EQ(ground(*o), ground(*animal)) << o->name();
        // insert reports false in second when the animal is already in the set, which is how two
        // marks sharing one target are caught.
        EXPECT_TRUE(followed.insert(animal).second) << "two marks on one " << animal->name();
        anyMark = mark;
    }
    EXPECT_GE(followed.size(), 3u) << "the quest's wild dogs";
    ASSERT_NE(anyMark, nullptr);

    engine::GameObject& dog = *anyMark->target.get();
    level.world().destroy(dog);
    const engine::Vec2 lastSeen = ground(dog);
    level.frames(2);
    EXPECT_EQ(ground(anyMark->gameObject()), lastSeen) << "stays where its animal was";
    EXPECT_FALSE(anyMark->getComponent<engine::MeshRenderer>()->enabled());
}

TEST(LevelMinimap, FollowsTheLeopardSwitchesWithMAndFreezesAtDeath) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    ASSERT_TRUE(level.loaded);
    level.frames(3);
    engine::GameObject& cat = level.at("SnowLeopard");
    engine::GameObject& mapCamera = level.at("minimap/MinimapCamera");
    // The camera can close just a part of the gap in one frame, depending on its damping, so half
    // a unit of lag is allowed.
    EXPECT_NEAR(glm::length(ground(mapCamera) - ground(cat)), 0.0f, 0.5f);

    level.frameWithKey("m");
    EXPECT_FALSE(mapCamera.activeSelf());
    level.frameWithKey("m");
    EXPECT_TRUE(mapCamera.activeSelf());

    // Death is set before the cat is moved: a map still following would leave frozenAt once the
    // cat jumps 30 units, so exact equality shows that it has stopped.
    level.qm().death = true;
    const engine::Vec2 frozenAt = ground(mapCamera);
    cat.transform().setPosition(cat.transform().position() + engine::Vec3(30, 0, 0));
    level.frames(3);
    EXPECT_EQ(ground(mapCamera), frozenAt);
}

} // namespace
