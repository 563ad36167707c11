#pragma once

#include "game/state/class_wide.h"

namespace game {

// Lives across every scene and owns the time scale.
class ConnectionGuardC {
public:
    // A level menu has paused the game.
    static inline ClassWide<bool> new_check{false};
};

} // namespace game
