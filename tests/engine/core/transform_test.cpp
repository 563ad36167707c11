/*
 * Checks how transforms combine down a parent chain, along with name lookup and angle conversion.
 * Each test builds its own World, moves objects through their Transform and compares with values
 * worked out by hand, within a small tolerance, or with a plain product of local matrices,
 * exactly.
 */
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, ChildFollowsParent) {
    World world;
    auto& parent = world.createObject("p");
    auto& child = world.createObject("c", &parent.transform());
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    // A yaw of 90 degrees carries local +Z to world +X, so the child's offset (0, 0, 2) becomes
    // (2, 0, 0) and lands at 10 + 2 = 12.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    // With true the child keeps its world position, so its local position has to go from (0, 0, 2)
    // to (12, 0, 0).
    child.transform().setParent(nullptr, true);
    expectNear(child.transform().position(), {12, 0, 0});
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

TEST(TransformTest, LookAtRotateAroundTranslate) {
    World world;
    auto& o = world.createObject("o");
    o.transform().lookAt({0, 0, -5});
    expectNear(o.transform().forward(), {0, 0, -1});
    o.transform().setRotation(Quat(1, 0, 0, 0));
    o.transform().setPosition({5, 0, 0});
    o.transform().rotateAround({0, 0, 0}, kUp, 90.0f);
    expectNear(o.transform().position(), {0, 0, -5});
    // rotateAround may turn the object too; with the rotation cleared, local and world axes agree
    // and the step simply adds: -5 + 1 = -4.
    o.transform().setRotation(Quat(1, 0, 0, 0));
    o.transform().translate({0, 0, 1});
    expectNear(o.transform().position(), {0, 0, -4});
}

TEST(TransformTest, FindByPathAndIndex) {
    World world;
    auto& body = world.createObject("body");
    auto& neck = world.createObject("neck", &body.transform());
    auto& head = world.createObject("head", &neck.transform());
    EXPECT_EQ(body.transform().find("neck/head"), &head.transform());
    EXPECT_EQ(body.transform().find("neck/tail"), nullptr);
    EXPECT_EQ(&body.transform().child(0), &neck.transform());
    EXPECT_EQ(world.findByPath("body/neck/head"), &head);
    EXPECT_EQ(head.path(), "body/neck/head");
}

// The world matrix is the product of translate * rotate * scale down the chain, exactly, and it
// follows a change anywhere above once the cached matrices are marked stale.
TEST(TransformTest, WorldMatrixIsTheChainOfLocalProducts) {
    World world;
    auto& root = world.createObject("root");
    auto& mid = world.createObject("mid", &root.transform());
    auto& leaf = world.createObject("leaf", &mid.transform());
    const auto local = [](const Transform& t) {
        return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
    };
    const auto expected = [&] {
        // Float matrix products are not associative, so the grouping (root * mid) * leaf matters
        // to an exact comparison.
        return local(root.transform()) * local(mid.transform()) * local(leaf.transform());
    };
    struct Pose {
        Transform* t;
        Vec3 position, euler, scale;
    };
    const Pose poses[] = {
        {&root.transform(), {10, -2, 3}, {0, 37, 0}, {1, 1, 1}},
        {&mid.transform(), {0.5f, 1.25f, -0.75f}, {12, -80, 5}, {2, 0.5f, 1.5f}},
        {&leaf.transform(), {0, 0.3f, 0.9f}, {-45, 10, 170}, {0.25f, 3, 1}},
        // A change above a cached leaf: the leaf must not keep its old matrix.
        {&root.transform(), {-4, 7, 0.1f}, {90, 0, -30}, {1, 2, 1}},
        {&mid.transform(), {3, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    // Poses pile up: each row changes one transform and leaves the others as earlier rows set
    // them. Reading both matrices in each round gives a later change to root or mid an old value
    // to replace.
    for (const Pose& p : poses) {
        p.t->setLocalPosition(p.position);
        p.t->setLocalEulerAngles(p.euler);
        p.t->setLocalScale(p.scale);
        EXPECT_EQ(leaf.transform().localToWorld(), expected()) << p.t->gameObject().name();
        EXPECT_EQ(mid.transform().localToWorld(), local(root.transform()) * local(mid.transform()));
    }
}

TEST(TransformTest, EulerRoundTrip) {
    for (const Vec3 e : {Vec3{0, 90, 0}, Vec3{30, 45, 10}, Vec3{0, 270, 0}, Vec3{10, 0, 350}}) {
        const Vec3 back = toEulerDegrees(eulerDegrees(e));
        // Directions are compared rather than angles, since different angles can give one
        // direction: a yaw of 270 equals -90.
        expectNear(eulerDegrees(back) * kForward, eulerDegrees(e) * kForward);
    }
}

} // namespace
