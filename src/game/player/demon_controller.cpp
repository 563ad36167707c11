/*
 * Drives one side-view character from touches on named on-screen objects. Touch callbacks only
 * write moveDirection, turn the character and start the walk clip; update then applies gravity,
 * moves the mover and clears the horizontal part. Horizontal motion therefore lasts only while
 * touch-down events keep arriving, whereas vertical speed carries over between frames.
 */
#include "game/player/demon_controller.h"

#include "engine/animation/animation.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/touch_gestures.h"
#include "game/state/require.h"

namespace game {

// If no object of that name exists, both handles keep the values they already had.
void DemonController::start() {
    if (engine::GameObject* d = world().find("demon")) {
        demon = d->handle();
        if (auto* mover = d->getComponent<engine::CharacterMover>()) {
            controller = mover->handle<engine::CharacterMover>();
        }
    }
}

// The callbacks capture this, so the connections are stored for onDisable to cut before the
// component goes away. Without a touch service nothing is subscribed.
void DemonController::onEnable() {
    auto* touches = world().services().get<engine::TouchGestures>();
    if (!touches) {
        return;
    }
    touchStart_ = touches->onTouchStart(
        [this](const engine::TouchEvent& t) { onTouchStart(t.finger, t.pickedObject); });
    touchDown_ = touches->onTouchDown(
        [this](const engine::TouchEvent& t) { onTouchDown(t.finger, t.pickedObject); });
    touchUp_ = touches->onTouchUp(
        [this](const engine::TouchEvent& t) { onTouchUp(t.finger, t.pickedObject); });
}

void DemonController::onDisable() {
    touchStart_.disconnect();
    touchDown_.disconnect();
    touchUp_.disconnect();
}

void DemonController::onDestroy() {
    onDisable();
}

void DemonController::crossFade(const char* clip) {
    if (auto* clips = require(demon, *this, "demon").getComponentInChildren<engine::Animation>()) {
        clips->crossFade(clip);
    }
}

bool DemonController::grounded() const {
    const engine::CharacterMover* mover = controller.get();
    return mover && mover->isGrounded();
}

void DemonController::update() {
    engine::CharacterMover& mover = require(controller, *this, "controller");
    const auto* touches = world().services().get<engine::TouchGestures>();
    const auto* input = world().services().get<engine::Input>();
    const int fingers = touches ? touches->touchCount() : (input ? input->touchCount() : 0);
    if (fingers == 0) {
        crossFade("idle");
    }
    const float dt = world().time().deltaTime;
    // Gravity applies only off the ground. A jump starts at 3 m/s and loses 5 m/s each second, so
    // it peaks after 0.6 s at roughly 0.9 m.
    if (!grounded()) {
        crossFade("jump");
        moveDirection.y -= kFallPerSecond * dt;
    }
    mover.move(moveDirection * dt);
    moveDirection.x = 0.0f;
    moveDirection.z = 0.0f;
}

void DemonController::onTouchDown(std::int64_t /*finger*/, engine::GameObject* under) {
    if (!under) {
        return;
    }
    engine::GameObject& d = require(demon, *this, "demon");
    if (under->name() == "Right") {
        d.transform().setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
        moveDirection.x = kWalkSpeed;
        crossFade("walk");
    } else if (under->name() == "Left") {
        d.transform().setRotation(engine::eulerDegrees({0.0f, -90.0f, 0.0f}));
        moveDirection.x = -kWalkSpeed;
        crossFade("walk");
    }
}

// Stops walking at once but leaves y alone, so lifting a finger does not cut a jump short.
void DemonController::onTouchUp(std::int64_t /*finger*/, engine::GameObject* /*under*/) {
    moveDirection.x = 0.0f;
    moveDirection.z = 0.0f;
}

// Jumping listens to the start of a touch, not its continuation, so holding the button does not
// jump again on landing.
void DemonController::onTouchStart(std::int64_t /*finger*/, engine::GameObject* under) {
    if (under && under->name() == "Up" && grounded()) {
        moveDirection.y = kJumpSpeed;
    }
}

PROWL_COMPONENT(DemonController) {
    t.field("demon", &DemonController::demon)
        .field("controller", &DemonController::controller)
        .field("moveDirection", &DemonController::moveDirection);
}

} // namespace game
