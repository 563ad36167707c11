/*
 * Drives simple motions by adding to or steering the object's transform once per frame. Rotate and
 * ImageRotator keep their own Euler angles and write them out whole, while RotateObjectC and
 * UpDownObjectC apply a small step to whatever the transform holds. lookAt uses no frame time and
 * re-aims at its target's current position.
 */
#include "game/ambient/ambient_motion.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void Rotate::awake() {
    // Starts from the placed angles; without this the first update would overwrite them with a
    // turn from zero.
    angle = transform().eulerAngles();
}

void Rotate::update() {
    // A frame of 0.02 s adds 2 degrees. The sum is kept here and not read back, so outside changes
    // to the rotation are overwritten.
    angle.y += 100.0f * world().time().deltaTime;
    transform().setEulerAngles(angle);
}

void RotateObjectC::update() {
    transform().rotate(engine::Vec3(rotateX, rotateY, rotateZ) * world().time().deltaTime);
}

void UpDownObjectC::update() {
    const float dt = world().time().deltaTime;
    transform().translate(engine::Vec3(moveX, moveY, moveZ) * dt);
    // The move comes first, so the frame that flips the signs still travels the old way. With
    // duration 0 the direction flips every frame.
    if (wait >= duration) {
        moveX = -moveX;
        moveY = -moveY;
        moveZ = -moveZ;
        wait = 0.0f;
    } else {
        wait += dt;
    }
}

void lookAt::update() {
    auto* target = enemy.get();
    if (!target) {
        // The flag is not reset, so a missing target is logged once per component and not every
        // frame.
        if (!warned_) {
            engine::log(gameObject().name() + ": lookAt: enemy is not assigned");
            warned_ = true;
        }
        return;
    }
    const engine::Vec3 at = target->transform().position();
    // Two coinciding points give no direction to face, so the current rotation is kept.
    if (glm::distance(at, transform().position()) > 1e-5f) {
        transform().lookAt(at);
    }
}

void ImageRotator::update() {
    rotationEuler.z += MoveDirectionSpeed * world().time().deltaTime;
    transform().setEulerAngles(rotationEuler);
}

// No fields are exposed: the rate is fixed in update and angle is filled in awake.
PROWL_COMPONENT(Rotate) {
    (void)t;
}

PROWL_COMPONENT(RotateObjectC) {
    t.field("rotateX", &RotateObjectC::rotateX)
        .field("rotateY", &RotateObjectC::rotateY)
        .field("rotateZ", &RotateObjectC::rotateZ)
        .help("Degrees a second about the object's own axes.");
}

PROWL_COMPONENT(UpDownObjectC) {
    t.field("moveX", &UpDownObjectC::moveX)
        .field("moveY", &UpDownObjectC::moveY)
        .field("moveZ", &UpDownObjectC::moveZ)
        .help("Units a second along the object's own axes; negated at each reversal.")
        .field("duration", &UpDownObjectC::duration)
        .atLeast(0.0f)
        .help("Seconds between reversals.");
}

PROWL_COMPONENT(lookAt) {
    t.field("enemy", &lookAt::enemy);
}

PROWL_COMPONENT(ImageRotator) {
    t.field("MoveDirectionSpeed", &ImageRotator::MoveDirectionSpeed)
        .help("Degrees a second of roll.");
}

} // namespace game
