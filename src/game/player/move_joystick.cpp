/*
 * Each frame takes one deflection, from setDeflection() if one is waiting and otherwise from a
 * drag or the engine axes, and passes it through the dead zone into axes_. steer() applies that to
 * the target, and the JoystickEvent listeners hear of the move or of the release. moving_
 * remembers whether a release is still owed, and finger_ which pointer owns the drag, with -1 for
 * none.
 */
#include "game/player/move_joystick.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "game/player/character_motor_c.h"
#include "game/player/joystick_event.h"
#include "game/player/player_input_controller_c.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;

Vec2 MoveJoystick::applyDeadZone(Vec2 raw, float deadZone) {
    const float len = glm::length(raw);
    // The negated comparison also catches NaN, and the finite check catches infinity; both count
    // as no push.
    if (!(len > deadZone) || !std::isfinite(len)) {
        return Vec2(0.0f);
    }
    // With a dead zone of 0.15, a length of 0.575 becomes 0.425 / 0.85 = 0.5, so output rises
    // smoothly from 0 at the edge. The floor covers a dead zone of 1.
    const float scaled = std::min(1.0f, (len - deadZone) / std::max(1e-6f, 1.0f - deadZone));
    return raw / len * scaled;
}

MoveJoystick* MoveJoystick::find(const engine::World& world, const engine::GameObject* player,
                                 const std::string& name) {
    MoveJoystick* any = nullptr;
    for (MoveJoystick* j : world.findObjectsOfType<MoveJoystick>()) {
        if (j->joystickName != name) {
            continue;
        }
        // A joystick steering this player ends the search at once. Otherwise the first one with
        // the right name is returned, or null if there is none.
        if (player && j->target.get() == player) {
            return j;
        }
        any = any ? any : j;
    }
    return any;
}

void MoveJoystick::setDeflection(Vec2 axes) {
    injected_ = axes;
    hasInjected_ = true;
}

Vec2 MoveJoystick::readDrag() {
    auto* input = world().services().get<engine::Input>();
    if (!input) {
        return Vec2(0.0f);
    }
    // The pointer is found again by id each frame. If it has gone or is no longer active, the same
    // call looks for a new one.
    const engine::Pointer* held = finger_ >= 0 ? input->pointer(finger_) : nullptr;
    if (held && !held->active()) {
        held = nullptr;
    }
    if (!held) {
        finger_ = -1;
        const Vec2 screen = input->screenSize();
        for (const engine::Pointer& p : input->pointers()) {
            const Vec2 f = p.position / screen;
            // Only a press that begins inside the area starts a drag; a finger sliding in does
            // not. By default that is x below 0.45 and y from 0.35 up to 1. Once started, the drag
            // may leave the area.
            if (p.began && p.active() && f.x >= touchArea.x && f.y >= touchArea.y &&
                f.x < touchArea.x + touchArea.z && f.y < touchArea.y + touchArea.w) {
                finger_ = p.id;
                dragOrigin_ = p.position;
                held = &p;
                break;
            }
        }
    }
    if (!held) {
        return Vec2(0.0f);
    }
    // Screen y grows downwards; pushing up moves forward.
    const Vec2 d = (held->position - dragOrigin_) / std::max(1.0f, dragRadius);
    Vec2 v{d.x, -d.y};
    const float len = glm::length(v);
    // With a radius of 90, a drag of 45 pixels right gives (0.5, 0). Longer drags are cut to
    // length 1 and keep their direction.
    return len > 1.0f ? v / len : v;
}

Vec2 MoveJoystick::readDevices() {
    const Vec2 drag = readDrag();
    // A held finger outranks keys and sticks even while it rests at its origin and gives zero.
    if (finger_ >= 0) {
        return drag;
    }
    auto* input = world().services().get<engine::Input>();
    if (!input) {
        return Vec2(0.0f);
    }
    Vec2 v{input->getAxis(horizontalAxis), input->getAxis(verticalAxis)};
    const float len = glm::length(v);
    // Two keys held together give (1, 1), shortened to about (0.71, 0.71) so that diagonals are no
    // stronger.
    return len > 1.0f ? v / len : v;
}

void MoveJoystick::publishMove() {
    for (JoystickEvent* listener : world().findObjectsOfType<JoystickEvent>()) {
        listener->onJoystickMove(joystickName, axes_);
    }
}

void MoveJoystick::publishRelease() {
    for (JoystickEvent* listener : world().findObjectsOfType<JoystickEvent>()) {
        listener->onJoystickRelease(joystickName);
    }
}

void MoveJoystick::steer(float dt) {
    engine::GameObject* animal = target.get();
    if (!animal) {
        return;
    }
    // Turned before the forward vector is read, so this frame's travel already follows the new
    // heading.
    animal->transform().rotate({0.0f, axes_.x * speed.x * dt, 0.0f}, engine::Space::World);
    const float wanted = axes_.y * speed.y * moveScale;
    const engine::Vec3 forward = animal->transform().forward();
    if (auto* motor = animal->getComponent<CharacterMotorC>()) {
        // The motor turns a direction into speed by its own maxima; scale the direction so the
        // joystick's speed comes out, except in a sprint, which runs at the motor's maxima.
        const auto* player = animal->getComponent<PlayerInputControllerC>();
        const bool sprinting = player && player->sprint;
        const float limit =
            axes_.y >= 0.0f ? motor->movement.maxForwardSpeed : motor->movement.maxBackwardsSpeed;
        // With axes_.y 0.5, speed.y 4, moveScale 1 and a limit of 8, `wanted` is 2 and the scale
        // 0.25, which the motor's maximum turns back into 2. A limit of zero or less skips the
        // division.
        const float scale = sprinting || limit <= 0.0f ? axes_.y : wanted / limit;
        motor->inputMoveDirection = forward * scale;
    } else if (auto* mover = animal->getComponent<engine::CharacterMover>()) {
        // The mover takes a distance, so the time step is multiplied in here; the motor above gets
        // a direction without it.
        mover->move(forward * wanted * dt);
    }
}

void MoveJoystick::update() {
    const Vec2 raw = hasInjected_ ? injected_ : readDevices();
    // Cleared whether or not it was used, so an injected deflection lasts one frame and must be
    // fed again to hold.
    hasInjected_ = false;
    axes_ = applyDeadZone(raw, deadZone);
    const bool moving = axes_.x != 0.0f || axes_.y != 0.0f;
    // Called at rest too: zero axes write a zero direction, which clears the motor's last input.
    steer(world().time().deltaTime);
    if (moving) {
        moving_ = true;
        // Repeated every frame while deflected, whereas the branch below runs once, on the first
        // frame at rest.
        publishMove();
    } else if (moving_) {
        moving_ = false;
        publishRelease();
    }
}

void MoveJoystick::onDisable() {
    axes_ = Vec2(0.0f);
    finger_ = -1;
    // update() no longer runs once disabled, so the motor's last direction is cleared here or the
    // animal would keep it.
    if (auto* animal = target.get()) {
        if (auto* motor = animal->getComponent<CharacterMotorC>()) {
            motor->inputMoveDirection = engine::Vec3(0.0f);
        }
    }
    // Listeners still waiting for a release get it now; otherwise their walk or run state would
    // outlast the joystick.
    if (moving_) {
        moving_ = false;
        publishRelease();
    }
}

PROWL_COMPONENT(MoveJoystick) {
    t.field("joystickName", &MoveJoystick::joystickName)
        .field("target", &MoveJoystick::target)
        .field("speed", &MoveJoystick::speed)
        .field("moveScale", &MoveJoystick::moveScale)
        .field("deadZone", &MoveJoystick::deadZone)
        .field("horizontalAxis", &MoveJoystick::horizontalAxis)
        .field("verticalAxis", &MoveJoystick::verticalAxis)
        .field("touchArea", &MoveJoystick::touchArea)
        .field("dragRadius", &MoveJoystick::dragRadius);
}

} // namespace game
