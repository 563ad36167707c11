#pragma once

namespace game {

// The main menu. Its class-wide fields carry the player's choices into every later scene.
class mainmenu {
public:
    // Background music on; scenes that play music mute their camera's sound source when false.
    static inline bool BgSound = true;
};

} // namespace game
