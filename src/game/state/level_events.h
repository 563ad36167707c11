#pragma once

#include "engine/core/component.h"
#include "game/state/class_wide.h"

#include <string>

namespace game {

// What the animals and the player tell the level's driver, and the little they read of it. The
// driver (QuestManager) sits above them and implements this; find it with
// findImplementation<LevelEvents>().
class LevelEvents : public engine::Component {
public:
    // True while a won level plays its success sequence: nothing can be lost any more.
    static inline ClassWide<bool> Success{false};

    // An animal of that name was killed.
    virtual void targetKilled(const std::string& targetName) = 0;
    // The player animal died.
    virtual void GameOver() = 0;

    // The quest being played, and whether it is free roam (the career position is then kept).
    virtual int getQuestID() const = 0;
    virtual bool freeMode() const = 0;
    // The animal the player has selected.
    virtual engine::GameObject& activePlayer() const = 0;

    // Offers the furious attack to the active animal, as the HUD's button does.
    virtual void startFuriousAttack() {}
};

} // namespace game
