#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// Switches the active animal's movement joystick with the level interface.
class dogsactive : public engine::Component {
public:
    // One joystick per selectable character, indexed like the character selection.
    std::vector<engine::Handle<engine::GameObject>> joysticks;

    void enableComponents();
    void disableComponents();
};

} // namespace game
