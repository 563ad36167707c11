#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace game {

class LevelPanels;
class OptionsPanel;

// The level's panels: the quest statement box, the pause menu, the quest-info panel, the rate
// box, the success box, the skip offer, the run button's colour and the eat bar.
class GUIFunctions : public engine::Component {
public:
    engine::Handle<engine::GameObject> SkipWindow;
    engine::Handle<engine::Image> infoBox;
    engine::Handle<engine::GameObject> infoBoxOk;
    engine::Handle<engine::Image> successBox;
    engine::Handle<engine::Image> pauseWindow;
    engine::Handle<engine::Image> questInfoPanel;
    engine::Handle<engine::GameObject> rateBox;
    // Target pictures, one per kind of quest.
    std::vector<engine::Handle<engine::GameObject>> targets;
    engine::Handle<LevelPanels> questM;
    // The run button, the eat button and its draining bar.
    engine::Handle<engine::Image> Runbtn;
    engine::Handle<engine::Image> Eat;
    engine::Handle<engine::Image> EatBAR;
    engine::Handle<engine::Image> fader;
    // What closing the statement box brings back.
    engine::Handle<engine::GameObject> MainCanvas, CFPP, pausebtn, infobtn, HealthImg;
    // Hidden as the level starts.
    engine::Handle<engine::GameObject> joystic, level1;
    // Says so when the way home is not in this build.
    engine::Handle<engine::GameObject> homeNotice;
    // Opened over the pause menu; while it is up the pause key is its own.
    engine::Handle<OptionsPanel> options;
    std::vector<engine::Handle<engine::GameObject>> playerList;
    engine::Handle<engine::GameObject> player;
    bool showWindow = false;
    bool allowEat = true;
    float eatProgress = 1.0f;
    bool startFlow = true;

    void awake() override;
    void update() override;

    // Opens the quest's statement box with its target picture.
    void showInfoBox(const std::string& statement, int quest);
    // The statement box's button: the quest begins (or the rate box asks first).
    void hideInfoBox();
    // Shows the success box and pays the level's coins.
    void showSuccessBox();
    // The success box's next button.
    void hideSuccessStartNext();

    // The pause button (and Esc, the pad's Start): opens the menu, or closes it.
    void OnOffMenu();
    void Resume();
    // Starts the quest again through the loading scene.
    void Restart();
    // Home after a success (the next quest is kept) and after a failure.
    void Exit();
    void ExitFail();
    void TestLoad();

    void Rate();
    void HideRateUs();
    // The info button: the quest's description again, the game held.
    void OpenInfoPanel();
    void CloseInfoPanel();

    // Runs the eat bar down one step while the player eats; false once it has emptied.
    bool Eatbar();
    // Food in or out of reach.
    void showEat();
    void hideEat();
    // Greys the run button while running is selected.
    void ChangeRunBtnColor();

    // The target picture of a quest, or -1 for none.
    static int targetPicture(int quest);
    // Quests whose statement box, once closed, asks for a rating first.
    static bool asksForRating(int quest);

private:
    engine::Task okDelay();
    void restoreControls();
    void goHome();
    void followWindowFocus();
    bool pausedByFocus_ = false;
    std::array<bool, 7> reportedTarget_{};
};

} // namespace game
