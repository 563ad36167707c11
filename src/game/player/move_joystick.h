#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

#include <cstdint>
#include <string>

namespace game {

// The on-screen movement joystick of a player animal: keys, pad stick and a finger or mouse drag
// on the lower left of the screen all deflect it. Each frame it is deflected it reports a move
// (name and both axes, -1..1) to every enabled JoystickEvent, and once a release when it comes
// back to rest. It turns its target by the horizontal axis and moves it forward and back by the
// vertical one, at per-axis speeds the controller sets every frame.
class MoveJoystick : public engine::Component {
public:
    std::string joystickName = "Move_Turn_Joystick1";
    // The animal it steers.
    engine::Handle<engine::GameObject> target;
    // Degrees a second of turn (x) and forward speed (y) at full deflection.
    engine::Vec2 speed{0.0f};
    // Units a second of travel per unit of vertical speed: the scene's scale between joystick
    // speeds and the animal's size.
    float moveScale = 1.0f;
    // Deflection ignored around the centre; the rest is rescaled to 0..1.
    float deadZone = 0.15f;
    // Engine axes that deflect it from keys and sticks.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // Drag pad: where a drag may start (fractions of the screen, origin top-left) and the
    // travel in pixels that counts as full deflection.
    engine::Vec4 touchArea{0.0f, 0.35f, 0.45f, 0.65f};
    float dragRadius = 90.0f;

    void setSpeeds(float horizontal, float vertical) { speed = {horizontal, vertical}; }
    // Both axes after the dead zone, this frame.
    engine::Vec2 axes() const { return axes_; }
    bool dragging() const { return finger_ >= 0; }
    engine::Vec2 dragOrigin() const { return dragOrigin_; }

    // Feeds a deflection from outside (tests, other devices); used instead of the devices for
    // the next frame.
    void setDeflection(engine::Vec2 axes);

    void update() override;
    void onDisable() override;

    // Applies the dead zone to a raw deflection, keeping its direction.
    static engine::Vec2 applyDeadZone(engine::Vec2 raw, float deadZone);
    // The shown movement joystick of that name, the one steering `player` first.
    static MoveJoystick* find(const engine::World& world, const engine::GameObject* player,
                              const std::string& name = "Move_Turn_Joystick1");

private:
    engine::Vec2 readDevices();
    engine::Vec2 readDrag();
    void publishMove();
    void publishRelease();
    void steer(float dt);

    engine::Vec2 axes_{0.0f};
    engine::Vec2 injected_{0.0f};
    bool hasInjected_ = false;
    bool moving_ = false;
    int finger_ = -1;
    engine::Vec2 dragOrigin_{0.0f};
};

} // namespace game
