/*
 * Checks the agent component against a live world: the navigation system is installed in the
 * world, geometry is handed to it, and world.step then builds the mesh, places the agents and
 * writes their movement to their objects' transforms. Calls made before that first step are kept
 * until the agent is placed. The tests also cover fields and settings read from scene data, agents
 * leaving and joining the crowd, its growth, and steering seen from near and far.
 */
#include "engine/core/load_context.h"
#include "engine/core/registry.h"
#include "engine/core/scene_sections.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "nav_test_scenes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace navtest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class NavMeshAgentTest : public ::testing::Test {
protected:
    // Declared before the world so the world, and its agents, go first.
    NavigationSystem nav;
    World world;

    // The system must be installed before any agent is spawned or the world is stepped, as the
    // tests reach it only through this world.
    void SetUp() override { nav.install(world); }

    NavMeshAgent& spawn(const Vec3& at, const char* name = "leopard") {
        GameObject& o = world.createObject(name);
        // The position is set before the component is added, so the agent starts out from there
        // and not from the origin.
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }

    // Steps frames until the agent arrives or the time runs out.
    void walk(NavMeshAgent& a, float seconds, const std::function<void(const Vec3&)>& each = {}) {
        // Arrival is tested before the step, so a walk that has ended costs no frame. The callback
        // sees the object's transform, not the crowd's own position.
        for (float t = 0.0f; t < seconds && !a.arrived(); t += kFrame) {
            world.step(kFrame);
            if (each)
                each(a.transform().position());
        }
    }
};

} // namespace

TEST_F(NavMeshAgentTest, WalksItsObjectUpTheRampAndFacesTheWay) {
    nav.setBuildInput(rampScene());
    NavMeshAgent& a = spawn({0, 0, 0});
    a.setStoppingDistance(1.0f);
    // Asked before the mesh exists: taken up once the agent is placed.
    EXPECT_TRUE(a.setDestination({0, 3, 25}));
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(a.placed());
    // The first step builds the mesh, places the agent and finds the path for the goal that was
    // waiting.
    world.step(kFrame);
    ASSERT_TRUE(a.placed());
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 20.0f);
    walk(a, 2.0f);
    EXPECT_GT(a.velocity().z, 1.0f);
    // Over 0.9 along z means the object faces within about 26 degrees of its way.
    EXPECT_GT((a.transform().rotation() * kForward).z, 0.9f);
    walk(a, 30.0f, [](const Vec3& p) {
        EXPECT_NEAR(p.y, std::clamp((p.z - 10.0f) * 0.3f, 0.0f, 3.0f), 0.3f) << "at z " << p.z;
    });
    ASSERT_TRUE(a.arrived());
    const Vec3 p = a.transform().position();
    // The agent must halt about its stopping distance short of the goal: 0.7 to 1.3 m away on the
    // ground plane.
    EXPECT_NEAR(glm::length(Vec2(p.x, p.z - 25.0f)), 1.0f, 0.3f);
    EXPECT_NEAR(p.y, 3.0f, 0.3f);
}

TEST_F(NavMeshAgentTest, WarpAndMovesByHandAreFollowed) {
    nav.setBuildInput(wallScene());
    NavMeshAgent& a = spawn({0, 0, -10});
    // The agent has to be placed on the mesh before it can be warped.
    world.step(kFrame);
    ASSERT_TRUE(a.warp({8, 1, 12}));
    // Read with no step in between: a warp moves the object at once, and the point 1 m up has come
    // down to the ground.
    EXPECT_NEAR(glm::length(a.transform().position() - Vec3(8, 0, 12)), 0.0f, 0.2f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.warp({900, 0, 0}));

    // Game code moves the object mid-walk: the agent carries on from the new spot.
    a.setDestination({-8, 0, 12});
    for (int i = 0; i < 20; ++i)
        world.step(kFrame);
    a.transform().setPosition({0, 0, 15});
    world.step(kFrame);
    // The walk ran along z = 12, so staying near 15 shows the step took up the new position
    // instead of putting the object back.
    EXPECT_NEAR(a.transform().position().z, 15.0f, 0.2f);
    EXPECT_TRUE(a.hasPath());
    walk(a, 10.0f);
    EXPECT_TRUE(a.arrived());
    EXPECT_NEAR(a.transform().position().x, -8.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, StoppedAgentHoldsUntilResumed) {
    nav.setBuildInput(wallScene());
    NavMeshAgent& a = spawn({-5, 0, 5});
    a.setDestination({5, 0, 5});
    for (int i = 0; i < 15; ++i)
        world.step(kFrame);
    a.stop();
    // A second to brake; after it the position must hold exactly, with no tolerance for drift.
    for (int i = 0; i < 60; ++i)
        world.step(kFrame);
    const Vec3 held = a.transform().position();
    world.step(kFrame);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_TRUE(a.isStopped());
    a.resume();
    walk(a, 10.0f);
    EXPECT_TRUE(a.arrived());
}

TEST_F(NavMeshAgentTest, NoMeshNearTheGoalMeansNoPath) {
    nav.setBuildInput(islandScene());
    NavMeshAgent& a = spawn({0, 0, 0});
    world.step(kFrame);
    // Refused at once because the mesh exists by now. Asked before the mesh is built, as in the
    // ramp test, a goal is accepted and waits.
    EXPECT_FALSE(a.setDestination({900, 0, 0}));
    world.step(kFrame);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.pathStatus(), NavPathStatus::NoPath);
    EXPECT_EQ(a.remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, RemovedAgentsLeaveTheCrowd) {
    nav.setBuildInput(islandScene());
    NavMeshAgent& a = spawn({0, 0, 0}, "a");
    spawn({2, 0, 0}, "b");
    world.step(kFrame);
    ASSERT_EQ(nav.crowd()->agentCount(), 2);
    // Switching an object off or on changes the count with no step between. The destroyed object
    // further down gets a step before it is counted.
    a.gameObject().setActive(false);
    EXPECT_EQ(nav.crowd()->agentCount(), 1);
    a.gameObject().setActive(true);
    EXPECT_EQ(nav.crowd()->agentCount(), 2);
    world.destroy(a.gameObject());
    world.step(kFrame);
    EXPECT_EQ(nav.crowd()->agentCount(), 1);
}

TEST_F(NavMeshAgentTest, SceneFileFieldsAndSettings) {
    const TypeInfo* type = ComponentRegistry::instance().find("NavMeshAgent");
    ASSERT_NE(type, nullptr);
    GameObject& o = world.createObject("x");
    auto& a = o.addComponent<NavMeshAgent>();
    LoadContext ctx;
    const nlohmann::json fields = {{"speed", 5.0}, {"stoppingDistance", 1.5}, {"radius", 0.3}};
    // Fields are looked up by name and read through the registry, so a renamed or unregistered
    // field fails here.
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* f = type->findField(name);
        ASSERT_NE(f, nullptr) << name;
        f->read(a, value, ctx);
    }
    EXPECT_FLOAT_EQ(a.speed(), 5.0f);
    EXPECT_FLOAT_EQ(a.stoppingDistance(), 1.5f);
    EXPECT_FLOAT_EQ(a.radius(), 0.3f);

    const SceneSection* section = SceneSections::instance().find("navigation");
    ASSERT_NE(section, nullptr);
    const auto good = nlohmann::json::parse(
        R"({"agentRadius":0.5,"agentHeight":2,"agentMaxClimb":0.6,"agentMaxSlope":40})");
    EXPECT_NO_THROW(section->check(good, ctx));
    EXPECT_THROW(section->check(nlohmann::json::parse(R"({"agentRadius":-1})"), ctx), ContentError);
    // check only judges the values, throwing ContentError on bad ones; apply is what changes the
    // settings, reaching the system through the world it is installed in.
    section->apply(world, good);
    EXPECT_FLOAT_EQ(nav.settings().agentMaxClimb, 0.6f);
    EXPECT_FLOAT_EQ(nav.settings().agentMaxSlope, 40.0f);
}

TEST_F(NavMeshAgentTest, CrowdGrowsToHoldEveryAgent) {
    nav.setBuildInput(wallScene());
    // Rows of 30, spaced 1.2 m apart. Agent 31 stands at x = -16.8, z = -16.8, and the last, 379,
    // at z = -3.6, so all are on the near side of the wall at z = 0.
    const auto at = [](int i) {
        return Vec3{-18.0f + static_cast<float>(i % 30) * 1.2f, 0.0f,
                    -18.0f + static_cast<float>(i / 30) * 1.2f};
    };
    // Some there when the mesh is built, the rest spawned into a crowd already full.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 250; ++i) {
        agents.push_back(&spawn(at(i)));
    }
    world.step(kFrame);
    ASSERT_NE(nav.crowd(), nullptr);
    // Given before the crowd has to grow, so the last check can tell whether a goal survives the
    // growth.
    agents.front()->setDestination({0, 0, 15});
    for (int i = 250; i < 380; ++i) {
        agents.push_back(&spawn(at(i)));
    }
    world.step(kFrame);
    EXPECT_EQ(nav.crowd()->agentCount(), 380);
    EXPECT_GE(nav.crowd()->capacity(), 380);
    EXPECT_TRUE(std::all_of(agents.begin(), agents.end(),
                            [](const NavMeshAgent* a) { return a->placed(); }));
    EXPECT_TRUE(agents.front()->hasPath()) << "heading on after the crowd grew";
}

TEST_F(NavMeshAgentTest, FarAgentsSteerCoarselyAndStillArrive) {
    // Two agents walking head-on past the wall; watched from beside them and from far away.
    for (const Vec3 viewer : {Vec3{0, 0, -10}, Vec3{0, 0, 500}}) {
        // Each viewer gets its own system and world in place of the fixture's. The system is
        // declared first so that the world goes before it.
        NavigationSystem own;
        World w;
        own.install(w);
        own.setBuildInput(wallScene());
        own.setViewer(viewer);
        std::vector<NavMeshAgent*> pair;
        for (const float x : {-10.0f, 10.0f}) {
            GameObject& o = w.createObject("walker");
            o.transform().setPosition({x, 0, -10});
            pair.push_back(&o.addComponent<NavMeshAgent>());
        }
        // A step before the goals are set, so both agents are already placed when they are asked
        // to walk.
        w.step(kFrame);
        pair[0]->setDestination({10, 0, -10});
        pair[1]->setDestination({-10, 0, -10});
        for (int f = 0; f < 600 && !(pair[0]->arrived() && pair[1]->arrived()); ++f) {
            w.step(kFrame);
        }
        EXPECT_TRUE(pair[0]->arrived() && pair[1]->arrived()) << "viewer at z " << viewer.z;
        // The goals are 20 m apart, so a gap over 15 m shows that each agent reached its own side
        // and did not settle where they met.
        EXPECT_GT(glm::length(pair[0]->transform().position() - pair[1]->transform().position()),
                  15.0f);
    }
}
