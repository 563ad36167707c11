/*
 * Turns the joystick's push into a turn of the body and a movement, once a frame. update() maps
 * the push to a world direction relative to the view, rotates the animal part of the way towards
 * it, then passes the movement to the CharacterMotorC, or straight to a CharacterMover when there
 * is no motor. The pace drops while the body still faces away from its direction of travel.
 */
#include "game/player/stick_steering.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/virtual_joystick.h"
#include "game/player/cfpp_rotate.h"
#include "game/player/character_motor_c.h"
#include "game/player/player_buttons.h"
#include "game/player/player_input_controller_c.h"

#include <algorithm>
#include <cmath>

namespace game {

float flatHeading(const engine::Vec3& direction) {
    // With x first and z second, +Z gives 0 degrees, +X gives 90 and -X gives -90.
    return glm::degrees(std::atan2(direction.x, direction.z));
}

engine::Vec3 StickSteering::wishDirection(engine::Vec2 axes, float viewHeading) {
    // A NaN or infinite axis counts as no push; otherwise it would spread through the heading into
    // the animal's rotation and movement.
    if (!std::isfinite(axes.x) || !std::isfinite(axes.y)) {
        return engine::Vec3(0.0f);
    }
    const float a = glm::radians(viewHeading);
    const engine::Vec3 forward(std::sin(a), 0.0f, std::cos(a));
    const engine::Vec3 right(std::cos(a), 0.0f, -std::sin(a));
    const engine::Vec3 wish = right * axes.x + forward * axes.y;
    const float length = glm::length(wish);
    // Diagonals are cut to full pace: axes (1, 1) have length 1.41 and are scaled to 1, while
    // (0.3, 0.4) keeps its length of 0.5 and so a slower pace.
    return length > 1.0f ? wish / length : wish;
}

float StickSteering::turnStep(float current, float wanted, float dt) const {
    const float remaining = engine::deltaAngle(current, wanted);
    // The exponential closes the same share of the angle over a given time at any frame rate. With
    // sharpness 14 and a 1/60 s frame the share is about 0.21, so 90 degrees left asks for about
    // 18.7; the cap of 900 degrees a second then allows 15.
    const float eased = remaining * (1.0f - std::exp(-std::max(0.0f, turnSharpness) * dt));
    const float cap = std::max(0.0f, maxTurnSpeed) * dt;
    return std::clamp(eased, -cap, cap);
}

float StickSteering::viewHeading() const {
    // The camera rig under the animal keeps a heading of its own; without one the animal's.
    if (const auto* rig = gameObject().getComponentInChildren<CFPPRotate>(true)) {
        return rig->heading();
    }
    return flatHeading(transform().forward());
}

void StickSteering::update() {
    auto* motor = getComponent<CharacterMotorC>();
    const engine::VirtualJoystick* stick = playerJoystick(world(), joystickName);
    if (stick && stick->target && stick->target.get() != &gameObject()) {
        stick = nullptr; // another animal's
    }
    const engine::Vec2 axes = stick ? stick->axes() : engine::Vec2(0.0f);
    const float dt = world().time().deltaTime;
    const engine::Vec3 wish = wishDirection(axes, viewHeading());
    const float push = glm::length(wish);
    float facingError = 0.0f;
    if (push > 0.0f) {
        const float current = flatHeading(transform().forward());
        const float wanted = flatHeading(wish);
        const float step = turnStep(current, wanted, dt);
        transform().rotate({0.0f, step, 0.0f}, engine::Space::World);
        // Measured after this frame's turn. An error of 0 gives an alignment of 1, 60 degrees
        // gives 0.675, and 90 or more gives the floor of 0.35, so the animal still moves while
        // turning round.
        facingError = std::abs(engine::deltaAngle(current + step, wanted));
    }
    // Turning round on the spot holds the pace back, so the animal does not slide sideways.
    const float alignment = 0.35f + 0.65f * std::max(0.0f, std::cos(glm::radians(facingError)));
    const engine::Vec3 direction = push > 0.0f ? wish / push : engine::Vec3(0.0f);
    const float wanted = stick ? push * stick->yAxis.speed * moveScale : 0.0f;
    if (motor) {
        // The motor turns a direction into speed by its maxima: scale the direction so the
        // joystick's speed comes out, except in a sprint, which runs at those maxima.
        const auto* player = getComponent<PlayerInputControllerC>();
        const bool sprinting = player && player->sprint;
        const float limit = motor->movement.maxForwardSpeed;
        // At full push with a joystick speed of 6, moveScale 1 and a limit of 12, the amount is
        // 0.5. The limit test also keeps a zero maximum out of the division.
        const float amount = sprinting || limit <= 0.0f ? push : wanted / limit;
        // Written every frame, even without a push, so releasing the stick sets the direction back
        // to zero.
        motor->inputMoveDirection = direction * amount * alignment;
    } else if (auto* mover = getComponent<engine::CharacterMover>(); mover && wanted != 0.0f) {
        // The mover is given a distance for this frame, hence dt here and not in the motor's
        // direction.
        mover->move(direction * wanted * alignment * dt);
    }
}

void StickSteering::onDisable() {
    // update() no longer runs once disabled, so the last direction would otherwise stay set in the
    // motor.
    if (auto* motor = getComponent<CharacterMotorC>()) {
        motor->inputMoveDirection = engine::Vec3(0.0f);
    }
}

PROWL_COMPONENT(StickSteering) {
    t.field("joystickName", &StickSteering::joystickName)
        .field("moveScale", &StickSteering::moveScale)
        .field("turnSharpness", &StickSteering::turnSharpness)
        .field("maxTurnSpeed", &StickSteering::maxTurnSpeed);
}

} // namespace game
