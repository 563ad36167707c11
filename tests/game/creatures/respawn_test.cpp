#include "game/combat/combat_world.h"
#include "game/creatures/bear_walk_script.h"
#include "game/creatures/respawn_monster_c.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;

namespace {

struct Respawn : testing::Test, CombatWorld {
    game::RespawnMonsterC& spawner(const std::string& pointName = "SpawnPoint") {
        auto& o = object("Respawner");
        o.setActive(false);
        auto& r = o.addComponent<game::RespawnMonsterC>();
        r.enemy = tmpl("Deer", nlohmann::json::object());
        r.pointName = pointName;
        o.setActive(true);
        return r;
    }
};

TEST_F(Respawn, WithoutSpawnPointsNothingComesAndTheSpawnerGoesAfterFourSeconds) {
    auto handle = spawner().gameObject().handle();
    seconds(3.9);
    EXPECT_TRUE(handle);
    seconds(0.2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.find("Deer"), nullptr);
    EXPECT_EQ(world.find("Deer(Clone)"), nullptr);
}

TEST_F(Respawn, TheAnimalComesNamedLikeItsTemplateOnThePositiveSideOfAPoint) {
    const Vec3 points[] = {{100, 4, -50}, {-60, 5, 200}};
    for (const Vec3& p : points) {
        object("SpawnPoint", p, "SpawnPoint");
    }
    for (int i = 0; i < 12; ++i) {
        auto handle = spawner().gameObject().handle();
        seconds(2.9);
        EXPECT_EQ(world.find("Deer"), nullptr);
        seconds(0.2);
        auto* deer = world.find("Deer");
        ASSERT_NE(deer, nullptr) << "named exactly like the template";
        const Vec3 at = deer->transform().position();
        bool near = false;
        for (const Vec3& p : points) {
            const Vec3 d = at - p;
            near |= d.x >= 0 && d.x <= 10 && d.z >= 0 && d.z <= 10 && d.y == 0;
        }
        EXPECT_TRUE(near) << at.x << " " << at.z;
        EXPECT_TRUE(handle);
        seconds(1.1);
        EXPECT_FALSE(handle) << "gone a second after";
        world.destroy(*deer);
        frame();
    }
}

TEST_F(Respawn, TheScriptedWalkerStopsAfterFiveSecondsShortOfAFarTarget) {
    auto& walker = object("DeathBearModel", {0, 0, 0});
    auto& goal = object("Goal", {0, 0, 8});
    auto& script = object("DeathBear");
    script.setActive(false);
    auto& walk = script.addComponent<game::BearWalkScript>();
    walk.Players = walker.handle();
    walk.Targets = goal.handle();
    script.setActive(true);
    seconds(2.5);
    EXPECT_NEAR(walker.transform().position().z, 2.5f, 0.05f);
    seconds(3.0);
    EXPECT_FALSE(walk.p);
    const float stopped = walker.transform().position().z;
    EXPECT_NEAR(stopped, 5.0f, 0.05f);
    seconds(2.0);
    EXPECT_EQ(walker.transform().position().z, stopped);
}

} // namespace
