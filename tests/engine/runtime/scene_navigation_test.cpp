/*
 * Loads scenes from JSON files and checks the navigation mesh and the physics settings that the
 * Runtime makes of them. Each test writes its scenes through ContentDir, points a Runtime at that
 * folder and loads them by name. The mesh is looked at after a frame has run, because frames are
 * what build it from the static colliders. ContentDir is declared before the Runtime, so the
 * folder outlives it.
 */
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/physics_nav_source.h"
#include "engine/runtime/runtime.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A content folder of its own, removed again at the end.
struct ContentDir {
    std::filesystem::path root;
    ContentDir() {
        // The running test's name keeps the folders of different tests apart. A ContentDir has to
        // be made inside a test, since there is no current test info outside one.
        root = std::filesystem::temp_directory_path() /
               ("prowl_nav_scene_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    ~ContentDir() { std::filesystem::remove_all(root); }
    void scene(const std::string& name, const nlohmann::json& doc) const {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a test loads it.
        std::ofstream(root / "scenes" / (name + ".json")) << doc.dump();
    }
};

// 41 x 41 m of gently rolling terrain at (-20, 0, -20), a wall across the middle and an agent on
// the south side.
nlohmann::json terrainScene() {
    std::vector<float> heights;
    for (int z = 0; z < 41; ++z) {
        for (int x = 0; x < 41; ++x) {
            // Rows run along x, so a sample's index is z * 41 + x. The height depends on x alone,
            // and sample x lies at world x - 20: at world x = 0 it is 0.3 * sin(4), about -0.23.
            // The walking test works out the ground height from the same formula.
            heights.push_back(0.3f * std::sin(static_cast<float>(x) * 0.2f));
        }
    }
    // The wall covers x from -15 to 15 on ground that reaches from -20 to 20, which leaves a gap
    // of 5 m at each end. The trigger zone spans the whole width at z from 9 to 11, so a path
    // along z = 10 runs inside it.
    return {
        {"layers", {"Default", "Creature"}},
        {"navigation", {{"agentRadius", 0.4}, {"agentHeight", 1.6}}},
        {"objects",
         {
             {{"name", "Ground"},
              {"position", {-20, 0, -20}},
              {"components",
               {{{"type", "TerrainCollider"},
                 {"width", 41},
                 {"depth", 41},
                 {"cellSize", 1.0},
                 {"heights", heights}}}}},
             {{"name", "Wall"},
              {"position", {0, 1.5, 0}},
              {"components", {{{"type", "BoxCollider"}, {"size", {30, 3, 1}}}}}},
             {{"name", "Zone"},
              {"position", {0, 1, 10}},
              {"components",
               {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {40, 2, 2}}}}}},
             {{"name", "Deer"},
              {"layer", "Creature"},
              {"position", {0, 0, -10}},
              {"components", {{{"type", "NavMeshAgent"}, {"speed", 6.0}}}}},
         }},
    };
}

TEST(SceneNavigation, TerrainAndStaticCollidersFromTheSceneFileGiveANavMesh) {
    ContentDir dir;
    dir.scene("Valley", terrainScene());
    RuntimeOptions options;
    options.contentRoot = dir.root;
    Runtime runtime(options);
    // Made before the load, so it catches messages from both the load and the first frame.
    LogCapture logs;
    ASSERT_TRUE(runtime.scenes().loadNow("Valley"));
    runtime.frame(1.0f / 60.0f);
    const NavMesh& mesh = runtime.navigation().mesh();
    ASSERT_TRUE(mesh.ready()) << (logs.lines().empty() ? "" : logs.lines().back());
    EXPECT_FALSE(logs.contains("mesh not built"));
    EXPECT_NEAR(mesh.settings().agentRadius, 0.4f, 1e-6f);

    // The wall is in the mesh: the way north goes round one of its ends.
    NavPath path = mesh.findPath({0, 0, -10}, {0, 0, 10});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Straight through would be 20 m. Round an end of the wall at x = 15 it is at least twice the
    // distance from (0, -10) to (15, 0), about 36 m, so 30 separates the two.
    EXPECT_GT(path.length(), 30.0f);
    // The trigger zone is not: a path along it stays straight.
    NavPath along = mesh.findPath({-15, 0, 10}, {15, 0, 10});
    ASSERT_EQ(along.status, NavPathStatus::Complete);
    EXPECT_NEAR(along.length(), 30.0f, 1.0f);

    // The agent walks round the wall, kept on the terrain.
    GameObject* deer = runtime.world().find("Deer");
    ASSERT_NE(deer, nullptr);
    auto* agent = deer->getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({0, 0, 10}));
    // Gives the agent 20 simulated seconds. At 6 m/s the way round takes about 6, so the limit
    // only ends a walk that got stuck.
    for (int i = 0; i < 60 * 20 && !agent->arrived(); ++i) {
        runtime.frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(agent->arrived());
    Vec3 p = deer->transform().position();
    EXPECT_NEAR(p.z, 10.0f, 0.6f);
    // Adding 20 turns world x back into the sample position used in terrainScene.
    EXPECT_NEAR(p.y, 0.3f * std::sin((p.x + 20.0f) * 0.2f), 0.25f);
}

// A quest change loads the open scene again; the physics world then hands its bodies out in
// another order, yet the mesh must come from the same input and be kept, not built again.
TEST(SceneNavigation, ReloadingTheSceneGivesTheSameInputAndKeepsTheMesh) {
    ContentDir dir;
    nlohmann::json doc = terrainScene();
    for (int i = 0; i < 4; ++i) {
        doc["objects"].push_back(
            {{"name", "Rock" + std::to_string(i)},
             {"position", {-12 + 7 * i, 0.5, -6}},
             {"components", {{{"type", "BoxCollider"}, {"size", {1 + i, 1, 1}}}}}});
    }
    dir.scene("Valley", doc);
    RuntimeOptions options;
    options.contentRoot = dir.root;
    Runtime runtime(options);
    // Reads the same physics world as the runtime's navigation, so the test can see the input for
    // itself after each load.
    const PhysicsNavSource source(runtime.physics().physics());

    std::vector<Vec3> firstInput;
    // Kept to compare addresses: a mesh built again would sit behind another Impl.
    const NavMesh::Impl* firstMesh = nullptr;
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        ASSERT_TRUE(runtime.scenes().loadNow("Valley"));
        runtime.frame(1.0f / 60.0f);
        ASSERT_TRUE(runtime.navigation().mesh().ready());
        NavMeshBuildInput input;
        source.collectNavGeometry(input);
        // The first load sets the reference for the two that follow.
        if (load == 0) {
            firstInput = input.vertices;
            firstMesh = runtime.navigation().mesh().impl();
            continue;
        }
        // Compares element by element and exactly, so the order of the vertices counts as well as
        // their values.
        EXPECT_EQ(input.vertices, firstInput);
        EXPECT_EQ(runtime.navigation().mesh().impl(), firstMesh);
    }
}

TEST(SceneNavigation, ASceneWithoutGroundSaysSoOnceAndALaterGroundBuildsTheMesh) {
    ContentDir dir;
    dir.scene("Empty", {{"objects", nlohmann::json::array()}});
    RuntimeOptions options;
    options.contentRoot = dir.root;
    Runtime runtime(options);
    LogCapture logs;
    ASSERT_TRUE(runtime.scenes().loadNow("Empty"));
    // Several frames go by without ground, yet the message may appear once, not once a frame.
    for (int i = 0; i < 5; ++i) {
        runtime.frame(1.0f / 60.0f);
    }
    EXPECT_FALSE(runtime.navigation().mesh().ready());
    EXPECT_EQ(logs.count("mesh not built"), 1u);
    // Ground that arrives after the load (a generated terrain) is picked up on the next frame.
    GameObject& ground = runtime.world().createObject("Ground");
    // Goes straight into the world with no scene load, so a frame has to notice the new collider
    // by itself.
    ground.addComponent<BoxCollider>().setSize({40, 1, 40});
    runtime.frame(1.0f / 60.0f);
    EXPECT_TRUE(runtime.navigation().mesh().ready());
}

TEST(SceneNavigation, EachSceneGetsItsOwnLayerTable) {
    ContentDir dir;
    dir.scene("Strict", nlohmann::json::parse(R"({"layers": ["Default", "Player", "Water"],
        "physics": {"ignore": [["Player", "Water"]], "gravity": [0, -5, 0]}, "objects": []})"));
    dir.scene("Open", nlohmann::json::parse(
                          R"({"layers": ["Default", "Player", "Water"], "objects": []})"));
    RuntimeOptions options;
    options.contentRoot = dir.root;
    Runtime runtime(options);
    // Taken once and used after both loads, so the layer table and gravity must change within this
    // same physics world.
    PhysicsWorld& physics = runtime.physics().physics();
    ASSERT_TRUE(runtime.scenes().loadNow("Strict"));
    // Layer numbers follow the order of the scene's list: Default is 0, Player 1 and Water 2.
    EXPECT_FALSE(physics.layers().collides(1, 2));
    EXPECT_FLOAT_EQ(physics.gravity().y, -5.0f);
    ASSERT_TRUE(runtime.scenes().loadNow("Open"));
    // The second scene has the same layers but no "physics" section, so both the ignored pair and
    // the gravity of the first must be gone.
    EXPECT_TRUE(physics.layers().collides(1, 2));
    EXPECT_EQ(physics.layers().index("Water"), 2);
    EXPECT_FLOAT_EQ(physics.gravity().y, -9.81f);
}

} // namespace
