/*
 * Runs whole scenes twice from the same start and demands identical bits, then checks poses
 * blended between two steps. run and runOutdoors build a fresh PhysicsWorld, drive it with inputs
 * computed from frame and index, and return what came out, so no world is carried from one run to
 * the next. The outdoor layout comes from a generator with a fixed seed. Within a frame, pushes
 * and mover moves come before step, and trigger events are collected after it.
 */
#include "physics_test_util.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

// Ten seconds of a small scene: falling boxes, a pushed ball, two walking movers.
std::vector<Vec3> run() {
    PhysicsWorld w;
    ground(w);
    box(w, {3, 1, 0}, {0.5f, 1, 3});
    std::vector<BodyId> bodies;
    for (int i = 0; i < 6; ++i) {
        bodies.push_back(
            box(w, {0.1f * i, 1.0f + 1.1f * i, 0.05f * i}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic));
    }
    BodyDesc ball;
    ball.shape = ShapeDesc::sphere(0.3f);
    ball.type = BodyType::Dynamic;
    ball.position = {-3, 0.3f, 0};
    // Becomes index 6, after the six boxes; the movers below take 7 and 8, and the frame loop
    // relies on this order.
    bodies.push_back(w.createBody(ball));
    for (int i = 0; i < 2; ++i) {
        MoverDesc m;
        m.position = {-5.0f + i, 1.0f, 2.0f};
        bodies.push_back(w.createMover(m));
    }
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 50 == 0) {
            w.addForce(bodies[6], {30, 0, 5}, ForceMode::Impulse);
        }
        for (std::size_t i = 7; i < bodies.size(); ++i) {
            float t = static_cast<float>(frame) * kDt;
            w.move(bodies[i], {0.05f * std::sin(t + static_cast<float>(i)), -0.05f, 0.04f}, kDt);
        }
        w.step(kDt);
    }
    std::vector<Vec3> out;
    for (auto b : bodies) {
        out.push_back(w.position(b));
    }
    return out;
}

TEST(PhysicsDeterminism, TenSecondReplayIsBitEqual) {
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares raw bytes, so even a difference in the last bit or in the sign of a zero fails.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
    EXPECT_GT(glm::length(a[6] - Vec3(-3, 0.3f, 0)), 1.0f); // the scene did move
}

TEST(PhysicsInterpolation, DynamicPoseBetweenSteps) {
    PhysicsWorld w;
    BodyDesc d;
    d.shape = ShapeDesc::sphere(0.5f);
    d.type = BodyType::Dynamic;
    d.position = {0, 10, 0};
    BodyId b = w.createBody(d);
    // Two steps leave two stepped poses to blend between: 0 gives the earlier one, 1 the current
    // one.
    w.step(kDt);
    w.step(kDt);
    Vec3 prev = w.interpolatedPosition(b, 0.0f);
    Vec3 cur = w.interpolatedPosition(b, 1.0f);
    EXPECT_LT(cur.y, prev.y);
    EXPECT_EQ(cur, w.position(b));
    EXPECT_NEAR(w.interpolatedPosition(b, 0.25f).y, prev.y + (cur.y - prev.y) * 0.25f, 1e-5f);
    w.setPose(b, {5, 5, 5}, Quat(1, 0, 0, 0)); // a teleport is not smeared
    EXPECT_EQ(w.interpolatedPosition(b, 0.0f), Vec3(5, 5, 5));
}

} // namespace

namespace {

// Terrain, trees, trigger zones and walking movers: the paths that bypass Bullet's general casts.
struct Trace {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> flags;
    std::vector<std::uint64_t> events;
};

Trace runOutdoors() {
    PhysicsWorld w;
    auto g = grid(81, 81, 1.0f, [](float x, float z) {
        return 2.0f * std::sin(x * 0.15f) * std::cos(z * 0.11f) + 0.3f * std::sin(x + z);
    });
    BodyDesc land;
    land.shape = ShapeDesc::heightField(g);
    land.position = {-40, 0, -40};
    w.createBody(land);
    std::uint32_t seed = 7;
    auto rnd = [&] {
        // Unsigned wraparound keeps this modulo 2^32. Dropping the low 8 bits leaves 24, which a
        // float holds exactly, so dividing by 2^24 gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 120; ++i) {
        float x = rnd() * 70 - 35, z = rnd() * 70 - 35;
        BodyDesc tree;
        tree.shape = ShapeDesc::capsule(0.4f, 6.0f);
        // The field's corner is at -40, so world x is grid x + 40. Adding half of the 6 m height
        // puts the capsule's foot on the surface.
        tree.position = {x, g->sample(x + 40, z + 40) + 3.0f, z};
        w.createBody(tree);
        box(w, {z, g->sample(z + 40, x + 40) + 1.0f, x}, Vec3(1.5f), BodyType::Static, true);
    }
    std::vector<BodyId> movers;
    for (int i = 0; i < 12; ++i) {
        MoverDesc m;
        float x = rnd() * 40 - 20, z = rnd() * 40 - 20;
        m.position = {x, g->sample(x + 40, z + 40) + 1.05f, z};
        movers.push_back(w.createMover(m));
    }
    Trace out;
    for (int frame = 0; frame < 500; ++frame) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            float a = static_cast<float>(i) + static_cast<float>(frame) * 0.02f;
            out.flags.push_back(
                w.move(movers[i], {0.1f * std::cos(a), -0.2f, 0.1f * std::sin(a)}, kDt));
        }
        w.step(kDt);
        for (const auto& e : w.takeTriggerEvents()) {
            // Packs one event into a number: frame from bit 40, trigger index from bit 20, other
            // index from bit 1, and bit 0 set for Enter. The fields stay apart while the trigger
            // index is below 2^20 and the other below 2^19. Frame 1, trigger 2, other 3, Enter
            // gives 2^40 + 2^21 + 7.
            out.events.push_back((static_cast<std::uint64_t>(frame) << 40) |
                                 (static_cast<std::uint64_t>(e.trigger.index) << 20) |
                                 (e.other.index << 1) |
                                 (e.type == TriggerEvent::Type::Enter ? 1u : 0u));
        }
    }
    for (auto m : movers) {
        out.positions.push_back(w.position(m));
    }
    return out;
}

TEST(PhysicsDeterminism, OutdoorReplayIsBitEqual) {
    Trace a = runOutdoors();
    Trace b = runOutdoors();
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_EQ(
        std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vec3)), 0);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.events, b.events);
    EXPECT_GT(a.events.size(), 10u); // the movers did walk through zones
}

} // namespace
