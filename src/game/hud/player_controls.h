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
    // The dialog tutorial runs for this controller, at this step (0: not begun; 50: over).
    virtual bool inTutorial() const = 0;
    virtual int& tutorialStep() = 0;
};

} // namespace game
