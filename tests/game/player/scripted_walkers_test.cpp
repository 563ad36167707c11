#include "../support/stand_in_level.h"
#include "engine/animation/animator.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "game/player/move_to.h"
#include "game/player/player_move.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(ScriptedGlide, GlidesAtOneUnitASecondAndWinsTheSleepLevelOnceOutsideQuestTwo) {
    struct Case {
        int quest;
        int wins;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{15, 1}}) {
        SCOPED_TRACE(c.quest);
        World world;
        auto& level = world.createObject("GameManager").addComponent<game_test::StandInLevel>();
        level.quest = c.quest;
        GameObject& cub = world.createObject("Cub1Double");
        cub.addComponent<Animator>();
        GameObject& goal = world.createObject("Goal");
        goal.transform().setPosition({20, 0, 0});
        auto& glide = world.createObject("Glide").addComponent<game::PlayerMove>();
        glide.Players = cub.handle();
        glide.Targets = goal.handle();
        world.step(0.1f);
        glide.qm = level.handle<game::LevelEvents>();
        // With the step above this makes 69 steps of 0.1 s, so at one unit a second the cub is at
        // x = 6.9, just short of the seven-second win.
        for (int i = 0; i < 68; ++i) {
            world.step(0.1f);
        }
        EXPECT_NEAR(cub.transform().position().x, 6.9f, 0.05f);
        EXPECT_EQ(level.sleepWins, 0) << "not before 7 s";
        // Now 16.9 s in, far beyond the win but still short of the target at 20, so a win repeated
        // while gliding would show in the count.
        for (int i = 0; i < 100; ++i) {
            world.step(0.1f);
        }
        EXPECT_EQ(level.sleepWins, c.wins) << "once per activation";
        // Shown again, the glide may win again.
        glide.setEnabled(false);
        glide.setEnabled(true);
        // Another 7.5 s passes the seven-second mark counted from the new activation. The total of
        // 24.4 s also exceeds the 20 units to the target, so the cub has to have stopped there
        // exactly.
        for (int i = 0; i < 75; ++i) {
            world.step(0.1f);
        }
        EXPECT_EQ(level.sleepWins, 2 * c.wins);
        EXPECT_EQ(cub.transform().position(), Vec3(20, 0, 0)) << "it stops at the target";
    }
}

// The walker on the shipped arena's navigation.
TEST(ScriptedWalker, FarFromItsGoalItIsPlacedThereAtOnceNearItWalks) {
    struct Case {
        float away;
        bool placed;
    };
    // These distances place the switch from walking to placing somewhere between 8 and 30.5 units,
    // without fixing it more closely.
    for (const Case c : {Case{35.0f, true}, Case{30.5f, true}, Case{8.0f, false}}) {
        SCOPED_TRACE(c.away);
        MemorySettingsStore store;
        RuntimeOptions options;
        options.settings = &store;
        Runtime runtime(options);
        ASSERT_TRUE(runtime.scenes().loadNow("CombatArena"));
        World& world = runtime.world();
        GameObject& goal = world.createObject("Goal");
        goal.transform().setPosition({0, 0, 0});
        GameObject& walker = world.createObject("Walker");
        // Kept inactive until position, stopping distance and goal are set, so the walker does not
        // wake half configured.
        walker.setActive(false);
        walker.transform().setPosition({c.away, 0, 0});
        auto& agent = walker.addComponent<NavMeshAgent>();
        agent.setStoppingDistance(0.5f);
        walker.addComponent<game::MoveTo>().goal = goal.handle();
        walker.setActive(true);
        runtime.frame(1.0f / 30.0f);
        runtime.frame(1.0f / 30.0f);
        const Vec3 at = walker.transform().position();
        // Height is left out because the goal sits at y = 0 whatever the arena's ground does
        // there.
        const float left = glm::length(Vec3(at.x, 0, at.z));
        if (c.placed) {
            EXPECT_LT(left, 1.0f);
        } else {
            // Two frames are only a fifteenth of a second, so a walker starting 8 units away must
            // still have more than 6 to go.
            EXPECT_GT(left, 6.0f);
        }
    }
}

} // namespace
