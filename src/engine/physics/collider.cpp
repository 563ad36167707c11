/*
 * Keeps one physics body per component in step with its object's transform. Enabling builds the
 * body or switches an existing one back on, disabling only switches it off, and destroying
 * releases it. The matrix in synced_ is the pose both sides last agreed on: a different transform
 * means game code moved it, so pushTransform sends it to the body and interpolateTransform leaves
 * it alone. The physics world is held weakly, and system_ may be used only after finding that
 * world alive.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/setter_field.h"

#include <algorithm>

namespace engine {

Collider::~Collider() {
    // Normally onDestroy has released the body; this covers worlds torn down without it.
    if (auto physics = physics_.lock(); physics && body_) {
        physics->destroyBody(body_);
        // No handler is run from here: the body's events are taken and dropped.
        physics->takeTriggerEvents(body_);
    }
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    if (PhysicsWorld* p = physics(); p && body_) {
        p->setTrigger(body_, trigger);
    }
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    // An all-zero matrix matches no real transform, so the next pushTransform moves the body to
    // the new centre.
    synced_ = Mat4(0.0f);
}

void Collider::setFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    shapeChanged();
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponent<Rigidbody>();
}

// For a centre (0, 1, 0) at scale 2 the offset is (0, 2, 0); a quarter turn about z makes it (-2,
// 0, 0), unless upright_ keeps it as it was.
Vec3 Collider::bodyPosition(const Vec3& position, const Quat& rotation) const {
    Vec3 offset = center_ * scale_;
    return position + (upright_ ? offset : rotation * offset);
}

BodyId Collider::createBody(PhysicsWorld& physics, const Vec3& position, const Quat& rotation) {
    BodyDesc d;
    d.shape = shape(scale_);
    if (const Rigidbody* rb = attachedRigidbody()) {
        d.type = rb->bodyType();
        d.mass = rb->mass();
        d.useGravity = rb->useGravity();
    }
    d.trigger = isTrigger_;
    d.layer = layer_;
    d.position = position;
    d.rotation = rotation;
    d.friction = friction_;
    d.restitution = bounciness_;
    d.user = this;
    return physics.createBody(d);
}

void Collider::ensureBody() {
    auto physics = physics_.lock();
    if (physics && body_) {
        // The body was only switched off; the object may have moved, scaled or changed layer
        // meanwhile, which pushTransform then catches up on.
        physics->setEnabled(body_, true);
        pushTransform();
        return;
    }
    if (!hasShape()) {
        return; // waiting for its data (a terrain's heights, a mesh)
    }
    system_ = world().services().get<PhysicsSystem>();
    if (!system_) {
        log("physics: " + gameObject().path() + " has a collider but the world runs no physics");
        return;
    }
    physics_ = system_->weak();
    Transform& t = transform();
    scale_ = glm::abs(t.lossyScale());
    layer_ = std::clamp(gameObject().layer(), 0, PhysicsLayers::kMaxLayers - 1);
    Quat rotation = upright_ ? Quat(1, 0, 0, 0) : t.rotation();
    body_ = createBody(system_->physics(), bodyPosition(t.position(), t.rotation()), rotation);
    if (!body_) {
        log("physics: " + gameObject().path() + ": " + typeName() + " left without a body");
        return;
    }
    markSynced();
}

void Collider::markSynced() {
    synced_ = transform().localToWorld();
}

void Collider::releaseBody(bool deliverExits) {
    auto physics = physics_.lock();
    if (!physics || !body_) {
        body_ = {};
        return;
    }
    physics->destroyBody(body_);
    // Taken after the body is destroyed, so that any events raised by the removal are included.
    // body_ is cleared before delivery, so a handler that looks at this collider finds no body.
    auto events = physics->takeTriggerEvents(body_);
    body_ = {};
    if (deliverExits && system_ && !events.empty()) {
        system_->deliver(world(), events);
    }
}

void Collider::rebuild() {
    releaseBody(true);
    // A collider that is off stays without a body until ensureBody runs on its next enable.
    if (isActiveAndEnabled()) {
        ensureBody();
        if (body_ && system_) {
            system_->add(*this);
        }
    }
}

void Collider::shapeChanged() {
    rebuild();
}

void Collider::pushTransform() {
    if (!body_) {
        return;
    }
    // Most colliders stand still most steps: that is found out before the physics world is even
    // looked up.
    Transform& t = transform();
    const Mat4& m = t.localToWorld();
    const bool relayered = gameObject().layer() != layer_;
    if (!relayered && m == synced_) {
        return;
    }
    PhysicsWorld* physics = physics_.lock().get();
    if (!physics) {
        return;
    }
    if (relayered) {
        layer_ = std::clamp(gameObject().layer(), 0, PhysicsLayers::kMaxLayers - 1);
        physics->setLayer(body_, layer_);
    }
    // Reached with an unmoved transform when just the layer changed; the body then keeps its pose.
    if (m == synced_) {
        return;
    }
    synced_ = m;
    // Shapes are built at world scale, so a new scale needs a new body; a pose alone cannot
    // express it.
    if (glm::abs(t.lossyScale()) != scale_) {
        rebuild();
        return;
    }
    Quat r = t.rotation();
    physics->setPose(body_, bodyPosition(t.position(), r), upright_ ? Quat(1, 0, 0, 0) : r);
}

void Collider::pullTransform() {
    PhysicsWorld* physics = physics_.lock().get();
    if (!physics || !body_) {
        return;
    }
    Quat r = physics->rotation(body_);
    // Undoes bodyPosition: the body stands at the collider's centre, the transform at the object's
    // origin.
    Vec3 p = physics->position(body_) - r * (center_ * scale_);
    Transform& t = transform();
    t.setPosition(p);
    t.setRotation(r);
    markSynced();
}

void Collider::interpolateTransform(float alpha) {
    PhysicsWorld* physics = physics_.lock().get();
    if (!physics || !body_ || transform().localToWorld() != synced_) {
        return;
    }
    Transform& t = transform();
    if (upright_) {
        // Movers keep the facing game code gives them.
        t.setPosition(physics->interpolatedPosition(body_, alpha) - center_ * scale_);
    } else {
        Quat r = physics->interpolatedRotation(body_, alpha);
        t.setPosition(physics->interpolatedPosition(body_, alpha) - r * (center_ * scale_));
        t.setRotation(r);
    }
    // Marks the blended pose as synced, or pushTransform would send it to the body as if game code
    // had moved it.
    markSynced();
}

void Collider::onEnable() {
    ensureBody();
    if (body_ && system_) {
        system_->add(*this);
    }
}

// The system is alive exactly while the physics world it owns is.
void Collider::onDisable() {
    if (PhysicsWorld* p = physics(); p && body_) {
        p->setEnabled(body_, false);
        system_->remove(*this);
    }
}

void Collider::onDestroy() {
    if (physics() && system_) {
        system_->remove(*this);
    }
    releaseBody(true);
}

PROWL_COMPONENT(Collider) {
    t.property("isTrigger", setterField(&Collider::setTrigger))
        .property("center", setterField(&Collider::setCenter))
        .property("friction", setterField(&Collider::setFriction))
        .property("bounciness", setterField(&Collider::setBounciness));
}

} // namespace engine
