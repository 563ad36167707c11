// A herd of the game's deer, steered by the real crowd across hills between trunks and boulders:
// every animal gets where it was sent, never stands inside an obstacle, and keeps its feet on
// the ground, uphill and down.
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/prop_scatter.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"
#include "game/creatures/weak_ai.h"
#include "game/state/class_wide.h"
#include "support/temp_content_folder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kHerd = 6;
constexpr float kFrame = 1.0f / 30.0f;

std::string herdScene() {
    std::string herd;
    for (int i = 0; i < kHerd; ++i) {
        herd += R"(, {"name": "Deer)" + std::to_string(i) +
                R"(", "template": "Deer", "position": [)" +
                std::to_string(-5.0f + 2.0f * static_cast<float>(i)) + ", 0, -30]}";
    }
    return R"({
  "layers": ["Default", "Obstacles"],
  "objects": [
    {"name": "Ground", "components": [{"type": "Terrain", "generator": "hills", "size": 90,
      "cellSize": 2, "height": 14, "seed": 4}]},
    {"name": "Forest", "layer": "Obstacles", "components": [{"type": "PropScatter",
      "collider": "trunk", "colliderRadius": 0.3, "colliderHeight": 4, "count": 80,
      "area": [-14, -18, 14, 18], "meshes": ["pine:0"], "scale": [0.8, 1.3], "seed": 3,
      "spacing": 3.2}]},
    {"name": "Rocks", "layer": "Obstacles", "components": [{"type": "PropScatter",
      "collider": "rock", "colliderRadius": 0.45, "count": 20, "area": [-14, -18, 14, 18],
      "meshes": ["rock:1"], "scale": [0.8, 2.2], "seed": 5, "spacing": 5, "sink": 0.15}]})" +
           herd + "]}";
}

TEST(HerdRoundObstacles, EveryDeerArrivesOutsideTrunksAndRocksWithItsFeetOnTheSlope) {
    test_support::TempContentFolder content("herd");
    content.writeScene("Herd", herdScene());
    MemorySettingsStore store;
    RuntimeOptions options;
    options.contentRoot = content.root();
    options.settings = &store;
    Runtime runtime(options);
    ASSERT_TRUE(runtime.scenes().loadNow("Herd"));
    World& world = runtime.world();
    auto* terrain = world.findObjectOfType<Terrain>();
    auto* physics = world.services().get<PhysicsWorld>();
    ASSERT_TRUE(terrain && physics);
    ASSERT_GT(world.find("Forest")->getComponent<PropScatter>()->instances().size(), 30u);
    const std::uint32_t obstacles = 1u << 1;

    std::vector<NavMeshAgent*> herd;
    for (int i = 0; i < kHerd; ++i) {
        GameObject* deer = world.find("Deer" + std::to_string(i));
        ASSERT_TRUE(deer);
        // Sent by the test, not by their own wandering.
        deer->getComponent<game::WeakAI>()->setEnabled(false);
        herd.push_back(deer->getComponent<NavMeshAgent>());
    }
    for (int i = 0; i < 600 && !herd.front()->placed(); ++i) {
        runtime.frame(kFrame);
    }
    std::vector<Vec3> goals;
    for (int i = 0; i < kHerd; ++i) {
        NavMeshAgent* a = herd[static_cast<std::size_t>(i)];
        ASSERT_TRUE(a->placed()) << i;
        a->resume();
        a->setSpeed(4.0f);
        a->setStoppingDistance(0.5f);
        goals.push_back({4.0f - 1.5f * static_cast<float>(i), 0.0f, 30.0f});
        ASSERT_TRUE(a->setDestination(goals.back()));
    }

    float worstInAir = 0.0f, worstSunk = 0.0f, steepest = 0.0f;
    int inside = 0;
    for (int f = 0; f < 30 * 40; ++f) {
        runtime.frame(kFrame);
        for (NavMeshAgent* a : herd) {
            const Vec3 p = a->transform().position();
            const float above = p.y - terrain->heightAt(p.x, p.z);
            worstInAir = std::max(worstInAir, above);
            worstSunk = std::max(worstSunk, -above);
            const float slope =
                std::abs(terrain->heightAt(p.x + 0.5f, p.z) - terrain->heightAt(p.x - 0.5f, p.z)) +
                std::abs(terrain->heightAt(p.x, p.z + 0.5f) - terrain->heightAt(p.x, p.z - 0.5f));
            steepest = std::max(steepest, slope);
            // The body's lower half, a little slimmer than its radius.
            const float r = a->radius();
            if (!physics->overlapSphere(p + Vec3(0.0f, r + 0.1f, 0.0f), 0.8f * r, obstacles)
                     .empty()) {
                ++inside;
            }
        }
    }
    EXPECT_EQ(inside, 0) << "animal-frames inside a trunk or a rock";
    EXPECT_LT(worstInAir, 0.08f) << "floating";
    EXPECT_LT(worstSunk, 0.08f) << "sunk into the ground";
    EXPECT_GT(steepest, 0.15f) << "the path crosses sloping ground";
    for (int i = 0; i < kHerd; ++i) {
        Vec3 d = herd[static_cast<std::size_t>(i)]->transform().position() -
                 goals[static_cast<std::size_t>(i)];
        d.y = 0.0f;
        EXPECT_LT(glm::length(d), 1.5f) << "deer " << i << " did not arrive";
    }
}

} // namespace
