#pragma once

#include "engine/core/component.h"

namespace engine {

// Puts its object on the world's Terrain when it wakes, so scene files can give x and z alone
// (a den, a camp, a spawn point). Scene fields: "offset" metres above the ground (default 0).
// Operation "Snap" does it again (after the object moved).
class GroundSnap : public Component {
public:
    void awake() override { snap(); }
    void snap();

    float offset_ = 0.0f;
};

} // namespace engine
