#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

#include <memory>

namespace engine {

class PhysicsSystem;
class Rigidbody;

// Base of every collider component. Without a Rigidbody on its object a collider is static and
// follows its transform when that moves; with one it is kinematic or dynamic. The body exists
// while the collider is enabled and its object shown.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    BodyId body() const { return body_; }
    PhysicsWorld* physics() const { return physics_.lock().get(); }
    Rigidbody* attachedRigidbody() const;
    // Builds the body again after its shape changed (sizes, heights, mesh).
    void rebuild();

    // Transform and body in step: pushes a moved transform to the body, or, for dynamic
    // bodies after a step, the body's pose back to the transform.
    void pushTransform();
    void pullTransform();
    // Dynamic bodies: shows the pose between the last two steps (0 = previous, 1 = latest),
    // unless game code has moved the transform since the last sync.
    void interpolateTransform(float alpha);
    // World-space centre of the body for a transform pose.
    Vec3 bodyPosition(const Vec3& position, const Quat& rotation) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // The shape at the object's world scale.
    virtual ShapeDesc shape(const Vec3& scale) const = 0;
    virtual bool hasShape() const { return true; }
    virtual BodyId createBody(PhysicsWorld& physics, const Vec3& position, const Quat& rotation);
    void shapeChanged();
    void markSynced();

    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    float friction_ = 0.5f;
    float bounciness_ = 0.0f;
    bool upright_ = false; // movers keep their capsule upright whatever the object's rotation

private:
    friend class Rigidbody;
    void ensureBody();
    void releaseBody(bool deliverExits);

    BodyId body_;
    std::weak_ptr<PhysicsWorld> physics_;
    PhysicsSystem* system_ = nullptr;
    Mat4 synced_{0.0f};
    Vec3 scale_{1.0f};
    int layer_ = 0;
};

} // namespace engine
