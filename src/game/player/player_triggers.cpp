// What the player animal walks into: water, the den, food, meat, trigger points, destinations.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/hud/gui_functions.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/level_events.h"
#include "game/state/require.h"

#include <array>

namespace game {

namespace {

constexpr float kWaterWarningSeconds = 3.0f;
constexpr int kTrailQuest = 8;
// Quests whose objectives include reaching the "Destination".
constexpr std::array kDestinationQuests{0, 3, 8, 12};
// From this quest on the den offers its pop-up.
constexpr int kDenQuest = 3;

bool creditsDestination(int quest) {
    for (int q : kDestinationQuests) {
        if (q == quest) {
            return true;
        }
    }
    return false;
}

} // namespace

void PlayerInputControllerC::onTriggerEnter(engine::Collider& other) {
    touched(other.gameObject());
}

// Every row is tried in turn: one object may match several.
void PlayerInputControllerC::touched(engine::GameObject& other) {
    const std::string& name = other.name();
    if (other.compareTag("WaterDead")) {
        other.setActive(false);
        startCoroutine(waterWarning());
    }
    if (name == "HomeCollider") {
        showHomePopUp = true;
    }
    if (name == "WaterCollide") {
        engine::GameObject& active = require(questM, *this, "questM").activePlayer();
        requireComponent<StatusC>(active, *this, "active player").Death();
    }
    if (name == "Meat" || name == "Meat(Clone)") {
        eatOnContact(other);
    }
    if (other.compareTag("Trigger")) {
        other.setActive(false);
        require(questM, *this, "questM").triggerPointTouched();
    }
    if (name == "Destination" &&
        creditsDestination(require(questM, *this, "questM").getQuestID())) {
        questM->setCounter(1);
        other.setActive(false);
    }
    if (other.compareTag("Food")) {
        require(guiFunc, *this, "guiFunc").showEat();
        chosenFood = other.handle();
        foodsInReach_.push_back(other.handle());
    }
}

void PlayerInputControllerC::offerFoodStillInReach(const engine::GameObject& eaten) {
    std::erase_if(foodsInReach_, [&](const auto& food) { return !food || food.get() == &eaten; });
    if (foodsInReach_.empty()) {
        return;
    }
    chosenFood = foodsInReach_.back();
    require(guiFunc, *this, "guiFunc").showEat();
}

void PlayerInputControllerC::eatOnContact(engine::GameObject& meat) {
    LevelEvents& level = require(questM, *this, "questM");
    if (level.getQuestID() == kTrailQuest) {
        // The trail takes the piece away and lays the next one.
        level.consumed("Meat");
        level.mealOnTrail(meat);
    } else {
        world().destroy(meat);
    }
}

void PlayerInputControllerC::onTriggerExit(engine::Collider& other) {
    engine::GameObject& left = other.gameObject();
    if (left.name() == "HomeCollider") {
        showHomePopUp = false;
    }
    if (left.compareTag("Food")) {
        // The food stays remembered: a later meal still eats it. Food left in reach (a pile,
        // or the piece beside one eaten) keeps the button.
        std::erase_if(foodsInReach_,
                      [&](const auto& food) { return !food || food.get() == &left; });
        if (foodsInReach_.empty()) {
            require(guiFunc, *this, "guiFunc").hideEat();
        } else {
            offerFoodStillInReach(left);
        }
    }
}

engine::Task PlayerInputControllerC::waterWarning() {
    engine::GameObject& text = require(waterText, *this, "waterText");
    text.setActive(true);
    co_await engine::waitForSeconds(kWaterWarningSeconds);
    if (auto* t = waterText.get()) {
        t->setActive(false);
    }
}

// After the frame's updates rather than in the drawing pass: a run without a window shows and
// hides the pop-up the same way.
void PlayerInputControllerC::lateUpdate() {
    const LevelEvents* level = questM.get();
    engine::Image* popUp = HomePopUp.get();
    if (!level || !popUp || level->getQuestID() < kDenQuest) {
        return;
    }
    if (popUp->gameObject().activeSelf() != showHomePopUp) {
        popUp->gameObject().setActive(showHomePopUp);
    }
}

} // namespace game
