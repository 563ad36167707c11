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

class QuestManager;

// The level's panels: the quest statement box, the success box and the skip offer.
class GUIFunctions : public engine::Component {
public:
    engine::Handle<engine::GameObject> SkipWindow;
    engine::Handle<engine::Image> infoBox;
    engine::Handle<engine::GameObject> infoBoxOk;
    engine::Handle<engine::Image> successBox;
    // Target pictures, one per kind of quest.
    std::vector<engine::Handle<engine::GameObject>> targets;
    engine::Handle<QuestManager> questM;

    void awake() override;
    // Opens the quest's statement box with its target picture.
    void showInfoBox(const std::string& statement, int quest);
    // Shows the success box and pays the level's coins.
    void showSuccessBox();

    // The target picture of a quest, or -1 for none.
    static int targetPicture(int quest);

private:
    engine::Task okDelay();
};

} // namespace game
