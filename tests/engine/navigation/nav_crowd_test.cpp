/*
 * Runs agents over small meshes with a fixed step and checks how they path, arrive, stop, warp,
 * get shoved, share space and skip updates. The usual flow is to build a mesh, make a crowd over
 * it, add an agent, give it a destination and then call update, which is when the path is found
 * and the agent moves. State is read back by agent id between updates, so what a call does at once
 * can be told apart from what waits for the next update.
 */
#include "engine/core/log.h"
#include "engine/navigation/nav_crowd.h"
#include "nav_test_scenes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;
using namespace navtest;

namespace {

// Sixty updates make one second, so the loop counts below read as time: 120 updates are two
// seconds.
constexpr float kStep = 1.0f / 60.0f;

// The mesh is declared before the crowd made from it, so it is destroyed after the crowd.
struct CrowdScene {
    NavMesh mesh;
    std::unique_ptr<NavCrowd> crowd;

    explicit CrowdScene(const NavMeshBuildInput& in) {
        // The mesh must be built before the crowd is made from it. This is EXPECT because ASSERT
        // cannot be used in a constructor; the 16 is the crowd's capacity.
        EXPECT_TRUE(mesh.build(in, {}));
        crowd = std::make_unique<NavCrowd>(mesh, 16);
    }

    // Steps until the agent arrives or the time runs out; returns the seconds taken.
    float run(int id, float seconds, const std::function<void(Vec3)>& each = {}) {
        // Arrival is tested before each update, so an agent that has already arrived takes no step
        // and gives 0. Calls made straight after setDestination therefore count on arrived() being
        // false while the path is pending.
        float t = 0.0f;
        for (; t < seconds && !crowd->arrived(id); t += kStep) {
            crowd->update(kStep);
            if (each)
                each(crowd->position(id));
        }
        return t;
    }
};

} // namespace

TEST(NavCrowd, ArrivesWithinStoppingDistance) {
    for (float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        CrowdScene scene(wallScene());
        NavAgentParams p;
        p.stoppingDistance = stopping;
        const int id = scene.crowd->addAgent({0, 0, -10}, p);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(scene.crowd->setDestination(id, {0, 0, 10}));
        // The request is only queued here: until the next update the path is pending and its
        // length unknown, which reads as infinity rather than zero.
        EXPECT_TRUE(scene.crowd->pathPending(id));
        EXPECT_TRUE(std::isinf(scene.crowd->remainingDistance(id)));
        scene.crowd->update(kStep);
        EXPECT_FALSE(scene.crowd->pathPending(id));
        EXPECT_TRUE(scene.crowd->hasPath(id));
        EXPECT_EQ(scene.crowd->pathStatus(id), NavPathStatus::Complete);
        // Straight through the wall would be 20 m. Round its end, near x = 15.5, it is about 2 *
        // 18.4 = 36.9 m, so anything over 36 means the path goes round.
        EXPECT_GT(scene.crowd->remainingDistance(id), 36.0f);

        scene.run(id, 30.0f, [](Vec3 p) { EXPECT_NEAR(p.y, 0.0f, 0.25f); });
        ASSERT_TRUE(scene.crowd->arrived(id));
        // Let it come to rest: it may coast a little past the stopping distance, not beyond.
        for (int i = 0; i < 120; ++i)
            scene.crowd->update(kStep);
        const Vec3 at = scene.crowd->position(id);
        // Measured on the ground plane, so the small gap in height between mesh and ground does
        // not count.
        const float left = glm::length(Vec2(at.x, at.z - 10.0f));
        EXPECT_LE(left, stopping + 0.1f);
        // With a stopping distance of 2 the agent must rest between 1.7 and 2.1 m from the goal.
        // With 0 this lower bound is -0.3 and cannot fail, leaving the upper bound to decide.
        EXPECT_GE(left, stopping - 0.3f);
        EXPECT_LT(glm::length(scene.crowd->velocity(id)), 0.05f);
        EXPECT_LE(scene.crowd->remainingDistance(id), stopping + 0.1f);
    }
}

TEST(NavCrowd, WalksUpTheRampOnTheSurface) {
    CrowdScene scene(rampScene());
    const int id = scene.crowd->addAgent({0, 0, 0}, {});
    ASSERT_TRUE(scene.crowd->setDestination(id, {0, 3, 25}));
    // Keeps the greatest height seen, so an agent that ended at the foot of the ramp would fail
    // the last check.
    float highest = 0.0f;
    scene.run(id, 30.0f, [&](Vec3 p) {
        // Ground, then ramp rising 0.3 m per metre, then platform.
        const float surface = std::clamp((p.z - 10.0f) * 0.3f, 0.0f, 3.0f);
        // At z = 15 the ramp is at 1.5 m; at z = 25 the sum gives 4.5 and the clamp holds it to
        // the platform's 3 m.
        EXPECT_NEAR(p.y, surface, 0.3f) << "at z " << p.z;
        highest = std::max(highest, p.y);
    });
    EXPECT_TRUE(scene.crowd->arrived(id));
    EXPECT_NEAR(highest, 3.0f, 0.3f);
}

TEST(NavCrowd, UnreachableGoalEndsAtTheNearestPoint) {
    CrowdScene scene(islandScene());
    const int id = scene.crowd->addAgent({0, 0, 0}, {});
    ASSERT_TRUE(scene.crowd->setDestination(id, {20, 0, 0}));
    scene.crowd->update(kStep);
    EXPECT_TRUE(scene.crowd->hasPath(id));
    EXPECT_EQ(scene.crowd->pathStatus(id), NavPathStatus::Partial);
    scene.run(id, 20.0f);
    // Reaching the end of a partial path counts as arriving. The status stays Partial, so a caller
    // must read it to tell this from reaching the goal.
    EXPECT_TRUE(scene.crowd->arrived(id));
    EXPECT_EQ(scene.crowd->pathStatus(id), NavPathStatus::Partial);
    // The edge is at 9.4; steering keeps part of a radius clear of it.
    EXPECT_NEAR(scene.crowd->position(id).x, 9.0f, 0.4f);
}

TEST(NavCrowd, DestinationOffTheMeshSnapsOrLeavesNoPath) {
    CrowdScene scene(wallScene());
    const int id = scene.crowd->addAgent({0, 0, -10}, {});
    // The goal is 4 m up and 3.6 m past the mesh edge at z = -19.4, still near enough to be
    // accepted. destination() then gives the snapped point, not the one asked for.
    ASSERT_TRUE(scene.crowd->setDestination(id, {0, 4, -23}));
    EXPECT_NEAR(glm::length(scene.crowd->destination(id) - Vec3(0, 0.1f, -19.4f)), 0.0f, 0.3f);

    // A refused goal also drops the earlier one: there is no path, the remaining distance is zero
    // rather than infinite, and the destination falls back to the agent's own position.
    EXPECT_FALSE(scene.crowd->setDestination(id, {900, 0, 0}));
    scene.crowd->update(kStep);
    EXPECT_FALSE(scene.crowd->hasPath(id));
    EXPECT_FALSE(scene.crowd->pathPending(id));
    EXPECT_EQ(scene.crowd->pathStatus(id), NavPathStatus::NoPath);
    EXPECT_EQ(scene.crowd->remainingDistance(id), 0.0f);
    EXPECT_EQ(scene.crowd->destination(id), scene.crowd->position(id));
}

TEST(NavCrowd, WarpMovesAtOnceAndDropsThePath) {
    CrowdScene scene(wallScene());
    const int id = scene.crowd->addAgent({0, 0, -10}, {});
    scene.crowd->setDestination(id, {0, 0, 10});
    // Half a second of walking gives the agent a path and some speed, so the checks after the warp
    // have something to see dropped.
    for (int i = 0; i < 30; ++i)
        scene.crowd->update(kStep);
    // The target is 2 m above the ground and is brought down to the mesh, hence the zero height
    // expected below.
    ASSERT_TRUE(scene.crowd->warp(id, {5, 2, 12}));
    EXPECT_NEAR(glm::length(scene.crowd->position(id) - Vec3(5, 0, 12)), 0.0f, 0.2f);
    EXPECT_FALSE(scene.crowd->hasPath(id));
    EXPECT_EQ(scene.crowd->velocity(id), Vec3(0.0f));
    // One more update shows that nothing left of the old walk carries the agent away from its new
    // place.
    scene.crowd->update(kStep);
    EXPECT_NEAR(glm::length(scene.crowd->position(id) - Vec3(5, 0, 12)), 0.0f, 0.2f);
    EXPECT_FALSE(scene.crowd->warp(id, {900, 0, 0}));
    // Walks on from where it was warped to.
    ASSERT_TRUE(scene.crowd->setDestination(id, {5, 0, 16}));
    scene.run(id, 10.0f);
    EXPECT_TRUE(scene.crowd->arrived(id));
}

TEST(NavCrowd, StopHoldsAndResumeWalksOn) {
    CrowdScene scene(wallScene());
    const int id = scene.crowd->addAgent({-5, 0, 5}, {});
    scene.crowd->setDestination(id, {5, 0, 5});
    for (int i = 0; i < 20; ++i)
        scene.crowd->update(kStep);
    scene.crowd->stop(id);
    // A second is allowed for braking before the position is noted; the next half second must then
    // leave it there.
    for (int i = 0; i < 60; ++i)
        scene.crowd->update(kStep);
    const Vec3 held = scene.crowd->position(id);
    for (int i = 0; i < 30; ++i)
        scene.crowd->update(kStep);
    EXPECT_LT(glm::length(scene.crowd->position(id) - held), 0.01f);
    EXPECT_TRUE(scene.crowd->isStopped(id));
    // The path outlives the stop, which is why resume needs no new destination.
    EXPECT_TRUE(scene.crowd->hasPath(id));
    scene.crowd->resume(id);
    scene.run(id, 10.0f);
    EXPECT_TRUE(scene.crowd->arrived(id));
    EXPECT_NEAR(scene.crowd->position(id).x, 5.0f, 0.1f);
}

TEST(NavCrowd, AgentsComeAndGo) {
    CrowdScene scene(islandScene());
    // A second crowd on the same mesh, with room for two agents, so the third add finds it full.
    NavCrowd small(scene.mesh, 2);
    LogCapture capture;
    EXPECT_EQ(small.addAgent({900, 0, 0}, {}), -1);
    EXPECT_TRUE(capture.contains("no mesh near"));
    const int a = small.addAgent({0, 0, 0}, {});
    const int b = small.addAgent({2, 0, 0}, {});
    EXPECT_EQ(small.addAgent({4, 0, 0}, {}), -1);
    EXPECT_TRUE(capture.contains("crowd is full"));
    small.removeAgent(a);
    EXPECT_FALSE(small.valid(a));
    // An id is dead once its agent is removed, and requests made with it are refused. The freed
    // slot then lets another agent in, while b keeps its own id.
    EXPECT_FALSE(small.setDestination(a, {1, 0, 1}));
    EXPECT_EQ(small.agentCount(), 1);
    EXPECT_GE(small.addAgent({4, 0, 0}, {}), 0);
    EXPECT_TRUE(small.valid(b));

    // This mesh was never built, so the crowd made from it is not ready and takes no agents.
    NavMesh empty;
    NavCrowd none(empty);
    EXPECT_FALSE(none.ready());
    EXPECT_EQ(none.addAgent({0, 0, 0}, {}), -1);
}

TEST(NavCrowd, AgentsDrivenIntoEachOtherStayApartByTheirRadii) {
    // Head on, and one walking into another that stands at its goal; each case also with one or
    // both stepped only every few updates, which must still see and keep clear of the other.
    struct Case {
        Vec3 fromA, toA, fromB, toB;
        float radiusA, radiusB;
        // A stride of 4 steps the agent on one update in four. Cases that leave the strides out
        // get 1, a step on every update.
        int strideA = 1, strideB = 1;
    };
    const Case cases[] = {
        {{-6, 0, -10}, {6, 0, -10}, {6, 0, -10}, {-6, 0, -10}, 0.5f, 0.5f},
        {{-6, 0, -12}, {6, 0, -12}, {6, 0, -11.8f}, {-6, 0, -11.8f}, 0.8f, 0.4f},
        {{-6, 0, -10}, {3, 0, -10}, {3, 0, -10}, {3, 0, -10}, 0.6f, 0.6f},
        {{-6, 0, -10}, {6, 0, -10}, {6, 0, -10}, {-6, 0, -10}, 0.5f, 0.5f, 1, 4},
        {{-6, 0, -10}, {6, 0, -10}, {6, 0, -10}, {-6, 0, -10}, 0.5f, 0.5f, 4, 4},
        {{-6, 0, -12}, {6, 0, -12}, {6, 0, -11.8f}, {-6, 0, -11.8f}, 0.8f, 0.4f, 2, 4},
        {{-6, 0, -10}, {3, 0, -10}, {3, 0, -10}, {3, 0, -10}, 0.6f, 0.6f, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "z " << c.fromA.z << " strides " << c.strideA << ", " << c.strideB);
        CrowdScene scene(wallScene());
        NavAgentParams pa, pb;
        pa.radius = c.radiusA;
        pb.radius = c.radiusB;
        const int a = scene.crowd->addAgent(c.fromA, pa);
        const int b = scene.crowd->addAgent(c.fromB, pb);
        scene.crowd->setStride(a, c.strideA);
        scene.crowd->setStride(b, c.strideB);
        ASSERT_TRUE(scene.crowd->setDestination(a, c.toA));
        ASSERT_TRUE(scene.crowd->setDestination(b, c.toB));
        float closest = 1e9f;
        // Runs the full ten seconds without stopping at arrival, since an agent standing at its
        // goal can still be walked into.
        for (int i = 0; i < 600; ++i) {
            scene.crowd->update(kStep);
            Vec3 d = scene.crowd->position(a) - scene.crowd->position(b);
            d.y = 0.0f;
            closest = std::min(closest, glm::length(d));
        }
        // A tenth of overlap is allowed: radii of 0.5 and 0.5 must keep centres 0.9 m apart, and
        // 0.8 and 0.4 must keep 1.08 m.
        EXPECT_GE(closest, 0.9f * (c.radiusA + c.radiusB));
    }
}

TEST(NavCrowd, AgentsSteppedEveryFewUpdatesKeepPaceAndRepeatExactly) {
    // Round the wall and on to the goal: an agent stepped every 2nd or 4th update covers the
    // same ground in the same time as one stepped every update, and two runs agree exactly.
    const auto walk = [](int stride, std::vector<Vec3>& track) {
        // Each walk gets its own mesh and crowd, so no state from one run can make the next agree
        // or differ.
        CrowdScene scene(wallScene());
        const int id = scene.crowd->addAgent({0, 0, -10}, {});
        scene.crowd->setStride(id, stride);
        EXPECT_EQ(scene.crowd->stride(id), stride);
        EXPECT_TRUE(scene.crowd->setDestination(id, {0, 0, 10}));
        int updates = 0;
        for (; updates < 1800 && !scene.crowd->arrived(id); ++updates) {
            scene.crowd->update(kStep);
            // One position is noted per update whatever the stride, so the same index in two
            // tracks means the same moment.
            track.push_back(scene.crowd->position(id));
            EXPECT_NEAR(track.back().y, 0.0f, 0.25f);
        }
        EXPECT_TRUE(scene.crowd->arrived(id)) << "stride " << stride;
        EXPECT_LT(glm::length(scene.crowd->position(id) - Vec3(0, 0, 10)), 0.5f);
        return updates;
    };
    std::vector<Vec3> every;
    const int baseline = walk(1, every);
    for (const int stride : {2, 4}) {
        SCOPED_TRACE(stride);
        std::vector<Vec3> first, again;
        const int updates = walk(stride, first);
        // The division is between whole numbers: a baseline of 705 updates would allow 70 either
        // way.
        EXPECT_NEAR(updates, baseline, baseline / 10);
        // Half way through it is about where the other is, a step's worth of time behind at most.
        const std::size_t half = std::min(every.size(), first.size()) / 2;
        // Half of the shorter track is a valid index in both, even when one agent arrived sooner.
        EXPECT_LT(glm::length(first[half] - every[half]), 1.0f);
        walk(stride, again);
        // Compares length and every coordinate with no tolerance, so any difference between the
        // two runs shows.
        EXPECT_EQ(first, again);
    }
}

TEST(NavCrowd, AShoveMovesOverTheMeshKeepsThePathAndStopsAtWalls) {
    CrowdScene scene(wallScene());
    const int id = scene.crowd->addAgent({0, 0, -10}, {});
    ASSERT_TRUE(scene.crowd->setDestination(id, {10, 0, -10}));
    // The update turns the pending request into a path, so there is one for the shove to keep.
    scene.crowd->update(kStep);
    const Vec3 at = scene.crowd->position(id);
    // A shove is an offset from where the agent stands, unlike warp, which takes a position.
    ASSERT_TRUE(scene.crowd->shove(id, {0, 0, -1}));
    EXPECT_NEAR(glm::length(scene.crowd->position(id) - (at + Vec3(0, 0, -1))), 0.0f, 0.05f);
    EXPECT_TRUE(scene.crowd->hasPath(id));
    // The wall at z = 0 stops a shove through it.
    scene.crowd->shove(id, {0, 0, 20});
    // From about z = -11 a shove of 20 would end near z = 9, across the wall, if nothing stopped
    // it.
    EXPECT_LT(scene.crowd->position(id).z, 0.0f);
    scene.run(id, 15.0f);
    EXPECT_TRUE(scene.crowd->arrived(id)) << "walks on to its goal";
}
