#pragma once

namespace engine {
class Input;
}

namespace game {

// What a keyboard or pad player asks of a selection screen this frame.
enum class MenuKey { None, Previous, Next, Confirm, Back };

// Arrows or A/D and the d-pad or left stick move through the items, Enter or the pad's A
// confirms, Esc or the pad's B goes back.
MenuKey menuKeyPressed(const engine::Input& input);

} // namespace game
