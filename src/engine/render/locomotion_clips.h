#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace engine {

class Animation;

// Picks the idle, walk or run clip of the Animation on its object by how fast the object moves
// over the ground, whatever moves it (a joystick, a navigation agent, a script), and plays the
// moving clips faster or slower with the pace.
// Scene fields: "idle", "walk", "run" (clip names; default "Idle", "Walk", "Run"), "walkSpeed"
// and "runSpeed" (metres a second where walking and running start; 0.25, 3.5), "walkPace" and
// "runPace" (metres a second at which the clips play at their own speed; 1.4, 6), "fade"
// (cross-fade seconds, 0.25).
class LocomotionClips : public Component {
public:
    void start() override;
    void lateUpdate() override;
    // Ground speed as last measured, metres a second (smoothed).
    float speed() const { return speed_; }
    const std::string& current() const { return current_; }

    std::string idle_ = "Idle";
    std::string walk_ = "Walk";
    std::string run_ = "Run";
    float walkSpeed_ = 0.25f;
    float runSpeed_ = 3.5f;
    float walkPace_ = 1.4f;
    float runPace_ = 6.0f;
    float fade_ = 0.25f;

private:
    Vec3 last_{0.0f};
    float speed_ = 0.0f;
    std::string current_;
};

} // namespace engine
