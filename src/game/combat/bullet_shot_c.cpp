/*
 * Moves its object along a local direction each frame until its time runs out or it touches a
 * wall. Only walls are handled here; damage to a target belongs to the BulletStatusC that may sit
 * on the same object.
 */
#include "game/combat/bullet_shot_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_status_c.h"

namespace game {

void BulletShotC::awake() {
    if (auto* volume = getComponent<BulletStatusC>()) {
        // The volume's effect replaces the one set on this component, which counts only when there
        // is no BulletStatusC.
        hitEffect = volume->hitEffect;
    }
    if (auto* body = getComponent<engine::Rigidbody>()) {
        // Position is written directly in update, so gravity and forces must not move the body as
        // well.
        body->setKinematic(true);
        body->setUseGravity(false);
    }
    world().destroy(gameObject(), duration);
}

void BulletShotC::update() {
    // relativeDirection is not normalised, so its length scales Speed: at length 1 and Speed 20, a
    // 0.02 s frame moves 0.4 units. The rotation is read every frame, so turning the object bends
    // its path.
    const engine::Vec3 heading = transform().rotation() * relativeDirection;
    transform().setPosition(transform().position() + heading * Speed * world().time().deltaTime);
}

void BulletShotC::onTriggerEnter(engine::Collider& other) {
    contact(other.gameObject());
}

void BulletShotC::contact(engine::GameObject& other) {
    if (!other.compareTag("Wall")) {
        return;
    }
    // Walls stop even piercing shots.
    if (hitEffect) {
        world().instantiate(hitEffect, transform().position(), transform().rotation());
    }
    world().destroy(gameObject());
}

PROWL_COMPONENT(BulletShotC) {
    using B = BulletShotC;
    t.field("Speed", &B::Speed)
        .field("relativeDirection", &B::relativeDirection)
        .field("duration", &B::duration)
        .field("shooterTag", &B::shooterTag)
        .field("hitEffect", &B::hitEffect);
}

} // namespace game
