#include "engine/core/world.h"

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
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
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

TEST(TransformTest, EulerRoundTrip) {
    for (const Vec3 e : {Vec3{0, 90, 0}, Vec3{30, 45, 10}, Vec3{0, 270, 0}, Vec3{10, 0, 350}}) {
        const Vec3 back = toEulerDegrees(eulerDegrees(e));
        expectNear(eulerDegrees(back) * kForward, eulerDegrees(e) * kForward);
    }
}

} // namespace
