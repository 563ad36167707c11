/*
 * Answers questions about named controls by looking up the input services of the world on each
 * call, so no state is kept here. A missing service reads as not pressed or as no joystick.
 */
#include "game/player/player_buttons.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/virtual_controls.h"

namespace game {

bool playerButton(const engine::World& world, std::string_view name) {
    const auto* controls = world.services().get<engine::VirtualControls>();
    // An on-screen button that exists has the last word: when it is up, the engine input is not
    // asked.
    if (controls && controls->findButton(name)) {
        return controls->button(name);
    }
    const auto* input = world.services().get<engine::Input>();
    // The name is checked first, so getButton is asked only for buttons the input knows.
    return input && input->hasButton(name) && input->getButton(name);
}

bool playerButtonDown(const engine::World& world, std::string_view name) {
    const auto* controls = world.services().get<engine::VirtualControls>();
    return controls && controls->findButton(name) && controls->buttonDown(name);
}

engine::VirtualJoystick* playerJoystick(const engine::World& world, std::string_view name) {
    const auto* controls = world.services().get<engine::VirtualControls>();
    return controls ? controls->joystick(name) : nullptr;
}

} // namespace game
