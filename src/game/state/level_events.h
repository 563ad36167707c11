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
    // True while the level has hidden its controls (a cutscene, a success screen, a menu).
    static inline ClassWide<bool> questmain{false};

    // An animal of that name was killed.
    virtual void targetKilled(const std::string& targetName) = 0;
    // The player animal died.
    virtual void GameOver() = 0;

    // The quest being played, and whether it is free roam (the career position is then kept).
    virtual int getQuestID() const = 0;
    virtual bool freeMode() const = 0;
    // The animal the player has selected.
    virtual engine::GameObject& activePlayer() const = 0;
    // The player animal has died this attempt: what follows it freezes.
    virtual bool playerDead() const = 0;

    // A meal counted against the objective of that name ("Meat").
    virtual void consumed(const std::string& targetName) = 0;
    // The objective tally of this frame; a reached destination writes 1 into it.
    virtual void setCounter(int value) = 0;
    // The level interface, hidden around a sequence and brought back after it.
    virtual void hideGUI() = 0;
    virtual void showGUI() = 0;
    // The family's night: the doubles take over, or the second cub joins.
    virtual void enableChild1() = 0;
    virtual void enableChild2() = 0;
    // The family's scripted morning ends the level.
    virtual void SleepLevelSuccess() = 0;
    // Meat taken on quest 8's trail, and a touched trigger point.
    virtual void mealOnTrail(engine::GameObject& meat) = 0;
    virtual void triggerPointTouched() = 0;

    // Offers the furious attack to the active animal, as the HUD's button does.
    virtual void startFuriousAttack() {}
};

} // namespace game
