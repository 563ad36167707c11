#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace game {

// Steers the player animal from its movement joystick (keys, pad and the on-screen stick all
// drive it) relative to the view: up runs away from the camera, sideways runs across it, and the
// animal turns quickly to face where it goes. The push's length sets the pace: the joystick's
// vertical speed times `moveScale` at full push. In a sprint the motor's own maxima set the pace.
class StickSteering : public engine::Component {
public:
    std::string joystickName = "Move_Turn_Joystick1";
    // Units a second of travel per unit of the joystick's vertical speed: the scene's scale
    // between joystick speeds and the animal's size.
    float moveScale = 1.0f;
    // How fast the body swings round to its direction of travel: the share of the remaining
    // angle closed per second (exponential), and a cap in degrees a second.
    float turnSharpness = 14.0f;
    float maxTurnSpeed = 900.0f;

    void update() override;
    void onDisable() override;

    // The flat world direction a push asks for, seen from a view heading (degrees, 0 along +Z,
    // clockwise from above); zero for no push, at most unit length.
    static engine::Vec3 wishDirection(engine::Vec2 axes, float viewHeading);
    // Degrees of the turn towards `wanted` from `current` this frame.
    float turnStep(float current, float wanted, float dt) const;

private:
    float viewHeading() const;
};

// The heading (degrees, 0 along +Z, clockwise from above) of a flat direction.
float flatHeading(const engine::Vec3& direction);

} // namespace game
