#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// The camera rig under the player animal: it keeps a view heading and tilt of its own, so the
// animal turning does not swing the camera. The look axis turns it: the on-screen look pad's
// axis (degrees a second at full deflection), the right pad stick, the mouse dragged with its
// right button and a finger (or the mouse) dragged over free screen. While the animal runs and
// nothing has turned the view for a moment, it swings back behind the animal.
class CFPPRotate : public engine::Component {
public:
    // Degrees a second at full deflection.
    float rotateSpeed = 90.0f;
    // The look axis: the on-screen pad's axis of this name, and the engine input axis of the
    // same name (the right stick).
    std::string axisName = "Look";
    std::string tiltAxisName = "LookUp";
    // Degrees of view turn per pixel of mouse or finger drag at 100 % sensitivity.
    float degreesPerPixel = 0.25f;
    // Tilt limits around the camera's own angle, degrees (positive looks further down).
    float minTilt = -12.0f;
    float maxTilt = 30.0f;
    // Seconds without look input before the view follows the animal's heading, and how fast it
    // swings then (degrees a second at a run).
    float recentreDelay = 1.0f;
    float recentreSpeed = 100.0f;
    // Ground speed from which the animal counts as running for the swing back.
    float recentreFromSpeed = 2.0f;

    void start() override;
    void update() override;

    // The look pad's axis this frame, -1..1.
    float horizontal() const;
    // Feeds the look pad's axis from outside (tests, other devices) for the next frame.
    void setAxis(float value) {
        injected_ = value;
        hasInjected_ = true;
    }
    // View heading and tilt in degrees.
    float heading() const { return heading_; }
    float tilt() const { return tilt_; }
    void setHeading(float degrees);

private:
    struct Look {
        float turn = 0.0f; // degrees this frame, positive to the right
        float tilt = 0.0f; // degrees this frame, positive looking down
    };
    Look lookInput(float dt) const;
    float sensitivity() const;
    bool inverted() const;
    void recentre(float dt);
    void apply();

    float heading_ = 0.0f;
    float tilt_ = 0.0f;
    float sinceLook_ = 1e9f;
    float injected_ = 0.0f;
    bool hasInjected_ = false;
};

} // namespace game
