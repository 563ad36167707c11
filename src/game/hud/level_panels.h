#pragma once

#include "engine/core/handle.h"

#include <string>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

// What the level's panels (GUIFunctions) ask of the level's driver: its interface hidden and
// shown around a box, the click, what the statement box opens, and the next quest. The driver
// (QuestManager) sits above the HUD and implements this.
class LevelPanels {
public:
    virtual ~LevelPanels() = default;

    virtual void hideGUI() = 0;
    virtual void showGUI() = 0;
    virtual void ButtonClickSound() = 0;
    // The success box's way on: the next quest, then the advert between levels.
    virtual void startNext() = 0;
    virtual void adshow() = 0;

    virtual int getQuestID() const = 0;
    // Selects a quest and sets it up in this scene.
    virtual void setQuestID(int quest) = 0;
    // The quest's description, shown again by the info button.
    virtual std::string questDescription() const = 0;
    // The driver's own pause flag, raised while a menu is open.
    virtual void setPause(bool paused) = 0;
    // The quest's start waits again (the driver's `startok` is cleared).
    virtual void awaitQuestStart() = 0;
    virtual engine::GameObject& activePlayer() const = 0;
    // The same, or null once the animal is gone (after its death).
    virtual engine::GameObject* activePlayerIfAlive() const = 0;
    // Shown as the quest begins: the objectives panel, and the first quest's own object.
    virtual const engine::Handle<engine::Image>& objectivesPanel() const = 0;
    virtual const engine::Handle<engine::GameObject>& firstQuestObject() const = 0;
};

} // namespace game
