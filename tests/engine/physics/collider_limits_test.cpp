/*
 * Reads JSON values into collider fields through the component registry, runs the load check on
 * each, and expects lengths above 1000 to end up as 1000, with one log message for each length
 * pulled in.
 */
#include "engine/core/field_checks.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Sizes past what Bullet's broadphase handles are pulled in as they load; real ones stay.
TEST(ColliderLimits, LoadingClampsSizesPastThePhysicsRange) {
    World world;
    LoadContext ctx;
    LogCapture log;
    const auto load = [&](Component& c, const char* type, const char* name,
                          const nlohmann::json& value) {
        const FieldInfo* field = ComponentRegistry::instance().find(type)->findField(name);
        // A failed assertion leaves only this lambda, so a null field is not used but the test
        // goes on to the next load.
        ASSERT_NE(field, nullptr) << type << "." << name;
        field->read(c, value, ctx);
        checkLoadedField(*field, value, c, ctx);
    };
    auto& box = world.createObject("box").addComponent<BoxCollider>();
    load(box, "BoxCollider", "size", nlohmann::json::array({56, 1e12, 3.6}));
    EXPECT_EQ(box.size(), Vec3(56.0f, 1000.0f, 3.6f));
    auto& sphere = world.createObject("sphere").addComponent<SphereCollider>();
    load(sphere, "SphereCollider", "radius", 1e30);
    EXPECT_FLOAT_EQ(sphere.radius(), 1000.0f);
    auto& capsule = world.createObject("capsule").addComponent<CapsuleCollider>();
    load(capsule, "CapsuleCollider", "radius", 0.45);
    load(capsule, "CapsuleCollider", "height", 5000);
    EXPECT_FLOAT_EQ(capsule.radius(), 0.45f);
    EXPECT_FLOAT_EQ(capsule.height(), 1000.0f);
    // The three are the box's y, the sphere's radius and the capsule's height; values within range
    // log nothing.
    EXPECT_EQ(log.count("clamped"), 3u);
}

} // namespace
} // namespace engine
