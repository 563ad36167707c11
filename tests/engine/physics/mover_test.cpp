/*
 * Walks capsule-sized movers against walls, ramps, steps, ledges, ceilings, moving platforms and
 * terrain, and checks where they end and what contact they report. MoverFixture supplies a world
 * with a flat floor, and its walk helper pairs a move with a world step for each frame. The
 * parameterised suites try values on both sides of the slope and step limits, first on boxes and
 * then on triangle meshes. Positions refer to a mover's centre, so tests convert to foot height
 * before comparing with a surface. Moves are displacements per frame, not velocities.
 */
#include "physics_test_util.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

// A fixed downward displacement of about 0.011 m per frame (9.81 / 3600 * 4). It does not
// accumulate, so it presses a standing mover onto the ground without building up speed.
constexpr float kGravityStep = -9.81f * kDt * kDt * 4.0f;

struct MoverFixture : testing::Test {
    PhysicsWorld w;
    // Built by a member initialiser that uses w, so w has to stay declared above it.
    BodyId floor = ground(w);

    BodyId mover(Vec3 feet, float stepOffset = 0.3f, float slopeLimit = 45.0f) {
        MoverDesc d;
        d.radius = 0.4f;
        d.height = 1.8f;
        d.stepOffset = stepOffset;
        d.slopeLimit = slopeLimit;
        // The position is the centre: half of the 1.8 m height above the feet, plus a 2 cm gap so
        // that the mover does not start in contact with the ground.
        d.position = feet + Vec3(0, 0.9f + 0.02f, 0);
        return w.createMover(d);
    }
    float feet(BodyId m) { return w.position(m).y - 0.9f; }
    // Walks with gravity for `steps` frames; returns the flags of the last move.
    std::uint32_t walk(BodyId m, Vec3 perStep, int steps) {
        std::uint32_t flags = 0;
        for (int i = 0; i < steps; ++i) {
            flags = w.move(m, perStep + Vec3(0, kGravityStep, 0), kDt);
            w.step(kDt);
        }
        return flags;
    }
};

TEST_F(MoverFixture, StopsAtWallAndReportsIt) {
    BodyId wall = box(w, {3, 1, 0}, {0.5f, 1, 5});
    BodyId m = mover({0, 0, 0});
    // Asks for 6 m along X, but the wall's near face is at 3 - 0.5 = 2.5, so the centre has to
    // stop a radius short, at 2.1. The 1.2 m asked for along Z remains free and shows the slide.
    auto flags = walk(m, {0.1f, 0, 0.02f}, 60);
    EXPECT_NE(flags & kMoveSides, 0u);
    EXPECT_NE(flags & kMoveBelow, 0u);
    EXPECT_TRUE(w.grounded(m));
    EXPECT_LE(w.position(m).x, 2.5f - 0.4f);
    EXPECT_GT(w.position(m).x, 2.5f - 0.4f - 0.05f);
    EXPECT_GT(w.position(m).z, 0.5f); // slid along the wall
    EXPECT_NEAR(feet(m), 0.0f, 0.05f);
    const auto& hits = w.moverState(m).hits;
    auto it = std::find_if(hits.begin(), hits.end(), [&](auto& h) { return h.body == wall; });
    ASSERT_NE(it, hits.end());
    EXPECT_NEAR(it->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(it->point.x, 2.5f, 1e-3f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};
class MoverSlopes : public MoverFixture, public testing::WithParamInterface<SlopeCase> {};

TEST_P(MoverSlopes, ClimbsOnlyBelowTheLimit) {
    // A ramp rising along +X starting at x = 2.
    float a = glm::radians(GetParam().degrees);
    float len = 10.0f;
    // First the middle of the ramp's top face, with its lower edge at (2, 0). The next line moves
    // half the 0.5 m thickness down along the face normal to reach the box centre, so the foot of
    // the ramp meets the floor without a lip.
    Vec3 centre(2 + std::cos(a) * len * 0.5f, std::sin(a) * len * 0.5f, 0);
    centre += Vec3(std::sin(a), -std::cos(a), 0) * 0.25f;
    box(w, centre, {len * 0.5f, 0.25f, 5}, BodyType::Static, false, 0,
        glm::angleAxis(a, Vec3(0, 0, 1)));
    BodyId m = mover({0, 0, 0}, 0.1f, 45.0f);
    // 120 frames of 0.05 m ask for 6 m, or 4 m beyond the foot of the ramp. At 20 degrees that
    // much horizontal travel would gain about 1.46 m, well above the 1 m expected below.
    walk(m, {0.05f, 0, 0}, 120);
    if (GetParam().climbs) {
        EXPECT_GT(feet(m), 1.0f);
        EXPECT_TRUE(w.grounded(m));
    } else {
        EXPECT_LT(feet(m), 0.4f);
        EXPECT_LT(w.position(m).x, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, MoverSlopes,
                         testing::Values(SlopeCase{20, true}, SlopeCase{40, true},
                                         SlopeCase{50, false}, SlopeCase{70, false}));

struct StepCase {
    float height;
    bool climbs;
};
class MoverSteps : public MoverFixture, public testing::WithParamInterface<StepCase> {};

TEST_P(MoverSteps, StepsUpOnlyBelowTheStepOffset) {
    float h = GetParam().height;
    // The block spans x from 2.5 to 5.5 with its top at h. A walk of 5 m therefore ends while a
    // climbing mover is still on top, and a blocked one stays at about 2.1.
    box(w, {4, h * 0.5f, 0}, {1.5f, h * 0.5f, 5});
    BodyId m = mover({0, 0, 0}, 0.3f);
    walk(m, {0.05f, 0, 0}, 100);
    if (GetParam().climbs) {
        EXPECT_NEAR(feet(m), h, 0.05f);
        EXPECT_GT(w.position(m).x, 3.0f);
    } else {
        EXPECT_NEAR(feet(m), 0.0f, 0.05f);
        EXPECT_LT(w.position(m).x, 2.5f - 0.4f + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, MoverSteps,
                         testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true},
                                         StepCase{0.35f, false}, StepCase{0.8f, false}));

TEST_F(MoverFixture, FallsThenLands) {
    BodyId m = mover({0, 3, 0});
    float vy = 0;
    bool landed = false;
    int airborne = 0;
    for (int i = 0; i < 120 && !landed; ++i) {
        // Speed grows before it is turned into a displacement, and the loop ends at the first move
        // that reports contact below. About 0.78 s at 60 frames per second is some 47 frames, so
        // 20 airborne ones is a loose lower bound.
        vy -= 9.81f * kDt;
        auto flags = w.move(m, {0, vy * kDt, 0}, kDt);
        landed = (flags & kMoveBelow) != 0;
        airborne += landed ? 0 : 1;
        w.step(kDt);
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(airborne, 20); // ~0.78 s of falling from 3 m
    EXPECT_NEAR(feet(m), 0.0f, 0.05f);
    EXPECT_EQ(w.moverState(m).ground, floor);
    // Walking off a ledge higher than the step offset leaves the ground.
    BodyId ledge = box(w, {0, 1.5f, 20}, {2, 0.5f, 2});
    (void)ledge;
    // The ledge's top is at y = 2 and its edge at z = 22. Two still frames settle the mover; six
    // of 0.5 m then carry it to about z = 23, where the floor is 2 m down, far beyond the 0.3 m
    // step offset.
    w.setPose(m, {0, 2.0f + 0.9f + 0.02f, 20}, Quat(1, 0, 0, 0));
    walk(m, {0, 0, 0}, 2);
    EXPECT_TRUE(w.grounded(m));
    auto flags = walk(m, {0, 0, 0.5f}, 6);
    EXPECT_EQ(flags & kMoveBelow, 0u);
    EXPECT_FALSE(w.grounded(m));
}

TEST_F(MoverFixture, HitsCeilingWhenJumping) {
    box(w, {0, 2.5f, 0}, {2, 0.25f, 2});
    BodyId m = mover({0, 0, 0});
    // The head starts at 1.82 and the underside of the box is at 2.25, so a single 1 m rise has to
    // be cut short after about 0.43 m.
    auto flags = w.move(m, {0, 1.0f, 0}, kDt);
    EXPECT_NE(flags & kMoveAbove, 0u);
    EXPECT_NEAR(w.position(m).y + 0.9f, 2.25f, 0.05f);
}

TEST_F(MoverFixture, RidesAMovingKinematicPlatform) {
    BodyId platform = box(w, {0, 0.5f, 0}, {2, 0.5f, 2}, BodyType::Kinematic);
    BodyId m = mover({0, 1.0f, 0});
    walk(m, {0, 0, 0}, 3);
    ASSERT_EQ(w.moverState(m).ground, platform);
    Vec3 start = w.position(m);
    Vec3 p(0, 0.5f, 0);
    for (int i = 0; i < 30; ++i) {
        p += Vec3(0.03f, 0.01f, 0);
        w.setPose(platform, p, Quat(1, 0, 0, 0));
        w.step(kDt);
        // Moved after the platform has been posed and stepped, and without horizontal input, so
        // the 30 * 0.03 = 0.9 m gained along X can come from the platform alone.
        w.move(m, {0, kGravityStep, 0}, kDt);
    }
    EXPECT_NEAR(w.position(m).x - start.x, 0.9f, 0.02f);
    EXPECT_NEAR(w.position(m).y - start.y, 0.3f, 0.03f);
    EXPECT_TRUE(w.grounded(m));
}

TEST_F(MoverFixture, IgnoredPairLetsTheMoverThrough) {
    BodyId wall = box(w, {2, 1, 0}, {0.2f, 1, 5});
    BodyId m = mover({0, 0, 0});
    w.ignoreCollision(m, wall);
    // 4 m of travel crosses the wall, which spans x from 1.8 to 2.2, and ends clear of it.
    walk(m, {0.1f, 0, 0}, 40);
    EXPECT_GT(w.position(m).x, 3.5f);
    EXPECT_TRUE(w.moverState(m).hits.empty() || w.moverState(m).hits[0].body != wall);
}

TEST_F(MoverFixture, WalksOverTerrain) {
    auto g =
        grid(65, 65, 1.0f, [](float x, float z) { return 0.5f * std::sin(x * 0.3f) + 0.02f * z; });
    BodyDesc d;
    d.shape = ShapeDesc::heightField(g);
    d.position = {-32, 0.0f, -32};
    // The terrain dips below y = 0 in places, where the flat floor would cover it.
    w.destroyBody(floor);
    w.createBody(d);
    BodyId m = mover({0, g->sample(32, 32) + 0.05f, 0});
    walk(m, {0.05f, 0, 0.03f}, 200);
    Vec3 p = w.position(m);
    float surface = g->sample(p.x + 32, p.z + 32);
    EXPECT_TRUE(w.grounded(m));
    EXPECT_NEAR(feet(m), surface, 0.1f);
    EXPECT_GT(p.x, 8.0f);
}

} // namespace

namespace {

// The same limits on ground made of triangles (terrain and mesh colliders take their own path).
struct MeshGroundCase {
    const char* name;
    float rise; // of a 10 m ramp starting at x = 2, or of a step there when `step`
    bool step;
    bool climbs;
};
class MoverOnMeshes : public testing::TestWithParam<MeshGroundCase> {};

TEST_P(MoverOnMeshes, SlopesAndStepsOfTriangles) {
    const auto& c = GetParam();
    PhysicsWorld w;
    auto mesh = std::make_shared<TriangleMesh>();
    auto quad = [&](Vec3 a, Vec3 b, Vec3 d, Vec3 e) {
        // Taken before the insert, so the indices refer to this quad's own four vertices. Corners
        // are given in order round the edge and split into triangles (a, b, d) and (a, d, e).
        auto n = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {a, b, d, e});
        mesh->indices.insert(mesh->indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    };
    quad({-10, 0, -5}, {2, 0, -5}, {2, 0, 5}, {-10, 0, 5}); // floor
    if (c.step) {
        quad({2, 0, -5}, {2, c.rise, -5}, {2, c.rise, 5}, {2, 0, 5}); // riser
        quad({2, c.rise, -5}, {12, c.rise, -5}, {12, c.rise, 5}, {2, c.rise, 5});
    } else {
        // A rise of 3.6 over 10 m is about 20 degrees and 14 is about 54, on either side of the 45
        // degree limit.
        quad({2, 0, -5}, {12, c.rise, -5}, {12, c.rise, 5}, {2, 0, 5});
    }
    BodyDesc ground;
    ground.shape = ShapeDesc::triangleMesh(mesh);
    w.createBody(ground);
    MoverDesc d;
    d.radius = 0.4f;
    d.height = 1.8f;
    d.stepOffset = 0.3f;
    d.slopeLimit = 45.0f;
    d.position = {0, 0.9f + 0.02f, 0};
    BodyId m = w.createMover(d);
    for (int i = 0; i < 150; ++i) {
        w.move(m, {0.05f, kGravityStep, 0}, kDt);
        w.step(kDt);
    }
    float feet = w.position(m).y - 0.9f;
    if (c.climbs) {
        EXPECT_GT(w.position(m).x, 4.0f) << c.name;
        EXPECT_TRUE(w.grounded(m)) << c.name;
        float x = w.position(m).x;
        // On the ramp the expected height grows with x from zero at x = 2; at x = 7 the gentle
        // ramp is at 3.6 * 5 / 10 = 1.8.
        float surface = c.step ? c.rise : c.rise * (x - 2.0f) / 10.0f;
        EXPECT_NEAR(feet, surface, c.step ? 0.05f : 0.2f) << c.name;
    } else {
        EXPECT_LT(w.position(m).x, 2.5f) << c.name;
        EXPECT_NEAR(feet, 0.0f, 0.05f) << c.name;
        EXPECT_FALSE(w.moverState(m).hits.empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, MoverOnMeshes,
                         testing::Values(MeshGroundCase{"gentle_ramp", 3.6f, false, true},
                                         MeshGroundCase{"steep_ramp", 14.0f, false, false},
                                         MeshGroundCase{"low_step", 0.25f, true, true},
                                         MeshGroundCase{"high_step", 0.45f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
