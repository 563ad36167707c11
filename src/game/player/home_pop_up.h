#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// The den's pop-up: its sleep button puts the selected animal to bed for the night.
class HomePopUp : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> playerList{3};
    engine::Handle<engine::GameObject> player;
    bool startFlow = true;

    void update() override;
    // The sleep button: the level interface goes, the night comes.
    void SleepWakeUp();

private:
    void choosePlayer();
};

} // namespace game
