#pragma once

namespace game {

// Lives across every scene and owns the time scale.
class ConnectionGuardC {
public:
    // A level menu has paused the game.
    static inline bool new_check = false;
};

} // namespace game
