#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class LevelPanels;
class PlayerControls;

// The level HUD: the eat button, the dialog box with the time-up and new-quest messages, and the
// dialog tutorial that brings the HUD's parts in one at a time, a text for each.
class CanvasScript : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> playerList;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> minimap, health, panel, notifier, DialogBox, infoButton;
    engine::Handle<engine::Text> showText;
    engine::Handle<engine::GameObject> Eat, EatBAR;
    // Tutorial texts; entry i is shown at step i + 1.
    std::vector<std::string> dialogs;
    bool newQuest = false;
    bool StartAgain = false;
    std::string tutorialAccess = "true";
    bool startFlow = true;
    // Found as the HUD starts, unless already given.
    engine::Handle<PlayerControls> playerClass;
    engine::Handle<LevelPanels> qm;

    void start() override;
    void update() override;

    // Food in or out of reach.
    void showEat();
    void hideEat();
    // Tells the player the quest starts over after the time ran out.
    void TimeUpStartAgain();
    void StartNewQuest(int newQuestShown);
    // The dialog box's button.
    void closeDialog();
    // Hide the dialog box and let the game run; show it with the step's text and hold the game.
    void Run();
    void Break();

    static constexpr int kTutorialOver = 50;

private:
    engine::Task step(int stepNumber);
    void show(const engine::Handle<engine::GameObject>& object, bool shown);
    bool reportedShortDialogs_ = false;
};

} // namespace game
