#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// Steers the player animal from its movement joystick: the horizontal axis turns it (degrees a
// second at the joystick's horizontal speed), the vertical axis walks it forward or back through
// the motor at the joystick's vertical speed times `moveScale`. In a sprint the motor's own
// maxima set the pace. The joystick itself is left without actions of its own.
class StickSteering : public engine::Component {
public:
    std::string joystickName = "Move_Turn_Joystick1";
    // Units a second of travel per unit of the joystick's vertical speed: the scene's scale
    // between joystick speeds and the animal's size.
    float moveScale = 1.0f;

    void update() override;
    void onDisable() override;
};

} // namespace game
