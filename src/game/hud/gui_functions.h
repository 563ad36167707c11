#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace game {

class LevelPanels;

// The level's panels: the quest statement box, the success box and the skip offer.
class GUIFunctions : public engine::Component {
public:
    engine::Handle<engine::GameObject> SkipWindow;
    engine::Handle<engine::Image> infoBox;
    engine::Handle<engine::GameObject> infoBoxOk;
    engine::Handle<engine::Image> successBox;
    // Target pictures, one per kind of quest.
    std::vector<engine::Handle<engine::GameObject>> targets;
    engine::Handle<LevelPanels> questM;
    // The run button, the eat button and its draining bar.
    engine::Handle<engine::Image> Runbtn;
    engine::Handle<engine::Image> Eat;
    engine::Handle<engine::Image> EatBAR;
    // What closing the statement box brings back.
    engine::Handle<engine::GameObject> MainCanvas, CFPP, pausebtn, infobtn, HealthImg;
    bool allowEat = true;
    float eatProgress = 1.0f;

    void awake() override;
    // Opens the quest's statement box with its target picture.
    void showInfoBox(const std::string& statement, int quest);
    // Shows the success box and pays the level's coins.
    void showSuccessBox();
    // The statement box's button: the quest begins.
    void hideInfoBox();
    // The success box's next button.
    void hideSuccessStartNext();

    // Runs the eat bar down one step while the player eats; false once it has emptied.
    bool Eatbar();
    // Food in or out of reach.
    void showEat();
    void hideEat();
    // Greys the run button while running is selected.
    void ChangeRunBtnColor();

    // The target picture of a quest, or -1 for none.
    static int targetPicture(int quest);

private:
    engine::Task okDelay();
};

} // namespace game
