#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

#include <vector>

namespace engine {

class Collider;

// Makes the colliders of its object move: dynamic (forces, gravity) or kinematic (moved by
// game code through the transform or movePosition).
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    void setDrag(float linear, float angular);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    // Kinematic bodies: moves there over the next step, carrying what rests on them.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    // The pose to draw this frame: between the last two steps for dynamic bodies.
    Vec3 interpolatedPosition() const;
    Quat interpolatedRotation() const;

    BodyType bodyType() const { return isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic; }
    void onEnable() override;

private:
    friend struct RigidbodyFields;
    Collider* collider() const;
    void apply();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

} // namespace engine
