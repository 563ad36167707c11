/*
 * Drives a capsule from game code. Each move first sends any outside transform change to the
 * physics body, lets the physics world move it, then writes the resulting place back to the
 * transform and marks both as in step. Settings stay in fields whether or not a body exists and
 * are handed over when one is built. Size changes rebuild the body, while limits and interpolation
 * are changed on the live one.
 */
#include "engine/physics/character_mover.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/setter_field.h"

#include <algorithm>

namespace engine {

std::uint32_t CharacterMover::move(const Vec3& motion) {
    hits_.clear();
    PhysicsWorld* p = physics();
    if (!p || !body()) {
        // Without a body (hidden, switched off, no physics) it moves like a plain transform.
        transform().setPosition(transform().position() + motion);
        return kMoveNone;
    }
    // A transform set by game code since the last sync has to reach the body first, or the move
    // would start from the old place and overwrite it.
    pushTransform();
    std::uint32_t flags = p->move(body(), motion, world().time().deltaTime);
    // The reverse of the centre offset in bodyPosition, without rotation as the capsule is
    // upright: a body at height 1 with centre (0, 1, 0) and scale 1 puts the transform at 0.
    Vec3 at = p->position(body()) - center_ * glm::abs(transform().lossyScale());
    transform().setPosition(at);
    // Without this the next pushTransform would take the mover's own step for an outside change.
    markSynced();
    for (const auto& h : p->moverState(body()).hits) {
        hits_.push_back(
            {static_cast<Collider*>(h.user), h.point, h.normal, h.moveDirection, h.moveLength});
    }
    return flags;
}

std::uint32_t CharacterMover::collisionFlags() const {
    PhysicsWorld* p = physics();
    return p ? p->moverState(body()).flags : kMoveNone;
}

bool CharacterMover::isGrounded() const {
    return (collisionFlags() & kMoveBelow) != 0;
}

Vec3 CharacterMover::velocity() const {
    PhysicsWorld* p = physics();
    return p ? p->moverState(body()).velocity : Vec3(0.0f);
}

void CharacterMover::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CharacterMover::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CharacterMover::setSlopeLimit(float degrees) {
    slopeLimit_ = degrees;
    applyLimits();
}

void CharacterMover::setStepOffset(float offset) {
    stepOffset_ = offset;
    applyLimits();
}

void CharacterMover::setSkinWidth(float width) {
    skinWidth_ = width;
    applyLimits();
}

void CharacterMover::setInterpolate(bool interpolate) {
    interpolate_ = interpolate;
    if (PhysicsWorld* p = physics(); p && body()) {
        p->setMoverInterpolate(body(), interpolate);
    }
}

void CharacterMover::applyLimits() {
    if (PhysicsWorld* p = physics(); p && body()) {
        p->setMoverLimits(body(), slopeLimit_, stepOffset_, skinWidth_);
    }
}

// The wider of the two horizontal scales wins: radius 0.5 and height 2 under scale (2, 1, 3) give
// radius 1.5 and height 2.
ShapeDesc CharacterMover::shape(const Vec3& scale) const {
    return ShapeDesc::capsule(radius_ * std::max(scale.x, scale.z), height_ * scale.y);
}

BodyId CharacterMover::createBody(PhysicsWorld& physics, const Vec3& position, const Quat&) {
    ShapeDesc s = shape(glm::abs(transform().lossyScale()));
    MoverDesc d;
    d.radius = s.radius;
    d.height = s.height;
    d.slopeLimit = slopeLimit_;
    d.stepOffset = stepOffset_;
    d.skinWidth = skinWidth_;
    d.interpolate = interpolate_;
    d.layer = std::clamp(gameObject().layer(), 0, PhysicsLayers::kMaxLayers - 1);
    d.position = position;
    d.user = this;
    return physics.createMover(d);
}

PROWL_COMPONENT(CharacterMover) {
    t.base<Collider>()
        .property("radius", setterField(&CharacterMover::setRadius))
        .property("height", setterField(&CharacterMover::setHeight))
        .property("slopeLimit", setterField(&CharacterMover::setSlopeLimit))
        .property("stepOffset", setterField(&CharacterMover::setStepOffset))
        .property("skinWidth", setterField(&CharacterMover::setSkinWidth))
        .property("interpolate", setterField(&CharacterMover::setInterpolate));
}

} // namespace engine
