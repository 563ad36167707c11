#pragma once

#include "engine/input/gamepad.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class MouseMotion { None, X, Y, Wheel };

// A named axis: keys and pad buttons give a digital -1/0/1 that is smoothed (eased towards the
// target at `sensitivity` units a second, back to 0 at `gravity`, snapping through 0 when the
// direction flips); sticks and the mouse feed it directly. The strongest source wins.
struct AxisBinding {
    std::string name{};
    std::vector<std::string> positiveKeys{};
    std::vector<std::string> negativeKeys{};
    std::vector<GamepadButton> positiveButtons{};
    std::vector<GamepadButton> negativeButtons{};
    std::optional<GamepadAxis> stick{};
    bool invertStick = false;
    float stickScale = 1.0f;
    MouseMotion mouse = MouseMotion::None;
    // Axis units per pixel of mouse travel (per notch for the wheel); +Y is up.
    float mouseScale = 0.1f;
    float sensitivity = 3.0f;
    float gravity = 3.0f;
    // Stick travel ignored around the centre; the rest is rescaled to 0..1.
    float deadZone = 0.19f;
    bool snap = true;
};

// A named button: held while any of its keys, pad buttons or mouse buttons is held.
struct ButtonBinding {
    std::string name{};
    std::vector<std::string> keys{};
    std::vector<GamepadButton> buttons{};
    // 0 left, 1 right, 2 middle.
    std::vector<int> mouseButtons{};
};

struct InputMap {
    std::vector<AxisBinding> axes{};
    std::vector<ButtonBinding> buttons{};

    // WASD and arrows, the left stick and the d-pad: "Horizontal", "Vertical"; mouse motion and
    // the right stick: "Mouse X", "Mouse Y"; the wheel: "Mouse ScrollWheel". Buttons "Jump"
    // (Space, South), "Sprint" (Shift, left shoulder, left stick press), "Fire1" (Ctrl, West,
    // right trigger), "Fire2" (Alt, East), "Fire3" (E, Q, North), "Run" (R, right shoulder),
    // "Dodge" (C, left trigger), "Interact" (X, East), "Submit" (Return, Keypad
    // Enter, South), "Cancel" (Escape, East), "Pause" (Escape, P, Start). Mouse buttons are left
    // to the pointer API so that clicking an on-screen control does not also fire.
    static InputMap defaults();
};

} // namespace engine
