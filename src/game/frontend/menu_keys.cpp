/*
 * Turns this frame's key and pad presses into a single menu request. The checks run in a fixed
 * order, left, right, confirm, back, and the first hit returns, so left and right going down in
 * the same frame give Previous.
 */
#include "game/frontend/menu_keys.h"

#include "engine/input/gamepad.h"
#include "engine/input/input.h"

namespace game {

MenuKey menuKeyPressed(const engine::Input& input) {
    using engine::GamepadButton;
    if (input.getKeyDown("leftarrow") || input.getKeyDown("a") ||
        input.getGamepadButtonDown(GamepadButton::DpadLeft)) {
        return MenuKey::Previous;
    }
    if (input.getKeyDown("rightarrow") || input.getKeyDown("d") ||
        input.getGamepadButtonDown(GamepadButton::DpadRight)) {
        return MenuKey::Next;
    }
    if (input.getKeyDown("enter") || input.getKeyDown("keypadenter") ||
        input.getGamepadButtonDown(GamepadButton::South)) {
        return MenuKey::Confirm;
    }
    if (input.getKeyDown("esc") || input.getGamepadButtonDown(GamepadButton::East)) {
        return MenuKey::Back;
    }
    return MenuKey::None;
}

} // namespace game
