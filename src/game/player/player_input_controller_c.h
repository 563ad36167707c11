#pragma once

#include "engine/core/component.h"

namespace game {

// The player animal's movement controller; switched off, the animal takes no input.
class PlayerInputControllerC : public engine::Component {
public:
    // The run toggle, shared by every scene of the run.
    static inline bool FastRun = false;

    bool tutorial = false;
    int tutorialprogress = 0;
    // Food in reach / eating now.
    bool eats = false;
    bool eat = false;
};

} // namespace game
