#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// Turns the camera rig about its vertical axis with an on-screen joystick's axis, the right pad
// stick, or the mouse dragged with its right button held.
class CFPPRotate : public engine::Component {
public:
    // Degrees a second at full deflection.
    float rotateSpeed = 90.0f;
    // The on-screen axis read.
    std::string axisName = "Horizontal";
    // Mouse pixels in one frame that count as full deflection.
    float mousePixels = 12.0f;

    void update() override;

    // The look axis, -1..1.
    float horizontal() const;
    // Feeds the axis from outside (tests, other devices) for the next frame.
    void setAxis(float value) {
        injected_ = value;
        hasInjected_ = true;
    }

private:
    float injected_ = 0.0f;
    bool hasInjected_ = false;
};

} // namespace game
