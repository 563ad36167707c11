/*
 * Keeps the motion settings of an object and passes them, along with forces, velocities and poses,
 * to the physics bodies of the colliders on the same object. It owns no body and looks the
 * colliders up again on each call, so nothing here goes stale when a collider is added or rebuilt.
 * Setters store their value first and then push the whole set through apply(). Forces, velocities
 * and poses go to one body only, the one collider() finds. While there is no body, settings wait
 * in the members, forces and velocity writes are dropped, and reads fall back to zero or to the
 * transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/setter_field.h"

#include <cmath>

namespace engine {

// Returns the first collider that has a body, or null. Callers use physics() on the result without
// a check, so a collider with a body must also have a world.
Collider* Rigidbody::collider() const {
    for (Collider* c : gameObject().getComponents<Collider>()) {
        if (c->body()) {
            return c;
        }
    }
    return nullptr;
}

void Rigidbody::apply() {
    for (Collider* c : gameObject().getComponents<Collider>()) {
        PhysicsWorld* p = c->physics();
        // Bodies the world counts as movers are skipped, so their type, mass, gravity and damping
        // are left as they are.
        if (!p || !c->body() || p->isMover(c->body())) {
            continue;
        }
        p->setType(c->body(), bodyType());
        p->setMass(c->body(), mass_);
        p->setUseGravity(c->body(), useGravity_);
        p->setDamping(c->body(), drag_, angularDrag_);
    }
}

void Rigidbody::onEnable() {
    // Loading writes the members directly and bypasses the setters, so the values reach existing
    // bodies here.
    apply();
}

void Rigidbody::setMass(float mass) {
    // Zero, negative, NaN and infinite masses are turned away, and the previous mass stays in
    // force.
    if (!(std::isfinite(mass) && mass > 0.0f)) {
        log("physics: rigidbody mass must be positive");
        return;
    }
    mass_ = mass;
    apply();
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    apply();
}

void Rigidbody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    apply();
}

void Rigidbody::setDrag(float linear, float angular) {
    drag_ = linear;
    angularDrag_ = angular;
    apply();
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (Collider* c = collider()) {
        c->physics()->addForce(c->body(), force, mode);
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (Collider* c = collider()) {
        c->physics()->addTorque(c->body(), torque, mode);
    }
}

Vec3 Rigidbody::velocity() const {
    Collider* c = collider();
    return c ? c->physics()->linearVelocity(c->body()) : Vec3(0.0f);
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (Collider* c = collider()) {
        c->physics()->setLinearVelocity(c->body(), v);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    Collider* c = collider();
    return c ? c->physics()->angularVelocity(c->body()) : Vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const Vec3& v) {
    if (Collider* c = collider()) {
        c->physics()->setAngularVelocity(c->body(), v);
    }
}

void Rigidbody::movePosition(const Vec3& position) {
    transform().setPosition(position);
    if (Collider* c = collider()) {
        // The transform is written first, so it already holds the new position when the collider
        // pushes it.
        c->pushTransform();
    }
}

void Rigidbody::moveRotation(const Quat& rotation) {
    transform().setRotation(rotation);
    if (Collider* c = collider()) {
        c->pushTransform();
    }
}

Vec3 Rigidbody::interpolatedPosition() const {
    Collider* c = collider();
    if (!c) {
        return transform().position();
    }
    float alpha = PhysicsSystem::interpolationAlpha(world());
    PhysicsWorld& p = *c->physics();
    Quat r = p.interpolatedRotation(c->body(), alpha);
    // The body sits at the collider's centre, so the scaled and rotated centre is taken off to get
    // back to the object's origin. With centre (0, 1, 0), scale 2, no rotation and the body at (0,
    // 5, 0), the object is at (0, 3, 0).
    return p.interpolatedPosition(c->body(), alpha) - r * (c->center() * transform().lossyScale());
}

Quat Rigidbody::interpolatedRotation() const {
    Collider* c = collider();
    if (!c) {
        return transform().rotation();
    }
    return c->physics()->interpolatedRotation(c->body(),
                                              PhysicsSystem::interpolationAlpha(world()));
}

// Fields are read before the body exists, so plain members are enough here.
struct RigidbodyFields {
    static void describe(TypeBuilder<Rigidbody>& t) {
        t.field("mass", &Rigidbody::mass_)
            .field("drag", &Rigidbody::drag_)
            .field("angularDrag", &Rigidbody::angularDrag_)
            .field("isKinematic", &Rigidbody::isKinematic_)
            .field("useGravity", &Rigidbody::useGravity_);
    }
};

PROWL_COMPONENT(Rigidbody) {
    RigidbodyFields::describe(t);
}

} // namespace engine
