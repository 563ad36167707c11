#pragma once

#include "game/state/class_wide.h"

namespace game {

// The character selection screen.
class gameplay {
public:
    // The selected character, 0..2; indexes every per-character list of the level (player
    // animals, joysticks, cameras, arrows). Set back to 0 when the screen opens.
    static inline ClassWide<int> count{0};
};

} // namespace game
