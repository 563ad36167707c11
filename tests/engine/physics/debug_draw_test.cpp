/*
 * Checks what debugLines returns: with a radius it is limited to what lies near a centre, without
 * one it covers the whole world, and trigger outlines carry their own colour. The calls are
 * compared on one scene.
 */
#include "physics_test_util.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

TEST(PhysicsDebugLines, OutlinesCollidersAndTriggersNearTheCentre) {
    PhysicsWorld w;
    BodyDesc land;
    // 101 samples make 100 cells of 1 m, so with its corner at -50 the field spans -50 to 50 on X
    // and Z.
    land.shape = ShapeDesc::heightField(grid(101, 101, 1.0f, [](float, float) { return 0.0f; }));
    land.position = {-50, 0, -50};
    w.createBody(land);
    box(w, {2, 1, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Static, true); // a trigger nearby
    BodyId far = box(w, {40, 1, 40}, {1, 1, 1});
    const Vec3 trigger(0.9f, 0.2f, 0.9f);
    auto near = [](const DebugLine& l, float r) {
        return std::max({std::abs(l.from.x), std::abs(l.from.z), std::abs(l.to.x),
                         std::abs(l.to.z)}) < r;
    };

    std::vector<DebugLine> lines;
    w.debugLines(lines, Vec3(0.0f), 5.0f);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.colour == trigger; }));
    // Only the terrain round the centre, not the whole field's 60,000 segments.
    EXPECT_LT(lines.size(), 4000u);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [&](auto& l) { return near(l, 12.0f); }));

    std::vector<DebugLine> all;
    w.debugLines(all);
    EXPECT_GT(all.size(), 50000u);
    // The comparison with 50 is strict, so segments on the field's rim already count as outside.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](auto& l) { return !near(l, 50.0f); }));
    // Switched-off bodies are not drawn.
    w.setEnabled(far, false);
    std::vector<DebugLine> without;
    w.debugLines(without);
    EXPECT_LT(without.size(), all.size());
}

} // namespace
