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
