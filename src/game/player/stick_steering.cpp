#include "game/player/stick_steering.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/virtual_joystick.h"
#include "game/player/character_motor_c.h"
#include "game/player/player_buttons.h"
#include "game/player/player_input_controller_c.h"

namespace game {

void StickSteering::update() {
    auto* motor = getComponent<CharacterMotorC>();
    const engine::VirtualJoystick* stick = playerJoystick(world(), joystickName);
    if (stick && stick->target && stick->target.get() != &gameObject()) {
        stick = nullptr; // another animal's
    }
    const engine::Vec2 axes = stick ? stick->axes() : engine::Vec2(0.0f);
    const float dt = world().time().deltaTime;
    if (axes.x != 0.0f && stick) {
        transform().rotate({0.0f, axes.x * stick->xAxis.speed * dt, 0.0f}, engine::Space::World);
    }
    const float wanted = stick ? axes.y * stick->yAxis.speed * moveScale : 0.0f;
    engine::Vec3 forward = transform().forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : engine::kForward;
    if (motor) {
        // The motor turns a direction into speed by its maxima: scale the direction so the
        // joystick's speed comes out, except in a sprint, which runs at those maxima.
        const auto* player = getComponent<PlayerInputControllerC>();
        const bool sprinting = player && player->sprint;
        const float limit =
            axes.y >= 0.0f ? motor->movement.maxForwardSpeed : motor->movement.maxBackwardsSpeed;
        const float amount = sprinting || limit <= 0.0f ? axes.y : wanted / limit;
        motor->inputMoveDirection = forward * amount;
    } else if (auto* mover = getComponent<engine::CharacterMover>(); mover && wanted != 0.0f) {
        mover->move(forward * wanted * dt);
    }
}

void StickSteering::onDisable() {
    if (auto* motor = getComponent<CharacterMotorC>()) {
        motor->inputMoveDirection = engine::Vec3(0.0f);
    }
}

PROWL_COMPONENT(StickSteering) {
    t.field("joystickName", &StickSteering::joystickName)
        .field("moveScale", &StickSteering::moveScale);
}

} // namespace game
