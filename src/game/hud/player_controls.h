#pragma once

#include "game/state/class_wide.h"

namespace game {

// What the HUD's run button and eat bar read of the player's controller and tell it. The player
// module's PlayerInputControllerC implements it.
class PlayerControls {
public:
    // The run toggle, shared by every player model; false at each level start.
    static inline ClassWide<bool> FastRun{false};

    virtual ~PlayerControls() = default;

    // Food came within reach.
    virtual void foodInReach() = 0;
    // The eat bar has run out: the meal is over.
    virtual void stopEating() = 0;
};

} // namespace game
