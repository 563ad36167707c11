#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/state/den_family.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

class AIfriendC;

// The den's pop-up on the level driver: its sleep button puts the selected animal to bed, its
// leave/call button makes the family stay or follow, and at night the family lies down by the
// sleeper.
class HomePopUp : public engine::Component, public DenFamily {
public:
    engine::Handle<AIfriendC> aifriend;
    std::vector<engine::Handle<engine::GameObject>> playerList{3};
    engine::Handle<engine::GameObject> Mate;
    engine::Handle<engine::GameObject> Child;
    engine::Handle<engine::GameObject> player;
    bool startFlow = true;
    engine::Handle<engine::Button> leaveCallButton;
    engine::Handle<engine::Button> sleepWakeUpButton;
    bool sleep = false;

    void start() override;
    void update() override;
    // The sleep button: the level interface goes, the selected animal sleeps.
    void SleepWakeUp();
    // The leave/call button: a family that is (even partly) following stays, else it follows.
    void LeaveCallMate();

    void sleepBeside(engine::GameObject& sleeper) override;
    void wakeUp() override;

private:
    void choosePlayer();
    void setLabel(const char* text);

    // Who followed before the night, to get up the same way in the morning.
    struct Sleeper {
        engine::Handle<AIfriendC> ai;
        bool following = false;
    };
    std::vector<Sleeper> asleep_;
};

} // namespace game
