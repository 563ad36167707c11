#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// On a player model: plays the walk and run clips at the pace the animal actually moves, so its
// paws keep to the ground. Natural speeds are what the clips cover at playback speed 1.
class StrideMatch : public engine::Component {
public:
    std::string walkClip = "Walk";
    std::string runClip = "Run";
    float walkNaturalSpeed = 0.75f;
    float runNaturalSpeed = 6.0f;
    float minClipSpeed = 0.5f;
    float maxClipSpeed = 2.5f;

    void update() override;

    // Playback speed for a clip that covers `natural` units a second when moving at `speed`.
    float clipSpeed(float speed, float natural) const;
};

} // namespace game
