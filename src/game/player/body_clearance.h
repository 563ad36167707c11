#pragma once

#include "engine/core/component.h"

namespace game {

// Keeps the animals the navigation crowd steers out of the player animal's body: the crowd keeps
// its agents apart from each other but knows nothing of the player, so each frame any agent
// inside the player's radius plus its own is pushed out over the mesh, keeping its path.
class BodyClearance : public engine::Component {
public:
    // Added to the radii, metres.
    float gap = 0.05f;

    void lateUpdate() override;
};

} // namespace game
