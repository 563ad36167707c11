/*
 * Checks the navigation mesh on its own, without agents: a scene's triangles or height grids are
 * built into a mesh, which is then asked for paths, nearest points and raycasts. The expected
 * figures follow from the scene shapes, with an allowance for the agent's radius and the
 * coarseness of the build. Input that cannot be used must fail with a logged reason and leave a
 * mesh that answers queries with nothing. Settings read from JSON are checked last, with their
 * error messages.
 */
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh.h"
#include "nav_test_scenes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace navtest;

namespace {

// A failed build is noted but does not end the test, as ASSERT cannot be used in a function that
// returns a value; the caller then gets a mesh that is not ready.
NavMesh built(const NavMeshBuildInput& in, NavSettings s = {}) {
    NavMesh mesh;
    EXPECT_TRUE(mesh.build(in, s));
    return mesh;
}

} // namespace

TEST(NavMesh, PathGoesRoundTheWall) {
    NavMesh mesh = built(wallScene());
    const NavPath path = mesh.findPath({0, 0, -10}, {0, 0, 10});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Start, goal and at least one corner between them; two points would be a straight line
    // through the wall.
    ASSERT_GE(path.points.size(), 3u);
    EXPECT_NEAR(path.points.front().z, -10.0f, 0.1f);
    EXPECT_NEAR(path.points.back().z, 10.0f, 0.1f);
    // Straight through is 20 m; round an end of the wall is at least 2 * hypot(15.5, 10).
    EXPECT_GT(path.length(), 36.0f);
    // Length alone would not show where the path went. A corner beyond x = 15.4 shows that it
    // passed an end of the wall.
    bool passedEnd = false;
    for (const Vec3& p : path.points) {
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        passedEnd = passedEnd || std::abs(p.x) > 15.4f;
    }
    EXPECT_TRUE(passedEnd);
}

TEST(NavMesh, RampIsClimbableOnlyWithinTheSlopeLimit) {
    struct Case {
        float maxSlope;
        NavPathStatus expected;
    };
    for (const Case& c :
         {Case{40.0f, NavPathStatus::Complete}, Case{10.0f, NavPathStatus::Partial}}) {
        SCOPED_TRACE(c.maxSlope);
        NavSettings s;
        // The ramp rises 0.3 m per metre, about 16.7 degrees: within a limit of 40 but over one of
        // 10.
        s.agentMaxSlope = c.maxSlope;
        NavMesh mesh = built(rampScene(), s);
        const NavPath path = mesh.findPath({0, 0, 0}, {0, 3, 25});
        EXPECT_EQ(path.status, c.expected);
        ASSERT_FALSE(path.points.empty());
        // When the ramp is too steep the path still has points but must end short of the platform,
        // which the ramp reaches at z = 20.
        if (c.expected == NavPathStatus::Complete)
            EXPECT_NEAR(path.points.back().y, 3.0f, 0.3f);
        else
            EXPECT_LT(path.points.back().z, 20.0f);
    }
}

TEST(NavMesh, UnreachableIslandGivesPartialPathToNearestPoint) {
    NavMesh mesh = built(islandScene());
    const NavPath path = mesh.findPath({0, 0, 0}, {20, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.points.empty());
    const Vec3 end = path.points.back();
    EXPECT_NEAR(end.x, 10.0f, 1.0f); // east edge of the ground, less the agent radius
    EXPECT_NEAR(end.z, 0.0f, 0.5f);
    // The island itself is on the mesh.
    EXPECT_EQ(mesh.findPath({18, 0, 0}, {22, 0, 2}).status, NavPathStatus::Complete);
}

TEST(NavMesh, GoalsOffTheMeshSnapToTheNearestPoint) {
    NavMesh mesh = built(wallScene());
    struct Case {
        const char* name;
        Vec3 goal;
        NavPathStatus status;
        Vec3 end;
        float tolerance;
    };
    // The goals lie outside the mesh sideways, above it and within the wall, and each must end at
    // the closest walkable place. The last is too far away to snap, so its end and tolerance go
    // unused.
    const Case cases[] = {
        {"past the edge", {0, 0, 23}, NavPathStatus::Complete, {0, 0, 19.4f}, 0.3f},
        {"high above", {5, 6, 10}, NavPathStatus::Complete, {5, 0, 10}, 0.3f},
        {"inside the wall", {3, 1.5f, 0.3f}, NavPathStatus::Complete, {3, 0, 1.1f}, 0.4f},
        {"far away", {500, 0, 500}, NavPathStatus::NoPath, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavPath path = mesh.findPath({3, 0, 10}, c.goal);
        EXPECT_EQ(path.status, c.status);
        if (c.status == NavPathStatus::NoPath) {
            EXPECT_TRUE(path.points.empty());
            EXPECT_FALSE(mesh.nearestPoint(c.goal).has_value());
            continue;
        }
        ASSERT_FALSE(path.points.empty());
        EXPECT_NEAR(glm::length(path.points.back() - c.end), 0.0f, c.tolerance);
        const std::optional<Vec3> nearest = mesh.nearestPoint(c.goal);
        ASSERT_TRUE(nearest.has_value());
        // The path's end and nearestPoint must pick the same place to within a centimetre, so a
        // caller can ask beforehand where a goal will land.
        EXPECT_NEAR(glm::length(*nearest - path.points.back()), 0.0f, 0.01f);
    }
}

TEST(NavMesh, NearestPointHonoursItsSearchBox) {
    NavMesh mesh = built(islandScene());
    // The box reaches its size to either side of the point: 1 m around y = 10 covers 9 to 11 and
    // misses the ground, while 12 m covers -2 to 22 and finds it.
    EXPECT_FALSE(mesh.nearestPoint({0, 10, 0}, {1, 1, 1}).has_value());
    const std::optional<Vec3> p = mesh.nearestPoint({0, 10, 0}, {1, 12, 1});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->y, 0.0f, 0.2f);
}

TEST(NavMesh, RaycastStopsAtTheWall) {
    NavMesh mesh = built(wallScene());
    const NavRaycastHit blocked = mesh.raycast({0, 0, -10}, {0, 0, 10});
    EXPECT_TRUE(blocked.hit);
    // The ray stops where the mesh ends, about 1.1 m before the wall's middle, and the normal
    // points back to the side it came from.
    EXPECT_NEAR(blocked.position.z, -1.1f, 0.3f);
    EXPECT_LT(blocked.normal.z, -0.9f);
    // This ray stays between z = -10 and -5 and so never comes to the wall.
    const NavRaycastHit clear = mesh.raycast({0, 0, -10}, {10, 0, -5});
    EXPECT_FALSE(clear.hit);
}

TEST(NavMesh, FollowsTerrainHeights) {
    NavMeshBuildInput in;
    in.heightGrids.push_back(rollingTerrain(100));
    NavMesh mesh = built(in);
    EXPECT_GT(mesh.tileCount(), 4);
    // Start and goal are given at height 0, not on the terrain, so both must first be brought to
    // the surface.
    const NavPath path = mesh.findPath({10, 0, 10}, {90, 0, 85});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    for (const Vec3& p : path.points)
        EXPECT_NEAR(p.y, rolling(p.x, p.z), 0.3f);
    // One point has whole coordinates and one has fractions, so heights between whole metres are
    // checked as well.
    for (Vec3 q : {Vec3(33, 0, 47), Vec3(71.5f, 0, 12.25f)}) {
        const std::optional<Vec3> on = mesh.nearestPoint(q);
        ASSERT_TRUE(on.has_value());
        EXPECT_NEAR(on->y, rolling(q.x, q.z), 0.3f);
    }
}

TEST(NavMesh, RefusesUnusableInput) {
    struct Case {
        const char* name;
        NavMeshBuildInput input;
        NavSettings settings;
        const char* logged;
    };
    NavMeshBuildInput badIndex = islandScene();
    // Three indices are added so the list still divides into triangles, leaving the index past the
    // vertices as the thing to refuse.
    badIndex.indices.push_back(999);
    badIndex.indices.push_back(0);
    badIndex.indices.push_back(1);
    NavMeshBuildInput shortGrid;
    shortGrid.heightGrids.push_back(rollingTerrain(10));
    // One height fewer than the size of the grid calls for.
    shortGrid.heightGrids[0].heights.pop_back();
    NavMeshBuildInput wallOnly;
    // A quad standing upright, from y = 0 to 5 at z = 0: valid geometry, but with nothing to stand
    // on.
    addQuad(wallOnly, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0});
    NavSettings zeroRadius;
    zeroRadius.agentRadius = 0.0f;
    const Case cases[] = {
        {"empty", {}, {}, "no static geometry"},
        {"index past vertices", badIndex, {}, "past the"},
        {"short height grid", shortGrid, {}, "heights, expected"},
        {"nothing walkable", wallOnly, {}, "nothing in the scene is walkable"},
        {"bad settings", islandScene(), zeroRadius, "agentRadius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        NavMesh mesh;
        EXPECT_FALSE(mesh.build(c.input, c.settings));
        EXPECT_FALSE(mesh.ready());
        EXPECT_TRUE(capture.contains(c.logged));
        // Queries on a mesh that failed to build must give an empty answer, so callers need not
        // check ready() first.
        EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::NoPath);
        EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}).has_value());
    }
}

TEST(NavSettings, ReadsSceneSettings) {
    NavSettings s;
    std::string error;
    ASSERT_TRUE(NavSettings::fromJson(
        nlohmann::json::parse(
            R"({"agentRadius":0.4,"agentHeight":1.2,"agentMaxClimb":0.6,"agentMaxSlope":40})"),
        s, error))
        << error;
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.2f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.6f);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, 40.0f);
    // A key missing from the JSON leaves its setting as it was.
    EXPECT_EQ(s.tileSize, NavSettings{}.tileSize);

    struct Bad {
        const char* json;
        const char* says;
    };
    // The cases cover a wrong outer type, a wrong value type, a misspelt name, values out of range
    // and a fraction where a whole number is needed. The message must name the setting at fault.
    for (const Bad& b : {
             Bad{R"([1,2])", "must be an object"},
             Bad{R"({"agentRadius":"big"})", "'agentRadius' must be a number"},
             Bad{R"({"agentRadious":0.5})", "unknown navigation setting 'agentRadious'"},
             Bad{R"({"agentMaxSlope":90})", "agentMaxSlope"},
             Bad{R"({"tileSize":32.5})", "'tileSize' must be a whole number"},
             Bad{R"({"agentHeight":-1})", "agentHeight"},
         }) {
        SCOPED_TRACE(b.json);
        // Each case works on a copy of the good settings, so the last check can show that a failed
        // read left the radius alone.
        NavSettings kept = s;
        error.clear();
        EXPECT_FALSE(NavSettings::fromJson(nlohmann::json::parse(b.json), kept, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_FLOAT_EQ(kept.agentRadius, s.agentRadius);
    }
}
