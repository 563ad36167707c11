#pragma once

#include "engine/input/gamepad.h"

#include <optional>
#include <string_view>

namespace engine {

// Pad buttons by their stored names, the enum's own ("South", "LeftShoulder", "DpadUp"),
// compared without case; and the short labels an Xbox pad prints on them ("A", "LB"), for the
// screen.
std::string_view gamepadButtonName(GamepadButton button);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);
std::string_view gamepadButtonLabel(GamepadButton button);

} // namespace engine
