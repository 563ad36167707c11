#pragma once

#include "game/state/class_wide.h"

namespace game {

// The main menu. Its class-wide fields carry the player's choices into every later scene.
class mainmenu {
public:
    // Background music on; scenes that play music mute their camera's sound source when false.
    static inline ClassWide<bool> BgSound{true};
};

} // namespace game
