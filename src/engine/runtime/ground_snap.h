#pragma once

#include "engine/core/component.h"

namespace engine {

// Puts its object on the world's Terrain when it wakes, so scene files can give x and z alone
// (a den, a camp, a spawn point). Scene fields: "offset" metres above the ground (default 0),
// "follow" (keep it on the ground after every frame's moves; default false).
// Operation "Snap" does it again (after the object moved).
class GroundSnap : public Component {
public:
    void awake() override { snap(); }
    void lateUpdate() override;
    void snap();

    float offset_ = 0.0f;
    bool follow_ = false;
};

} // namespace engine
