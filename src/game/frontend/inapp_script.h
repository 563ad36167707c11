#pragma once

#include "game/state/class_wide.h"

namespace game {

// The mode and skin selection screen.
class InappScript {
public:
    // The selected skin, 0..2, applied to the player models at level start. Set back to 0 when
    // the screen opens.
    static inline ClassWide<int> count{0};
};

} // namespace game
